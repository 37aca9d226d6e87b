# Embedded resources: a small host-side generator writes the room presets and the product icon into one
# C++ source at build time, which joins the core library. The generator does not link the library.
add_executable (tambrix_resource_gen "${PROJECT_SOURCE_DIR}/resources-gen/ResourceGenerator.cpp")
target_include_directories (tambrix_resource_gen PRIVATE "${PROJECT_SOURCE_DIR}/src")
target_link_libraries (tambrix_resource_gen PRIVATE tambrix_flags tambrix_warnings)

set (tambrixGeneratedResources "${CMAKE_CURRENT_BINARY_DIR}/generated/EmbeddedResources.cpp")

add_custom_command (
    OUTPUT "${tambrixGeneratedResources}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/generated"
    COMMAND tambrix_resource_gen "${tambrixGeneratedResources}"
    DEPENDS tambrix_resource_gen
    COMMENT "Writing the embedded resources"
    VERBATIM)

target_sources (Tambrix PRIVATE "${tambrixGeneratedResources}")
