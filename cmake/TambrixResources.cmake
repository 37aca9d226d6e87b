# Embedded resources and the artwork.
#
# The artwork (artwork/) is drawn as SVG by small Python generators and rasterised with rsvg-convert at build
# time; the fonts come from npm (scripts/fetch-fonts.sh) and are converted to TrueType with fontTools. Both
# steps run with the build machine's own tools, so the Windows cross-build makes the same files. The preset
# manager's pictures and fonts and the product icon are compiled into the core library with JUCE's binary
# data; the asset archive is packed by tools/build-assets (cmake/TambrixInstall.cmake).

# Debian's interpreter, which has python3-fonttools (the one on PATH may not).
set (TAMBRIX_PYTHON "/usr/bin/python3" CACHE FILEPATH "Python 3 with fontTools, for the font conversion")
find_program (TAMBRIX_RSVG_CONVERT rsvg-convert)

if (NOT TAMBRIX_RSVG_CONVERT OR NOT EXISTS "${TAMBRIX_PYTHON}")
    message (FATAL_ERROR "rsvg-convert or ${TAMBRIX_PYTHON} is missing: run scripts/setup.sh")
endif()

set (TAMBRIX_FONT_CACHE "${PROJECT_SOURCE_DIR}/.cache/fonts" CACHE PATH
     "Where scripts/fetch-fonts.sh unpacks the fonts")

# Runs a command at configure time when one of the files is missing; stops with the hint when it fails.
function (tambrix_make_when_missing files hint)
    foreach (file IN LISTS files)
        if (NOT EXISTS "${file}")
            execute_process (COMMAND ${ARGN} RESULT_VARIABLE result)
            if (NOT result EQUAL 0)
                message (FATAL_ERROR "${hint}")
            endif()
            return()
        endif()
    endforeach()
endfunction()

tambrix_make_when_missing ("${TAMBRIX_FONT_CACHE}/londrina-solid/.version;${TAMBRIX_FONT_CACHE}/overpass/.version"
    "could not fetch the fonts from npm: run scripts/setup.sh"
    bash "${PROJECT_SOURCE_DIR}/scripts/fetch-fonts.sh" "${TAMBRIX_FONT_CACHE}")

set (TAMBRIX_ARTWORK_DIR "${CMAKE_BINARY_DIR}/artwork")
set (tambrixFontDir "${TAMBRIX_ARTWORK_DIR}/fonts")
set (tambrixFonts
    "${tambrixFontDir}/LondrinaSolid-Light.ttf"
    "${tambrixFontDir}/Overpass-Regular.ttf"
    "${tambrixFontDir}/Overpass-SemiBold.ttf")
set (tambrixFontLicences "${tambrixFontDir}/LondrinaSolid-OFL.txt" "${tambrixFontDir}/Overpass-OFL.txt")

file (GLOB tambrixFontSources CONFIGURE_DEPENDS
    "${TAMBRIX_FONT_CACHE}/londrina-solid/.version" "${TAMBRIX_FONT_CACHE}/overpass/.version")

add_custom_command (
    OUTPUT ${tambrixFonts} ${tambrixFontLicences} "${tambrixFontDir}/fonts.conf"
    COMMAND "${TAMBRIX_PYTHON}" "${PROJECT_SOURCE_DIR}/artwork/make_fonts.py" "${TAMBRIX_FONT_CACHE}"
            "${tambrixFontDir}"
    DEPENDS "${PROJECT_SOURCE_DIR}/artwork/make_fonts.py" "${PROJECT_SOURCE_DIR}/artwork/art/files.py"
            ${tambrixFontSources}
    COMMENT "Converting the fonts"
    VERBATIM)

set (tambrixPresetManagerPictures
    pm_frame_top_left pm_frame_top pm_frame_top_right pm_frame_right pm_frame_bottom_right pm_frame_bottom
    pm_frame_bottom_left pm_frame_left pm_frame_centre pm_label_category pm_label_preset
    pm_delete pm_delete_pressed
    pm_save_as pm_save_as_pressed pm_save pm_save_pressed pm_save_disabled pm_load pm_load_pressed pm_export
    pm_export_pressed
    pm_label_preset_name pm_dialog_cancel pm_dialog_cancel_pressed pm_dialog_save pm_dialog_save_pressed
    pm_dialog_save_disabled pm_dialog_overwrite pm_dialog_overwrite_pressed pm_dialog_delete
    pm_dialog_delete_pressed)
list (TRANSFORM tambrixPresetManagerPictures PREPEND "${TAMBRIX_ARTWORK_DIR}/png/embedded/")
list (TRANSFORM tambrixPresetManagerPictures APPEND ".png")
set (tambrixIcon "${TAMBRIX_ARTWORK_DIR}/png/icon/tambrix_icon.png")

# JUCE's binary data wants its inputs at configure time: the fonts are converted now (a second or so), the
# pictures get empty stand-ins until the first build draws them.
tambrix_make_when_missing ("${tambrixFonts}" "could not convert the fonts: run scripts/setup.sh"
    "${TAMBRIX_PYTHON}" "${PROJECT_SOURCE_DIR}/artwork/make_fonts.py" "${TAMBRIX_FONT_CACHE}" "${tambrixFontDir}")

foreach (picture IN LISTS tambrixPresetManagerPictures tambrixIcon)
    if (NOT EXISTS "${picture}")
        file (WRITE "${picture}" "")
    endif()
endforeach()

file (GLOB_RECURSE tambrixArtworkSources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/artwork/*.py")
set (tambrixArtworkStamp "${TAMBRIX_ARTWORK_DIR}/artwork.stamp")

# One step draws everything: it rasterises only the pictures whose SVG changed, four at a time.
add_custom_command (
    OUTPUT "${tambrixArtworkStamp}"
    BYPRODUCTS ${tambrixPresetManagerPictures} "${tambrixIcon}" "${TAMBRIX_ARTWORK_DIR}/contact-sheet.png"
    COMMAND "${TAMBRIX_PYTHON}" "${PROJECT_SOURCE_DIR}/artwork/build_art.py" --fonts "${tambrixFontDir}"
            --out "${TAMBRIX_ARTWORK_DIR}" --jobs 4
    COMMAND "${CMAKE_COMMAND}" -E touch "${tambrixArtworkStamp}"
    DEPENDS ${tambrixArtworkSources} ${tambrixFonts} "${tambrixFontDir}/fonts.conf"
    COMMENT "Drawing the artwork"
    VERBATIM)
add_custom_target (tambrix_artwork ALL DEPENDS "${tambrixArtworkStamp}")

juce_add_binary_data (TambrixPresetManagerArt
    NAMESPACE PresetManagerArtData
    HEADER_NAME PresetManagerArtData.h
    SOURCES ${tambrixPresetManagerPictures} "${tambrixFontDir}/Overpass-SemiBold.ttf"
            "${tambrixFontDir}/Overpass-Regular.ttf")
juce_add_binary_data (TambrixIconData
    NAMESPACE TambrixIconData
    HEADER_NAME TambrixIconData.h
    SOURCES "${tambrixIcon}")

# JUCE's rule depends on the list of inputs only; these make a redrawn picture rebuild the data (and only a
# redrawn one: the drawing step leaves unchanged pictures untouched).
add_custom_command (
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_TambrixPresetManagerArt/JuceLibraryCode/BinaryData1.cpp"
    DEPENDS ${tambrixPresetManagerPictures} ${tambrixFonts} APPEND)
add_custom_command (
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_TambrixIconData/JuceLibraryCode/BinaryData1.cpp"
    DEPENDS "${tambrixIcon}" APPEND)

# The pictures are the drawing step's byproducts, which only Ninja sees across targets: with any other generator
# the data would be compiled from the stand-ins, or while they are being drawn, without this order.
foreach (data IN ITEMS TambrixPresetManagerArt TambrixIconData)
    set_target_properties (${data} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    add_dependencies (${data} tambrix_artwork)
endforeach()

target_link_libraries (Tambrix PRIVATE TambrixPresetManagerArt TambrixIconData)

# The room presets come from a small host-side generator that writes one C++ source, which also names the
# icon in the named-resource table. The generator does not link the library.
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
