include(CMakePackageConfigHelpers)

set(destination ${CMAKE_INSTALL_LIBDIR}/cmake/Quillory)
install(EXPORT Quillory NAMESPACE Quillory:: FILE QuilloryConfig.cmake DESTINATION ${destination})
write_basic_package_version_file(QuilloryConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QuilloryConfigVersion.cmake DESTINATION ${destination})
