# The install rules: the VST3 bundle goes where Linux hosts look for VST3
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

# The content itself comes from TambrixContent.cmake.
if (NOT TARGET tambrix_content)
    message (STATUS "Tambrix: content tools not built; cmake --install puts the plug-in only")
    return()
endif()

install (FILES "${TAMBRIX_INSTRUMENT_ARCHIVE}" "${TAMBRIX_ASSET_ARCHIVE}"
         DESTINATION "${TAMBRIX_DATA_INSTALL_DIR}/appdata" COMPONENT content)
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
