# The kinds of target. A target sees only the headers of what it NEEDS, which keeps the arrows pointing one way.
include(GenerateExportHeader)
include(GNUInstallDirs)

# The .cpp files below `folder`, less those of sub-folders that have a CMakeLists.txt of their own.
function(quillory_sources out folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    file(GLOB nested ${folder}/*/CMakeLists.txt)
    foreach(lists IN LISTS nested)
        get_filename_component(subfolder ${lists} DIRECTORY)
        file(GLOB_RECURSE theirs ${subfolder}/*.cpp)
        list(REMOVE_ITEM sources ${theirs} "")
    endforeach()
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# quillory_platform_library(name OUTPUT file-name [NEEDS libraries...]): the shared library of one platform folder.
function(quillory_platform_library name)
    cmake_parse_arguments(ARG "" "OUTPUT" "NEEDS" ${ARGN})
    quillory_sources(sources ${CMAKE_CURRENT_SOURCE_DIR}/src)
    add_library(${name} SHARED ${sources} ${QUILLORY_EMPTY})
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT})
    generate_export_header(${name} EXPORT_FILE_NAME include/${name}/export.h)
    target_include_directories(${name}
        PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include> $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}/include>
        PRIVATE src)
    target_compile_features(${name} PUBLIC cxx_std_20)
    target_link_libraries(${name} PUBLIC ${ARG_NEEDS})
    install(TARGETS ${name} EXPORT Quillory INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
    install(DIRECTORY include/ ${CMAKE_CURRENT_BINARY_DIR}/include/ TYPE INCLUDE)
endfunction()

# quillory_alg_folder(NEEDS targets...): one folder of libQuilloryAlg, as target alg_<folder>, with its exported
# headers in include/<folder>/quillory.
function(quillory_alg_folder)
    cmake_parse_arguments(ARG "" "" "NEEDS" ${ARGN})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/alg ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE / _ name alg/${folder})
    set(exported ${PROJECT_SOURCE_DIR}/include/${folder})
    quillory_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
    add_library(${name} OBJECT ${sources} ${QUILLORY_EMPTY})
    target_include_directories(${name} PUBLIC . ${exported} ${PROJECT_BINARY_DIR}/alg/include)
    target_compile_definitions(${name} PRIVATE QuilloryAlg_EXPORTS)
    target_link_libraries(${name} PUBLIC ${ARG_NEEDS})
    target_sources(QuilloryAlg PRIVATE $<TARGET_OBJECTS:${name}>)
    target_include_directories(QuilloryAlg INTERFACE $<BUILD_INTERFACE:${exported}>)
    if(EXISTS ${exported}/quillory)
        install(DIRECTORY ${exported}/quillory TYPE INCLUDE)
    endif()
endfunction()

set(QUILLORY_EMPTY ${PROJECT_BINARY_DIR}/empty.cpp)
file(CONFIGURE OUTPUT ${QUILLORY_EMPTY} CONTENT "")
