# Content built at build time and the install rules: the VST3 bundle goes where Linux hosts look for VST3
# plug-ins, the instrument archive and the factory presets into the product data folder.
#
#   cmake --install <build folder>                      bundle to /usr/local/lib/vst3, data to /opt/Zeltram/Tambrix
#   DESTDIR=<stage> cmake --install <build folder>       the same below a staging folder (packaging, tests)
#   -DTAMBRIX_VST3_INSTALL_DIR=$HOME/.vst3               a per-user bundle folder instead (hosts look there too)

if (NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()

set (TAMBRIX_VST3_INSTALL_DIR "lib/vst3" CACHE PATH
     "Folder for the VST3 bundle; relative paths are below CMAKE_INSTALL_PREFIX")
# The plug-in finds its data only here (the common application-data folder is /opt on Linux); changing this
# moves the files but not where the plug-in looks, so it is meant for staging and packaging.
set (TAMBRIX_DATA_INSTALL_DIR "/opt/Zeltram/Tambrix" CACHE PATH "Product data folder the content is installed into")

install (DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Tambrix_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
         DESTINATION "${TAMBRIX_VST3_INSTALL_DIR}"
         USE_SOURCE_PERMISSIONS
         COMPONENT plugin)

if (NOT TAMBRIX_BUILD_TOOLS OR NOT TARGET build-instrument OR NOT TARGET build-presets OR NOT TARGET build-assets)
    message (STATUS "Tambrix: content tools not built; cmake --install puts the plug-in only")
    return()
endif()

set (TAMBRIX_CONTENT_DIR "${CMAKE_BINARY_DIR}/content")
set (instrumentArchive "${TAMBRIX_CONTENT_DIR}/appdata/TambrixInstrument.zta")
set (presetsStamp "${TAMBRIX_CONTENT_DIR}/factory-presets.stamp")

add_custom_command (OUTPUT "${instrumentArchive}"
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
set (assetArchive "${TAMBRIX_CONTENT_DIR}/appdata/Assets.zta")

add_custom_command (OUTPUT "${assetArchive}"
                    COMMAND build-assets "${assetArchive}" "${TAMBRIX_ARTWORK_DIR}/png/archive"
                            "${TAMBRIX_ARTWORK_DIR}/fonts/LondrinaSolid-Light.ttf"
                    DEPENDS build-assets "${TAMBRIX_ARTWORK_DIR}/artwork.stamp"
                            "${TAMBRIX_ARTWORK_DIR}/fonts/LondrinaSolid-Light.ttf"
                    COMMENT "Packing the asset archive"
                    VERBATIM)
add_custom_target (tambrix_assets ALL DEPENDS "${assetArchive}")

add_custom_target (tambrix_content ALL DEPENDS "${instrumentArchive}" "${presetsStamp}" "${assetArchive}")

# The test reads the archive this build made.
if (TARGET tambrix_tests)
    add_dependencies (tambrix_tests tambrix_assets)
    target_compile_definitions (tambrix_tests PRIVATE TAMBRIX_ASSET_ARCHIVE="${assetArchive}")
endif()

install (FILES "${instrumentArchive}" "${assetArchive}" DESTINATION "${TAMBRIX_DATA_INSTALL_DIR}/appdata"
         COMPONENT content)
# The fonts' licence texts, beside the archive that holds one of them (the other two are in the plug-in).
install (FILES "${TAMBRIX_ARTWORK_DIR}/fonts/LondrinaSolid-OFL.txt" "${TAMBRIX_ARTWORK_DIR}/fonts/Overpass-OFL.txt"
         DESTINATION "${TAMBRIX_DATA_INSTALL_DIR}/appdata/fonts" COMPONENT content)

# Factory banks are product data: the installed folder is replaced, so banks or kits dropped from the product
# disappear. "User Presets" sits beside it and is never emptied.
set (replaceFactoryBanks [=[
    file (REMOVE_RECURSE "$ENV{DESTDIR}@TAMBRIX_DATA_INSTALL_DIR@/Factory Presets")
]=])
string (CONFIGURE "${replaceFactoryBanks}" replaceFactoryBanks @ONLY)
install (CODE "${replaceFactoryBanks}" COMPONENT content)

install (DIRECTORY "${TAMBRIX_CONTENT_DIR}/Factory Presets"
         DESTINATION "${TAMBRIX_DATA_INSTALL_DIR}"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
         DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
         COMPONENT content)

# The user bank must be writable by whoever installed the plug-in, also when the install ran through sudo (the
# folder then goes to SUDO_USER). An existing folder keeps its presets.
set (makeUserBank [=[
    set (userBank "$ENV{DESTDIR}@TAMBRIX_DATA_INSTALL_DIR@/User Presets")
    file (MAKE_DIRECTORY "${userBank}")
    file (CHMOD "${userBank}" DIRECTORY_PERMISSIONS
          OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set (installingUser "$ENV{SUDO_USER}")
    execute_process (COMMAND id -u OUTPUT_VARIABLE userId OUTPUT_STRIP_TRAILING_WHITESPACE)

    if (userId STREQUAL "0" AND installingUser AND NOT installingUser STREQUAL "root")
        # "user:" also gives the folder that user's login group.
        execute_process (COMMAND chown "${installingUser}:" "${userBank}" RESULT_VARIABLE chownResult)

        if (NOT chownResult EQUAL 0)
            message (WARNING "could not give ${userBank} to ${installingUser}")
        endif()
    endif()

    message (STATUS "User bank: ${userBank}")
]=])
string (CONFIGURE "${makeUserBank}" makeUserBank @ONLY)
install (CODE "${makeUserBank}" COMPONENT content)
