#!/usr/bin/env bash
# Builds the unit tests as a 64-bit Windows program with MinGW-w64 and runs them under Wine, headless.
# Test files that need POSIX-only headers or calls are left out (cmake/TambrixWindows.cmake lists them when
# it configures). GoogleTest is built for MinGW from Debian's googletest sources.
#
# Usage: scripts/windows-unit-tests.sh [GTEST OPTIONS...]     for example --gtest_filter='ZTUnarchiver*'
#
# Environment (optional): TAMBRIX_WINDOWS_BUILD, the root of everything made (default: build-windows).
set -euo pipefail

source "$(dirname "$0")/windows-env.sh"

gtestPrefix="$out/deps/gtest"
if [ ! -f "$gtestPrefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
    log "building GoogleTest for MinGW"
    [ -f /usr/src/googletest/CMakeLists.txt ] || fail "no /usr/src/googletest (the googletest package)"
    quietly gtest-build bash -c '
        cmake -S /usr/src/googletest -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_TOOLCHAIN_FILE="$2" -DCMAKE_INSTALL_PREFIX="$3" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON &&
        cmake --build "$1" --parallel "$4" &&
        cmake --install "$1"' _ "$out/deps/build/gtest" "$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
        "$gtestPrefix" "$jobs"
fi

log "cross-building the Windows unit tests"
testBuild="$out/win64-tests"
quietly win64-tests-configure cmake -S . -B "$testBuild" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DTAMBRIX_BUILD_TESTS=OFF -DTAMBRIX_BUILD_TOOLS=OFF -DTAMBRIX_BUILD_BENCHMARKS=OFF \
    -DTAMBRIX_WINDOWS_UNIT_TESTS=ON -DGTest_DIR="$gtestPrefix/lib/cmake/GTest" \
    -DTAMBRIX_WIN64_DEPS_DIR="$out/deps/prefix"
sed -n 's/^-- Windows unit tests leave out /  left out: /p' "$logs/win64-tests-configure.log"
quietly win64-tests-build timeout 1500 cmake --build "$testBuild" --parallel "$jobs" --target tambrix_windows_tests

log "running the unit tests under Wine"
# Windows programs end their lines with CR LF.
set +e
timeout 1200 "$wine" "$testBuild/tambrix_windows_tests.exe" --gtest_brief=1 "$@" 2>&1 | tr -d '\r'
status="${PIPESTATUS[0]}"
set -e
[ "$status" -eq 0 ] || fail "the unit tests failed under Wine (exit status $status)"
log "passed"
