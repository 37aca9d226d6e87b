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

# The build runs its own code generators (the embedded resources), which are Windows programs here.
if (NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message (WARNING "No CMAKE_CROSSCOMPILING_EMULATOR: install wine64 (Debian's package) so the build can run "
        "its code generators")
endif()

# Every target that compiles JUCE's graphics module (the core library, and the host, which does not link
# the core library) compiles its image loaders and links the codecs.
target_link_libraries (juce_graphics INTERFACE tambrix_win64_png tambrix_win64_jpeg)

# The core library decodes the asset archive's pictures through libpng itself (src/storage/ArchiveAssets.cpp).
target_link_libraries (Tambrix PRIVATE tambrix_win64_png)

# The unit tests again, as a Windows program to run under Wine (scripts/windows-unit-tests.sh). Test files that
# use POSIX-only headers or calls, themselves or through a test helper (its header or its .cpp), are left out.
option (TAMBRIX_WINDOWS_UNIT_TESTS "Build tambrix_windows_tests, the unit tests that build for Windows" OFF)

if (TAMBRIX_WINDOWS_UNIT_TESTS)
    find_package (GTest CONFIG REQUIRED)

    set (posixOnly "#include <(sys/[a-z]+|unistd|fcntl|dlfcn|pthread|signal|poll)\\.h>")
    string (APPEND posixOnly "|posix_memalign|[^a-z_]mmap ?\\(")
    file (GLOB_RECURSE testSources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/*.cpp")
    set (windowsTestSources)

    foreach (source IN LISTS testSources)
        set (scanned "${source}")
        file (STRINGS "${source}" localIncludes REGEX "^#include \"")

        foreach (line IN LISTS localIncludes)
            string (REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
            if (EXISTS "${PROJECT_SOURCE_DIR}/tests/${header}")
                list (APPEND scanned "${PROJECT_SOURCE_DIR}/tests/${header}")
                string (REGEX REPLACE "\\.h$" ".cpp" helperSource "${PROJECT_SOURCE_DIR}/tests/${header}")
                if (EXISTS "${helperSource}")
                    list (APPEND scanned "${helperSource}")
                endif()
            endif()
        endforeach()

        set (isPortable TRUE)
        foreach (file IN LISTS scanned)
            file (STRINGS "${file}" posixLines REGEX "${posixOnly}")
            if (posixLines)
                set (isPortable FALSE)
            endif()
        endforeach()

        if (isPortable)
            list (APPEND windowsTestSources "${source}")
        else()
            file (RELATIVE_PATH shown "${PROJECT_SOURCE_DIR}" "${source}")
            message (STATUS "Windows unit tests leave out ${shown} (POSIX only)")
        endif()
    endforeach()

    add_executable (tambrix_windows_tests ${windowsTestSources})
    tambrix_link_core (tambrix_windows_tests)
    target_include_directories (tambrix_windows_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries (tambrix_windows_tests PRIVATE GTest::gtest GTest::gmock)
endif()
