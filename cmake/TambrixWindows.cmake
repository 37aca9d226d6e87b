# The 64-bit Windows build with MinGW-w64 (cmake/toolchains/mingw-w64-x86_64.cmake).
#
# Debian's JUCE strips its bundled image codecs and links the system's copies only on Linux, so here
# JUCE's graphics module gets the static MinGW builds of libpng and libjpeg-turbo that
# scripts/win64-deps.sh makes. zlib is the MinGW package's, which JUCE's core module already links.

set (TAMBRIX_WIN64_DEPS_DIR "${PROJECT_SOURCE_DIR}/build-windows/deps/prefix" CACHE PATH
    "Prefix holding the static MinGW-w64 builds of libpng and libjpeg-turbo (scripts/win64-deps.sh)")

foreach (required IN ITEMS include/png.h include/jpeglib.h include/jpegint.h lib/libpng16.a lib/libjpeg.a)
    if (NOT EXISTS "${TAMBRIX_WIN64_DEPS_DIR}/${required}")
        message (FATAL_ERROR "${TAMBRIX_WIN64_DEPS_DIR}/${required} is missing: run scripts/win64-deps.sh "
            "and point TAMBRIX_WIN64_DEPS_DIR at its prefix")
    endif()
endforeach()

add_library (tambrix_win64_png STATIC IMPORTED)
set_target_properties (tambrix_win64_png PROPERTIES
    IMPORTED_LOCATION "${TAMBRIX_WIN64_DEPS_DIR}/lib/libpng16.a"
    INTERFACE_INCLUDE_DIRECTORIES "${TAMBRIX_WIN64_DEPS_DIR}/include"
    INTERFACE_LINK_LIBRARIES z)

add_library (tambrix_win64_jpeg STATIC IMPORTED)
set_target_properties (tambrix_win64_jpeg PROPERTIES
    IMPORTED_LOCATION "${TAMBRIX_WIN64_DEPS_DIR}/lib/libjpeg.a"
    INTERFACE_INCLUDE_DIRECTORIES "${TAMBRIX_WIN64_DEPS_DIR}/include")

# Every target that compiles JUCE's graphics module (the core library, and the host, which does not link
# the core library) compiles its image loaders and links the codecs.
target_link_libraries (juce_graphics INTERFACE tambrix_win64_png tambrix_win64_jpeg)
