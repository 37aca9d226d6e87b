# The content the build synthesises once: the instrument archive and the factory presets, below
# TAMBRIX_CONTENT_DIR. The install rules, the integration checks, the unit tests and the benchmarks all use
# these files (TAMBRIX_INSTRUMENT_ARCHIVE), so the archive is never synthesised a second time.

if (NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT TAMBRIX_BUILD_TOOLS OR NOT TARGET build-instrument
    OR NOT TARGET build-presets)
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

add_custom_target (tambrix_content ALL DEPENDS "${TAMBRIX_INSTRUMENT_ARCHIVE}" "${presetsStamp}")
