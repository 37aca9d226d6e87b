# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the posix-thread variant, which has
# std::thread and std::mutex). The runtime is linked statically, so the built DLLs and programs import
# only system DLLs.
#
#   cmake -S . -B build-windows/win64 -G Ninja \
#       -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
#       -DTAMBRIX_WIN64_DEPS_DIR=<prefix from scripts/win64-deps.sh>

set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (tambrixMingwTriple x86_64-w64-mingw32)

set (CMAKE_C_COMPILER ${tambrixMingwTriple}-gcc-posix)
set (CMAKE_CXX_COMPILER ${tambrixMingwTriple}-g++-posix)
set (CMAKE_RC_COMPILER ${tambrixMingwTriple}-windres)

# Headers and libraries come from the MinGW tree only; programs (juceaide, awk) from the build machine.
set (CMAKE_FIND_ROOT_PATH /usr/${tambrixMingwTriple})
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's JUCE package is architecture-neutral CMake plus module sources; its juceaide is a build
# machine program that only runs at build time, so the Linux copy serves the cross build as well.
if (NOT DEFINED JUCE_DIR AND EXISTS /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5/JUCEConfig.cmake)
    set (JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "JUCE's CMake package")
endif()

set (CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set (CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set (CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs that the build itself runs (code generators) are Windows programs here: run them in Wine.
if (NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program (TAMBRIX_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
    if (TAMBRIX_WINE64)
        set (CMAKE_CROSSCOMPILING_EMULATOR "${TAMBRIX_WINE64}")
    endif()
endif()
