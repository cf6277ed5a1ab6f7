set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
set(CMAKE_INSTALL_RPATH "$ORIGIN")

if(NOT MSVC)
    add_compile_options(-Wall -Wextra $<$<BOOL:${QUILLORY_WERROR}>:-Werror>)
endif()

if(QUILLORY_SANITIZERS)
    add_compile_options(-fsanitize=${QUILLORY_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${QUILLORY_SANITIZERS})
elseif(LINUX)
    # As on Windows: a library names what it calls, and calls within it are direct.
    add_compile_options(-fno-semantic-interposition -fno-math-errno)
    add_link_options(LINKER:--no-undefined)
endif()

# Paths are hashed relative to the source tree, so that all checkouts share one cache.
find_program(QUILLORY_CCACHE ccache)
if(QUILLORY_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 ${QUILLORY_CCACHE})
endif()
