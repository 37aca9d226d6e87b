# The content the build makes once: the instrument archive, the factory presets and the editor's asset
# archive, below TAMBRIX_CONTENT_DIR. The install rules, the integration checks, the unit tests and the
# benchmarks all use these files (TAMBRIX_INSTRUMENT_ARCHIVE, TAMBRIX_ASSET_ARCHIVE), so the instrument is
# never synthesised a second time.

if (NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT TAMBRIX_BUILD_TOOLS OR NOT TARGET build-instrument
    OR NOT TARGET build-presets OR NOT TARGET build-assets)
    return()
endif()

set (TAMBRIX_CONTENT_DIR "${CMAKE_BINARY_DIR}/content")
set (TAMBRIX_INSTRUMENT_ARCHIVE "${TAMBRIX_CONTENT_DIR}/appdata/TambrixInstrument.zta")
set (presetsStamp "${TAMBRIX_CONTENT_DIR}/factory-presets.stamp")

add_custom_command (OUTPUT "${TAMBRIX_INSTRUMENT_ARCHIVE}"
                    COMMAND build-instrument "${TAMBRIX_CONTENT_DIR}"
                    DEPENDS build-instrument
                    COMMENT "Synthesising the instrument archive"
                    VERBATIM)

# The preset program replaces the whole "Factory Presets" folder, so a renamed kit leaves no stale file.
add_custom_command (OUTPUT "${presetsStamp}"
                    COMMAND build-presets "${TAMBRIX_CONTENT_DIR}"
                    COMMAND "${CMAKE_COMMAND}" -E touch "${presetsStamp}"
                    DEPENDS build-presets
                    COMMENT "Writing the factory presets"
                    VERBATIM)

# The editor's pictures and font, drawn by the artwork step (cmake/TambrixResources.cmake).
set (TAMBRIX_ASSET_ARCHIVE "${TAMBRIX_CONTENT_DIR}/appdata/Assets.zta")

add_custom_command (OUTPUT "${TAMBRIX_ASSET_ARCHIVE}"
                    COMMAND build-assets "${TAMBRIX_ASSET_ARCHIVE}" "${TAMBRIX_ARTWORK_DIR}/png/archive"
                            "${TAMBRIX_ARTWORK_DIR}/fonts/LondrinaSolid-Light.ttf"
                    DEPENDS build-assets "${TAMBRIX_ARTWORK_DIR}/artwork.stamp"
                            "${TAMBRIX_ARTWORK_DIR}/fonts/LondrinaSolid-Light.ttf"
                    COMMENT "Packing the asset archive"
                    VERBATIM)
add_custom_target (tambrix_assets ALL DEPENDS "${TAMBRIX_ASSET_ARCHIVE}")

add_custom_target (tambrix_content ALL DEPENDS "${TAMBRIX_INSTRUMENT_ARCHIVE}" "${presetsStamp}"
                   "${TAMBRIX_ASSET_ARCHIVE}")

# Generators other than Ninja run a rule in every target that lists its output: the drawing first, then one
# packing of the archive, never two at once.
add_dependencies (tambrix_assets tambrix_artwork)
add_dependencies (tambrix_content tambrix_assets)
