#!/usr/bin/env bash
# Builds the image libraries that Debian's JUCE expects from the system, as static MinGW-w64 libraries
# for the 64-bit Windows build: libpng and libjpeg-turbo from Debian's own source packages. zlib comes
# from the libz-mingw-w64-dev package.
#
# Usage: scripts/win64-deps.sh [DEPS_DIR]        (default: build-windows/deps)
# Result: DEPS_DIR/prefix/{include,lib}, the value for -DTAMBRIX_WIN64_DEPS_DIR.
#
# The sources come through a deb-src list of this script's own below DEPS_DIR (the machine's apt
# sources and lists are left alone). A rerun with the libraries in place does nothing and needs no
# network.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
deps="${1:-$root/build-windows/deps}"
mkdir -p "$deps"
deps="$(cd "$deps" && pwd)"
prefix="$deps/prefix"
toolchain="$root/cmake/toolchains/mingw-w64-x86_64.cmake"
jobs="${TAMBRIX_JOBS:-$(nproc)}" # TAMBRIX_JOBS caps the build jobs on a shared machine

# Bump when the way the libraries are built changes, so caches rebuild.
recipe=2
stamp="$prefix/.built-recipe-$recipe"

if [ -f "$stamp" ] && [ -f "$prefix/lib/libpng16.a" ] && [ -f "$prefix/lib/libjpeg.a" ]; then
    echo "win64-deps: cached in $prefix"
    exit 0
fi

for tool in x86_64-w64-mingw32-gcc-posix dpkg-source cmake ninja; do
    command -v "$tool" >/dev/null || { echo "win64-deps: $tool is missing (see scripts/windows-smoke.sh)" >&2; exit 1; }
done
[ -f /usr/x86_64-w64-mingw32/lib/libz.a ] || { echo "win64-deps: libz-mingw-w64-dev is missing" >&2; exit 1; }

# An apt of our own: deb-src lines, lists and caches below $deps/apt.
apt="$deps/apt"
mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
cat > "$apt/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename main
deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $codename-security main
EOF
aptOptions=(
    -o "Dir::Etc::sourcelist=$apt/sources.list"
    -o "Dir::Etc::sourceparts=$apt/parts"
    -o "Dir::State::Lists=$apt/lists"
    -o "Dir::Cache=$apt/cache"
    -o "APT::Sandbox::User=root"
    -o "Acquire::Retries=3"
)
timeout 300 apt-get -qq "${aptOptions[@]}" update

src="$deps/src"
mkdir -p "$src"

# Unpacks the newest version of a source package that the mirror still serves (a security index can
# name a version whose files are already gone) and prints its folder.
fetchSource() {
    local package="$1" versions version folder
    versions="$(apt-cache "${aptOptions[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -rV | uniq)"
    folder="$(ls -d "$src/$package-"*/ 2>/dev/null | head -n 1 || true)"
    if [ -n "$folder" ] && [ -f "$folder/.version" ] && grep -qxF "$(cat "$folder/.version")" <<< "$versions"; then
        echo "${folder%/}"
        return 0
    fi
    for version in $versions; do
        rm -rf "$src/$package-"* "$src/$package"_*
        if (cd "$src" && timeout 300 apt-get -qq "${aptOptions[@]}" source "$package=$version") \
            >> "$deps/fetch.log" 2>&1; then
            folder="$(ls -d "$src/$package-"*/ | head -n 1)"
            echo "$version" > "$folder/.version"
            echo "${folder%/}"
            return 0
        fi
        echo "win64-deps: $package $version could not be fetched, trying an older version" >&2
    done
    echo "win64-deps: no version of $package could be fetched" >&2
    return 1
}

pngSource="$(fetchSource libpng1.6)"
jpegSource="$(fetchSource libjpeg-turbo)"

rm -rf "$prefix"
mkdir -p "$prefix/include" "$prefix/lib"

common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -DCMAKE_INSTALL_PREFIX="$prefix" -Wno-dev)

echo "win64-deps: building libpng from $(basename "$pngSource")"
cmake -S "$pngSource" -B "$deps/build/png" "${common[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=ON \
    -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a >/dev/null
cmake --build "$deps/build/png" --target png_static -j "$jobs" >/dev/null
cp "$pngSource/png.h" "$pngSource/pngconf.h" "$deps/build/png/pnglibconf.h" "$prefix/include/"
cp "$deps/build/png/libpng16.a" "$prefix/lib/"

echo "win64-deps: building libjpeg-turbo from $(basename "$jpegSource")"
cmake -S "$jpegSource" -B "$deps/build/jpeg" "${common[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF >/dev/null
cmake --build "$deps/build/jpeg" --target jpeg-static -j "$jobs" >/dev/null
# JUCE's loader defines JPEG_INTERNALS, so jpeglib.h also pulls in jpegint.h, which the library does not
# install.
cp "$deps/build/jpeg/jconfig.h" "$jpegSource/jerror.h" "$jpegSource/jmorecfg.h" "$jpegSource/jpeglib.h" \
    "$jpegSource/jpegint.h" "$prefix/include/"
cp "$deps/build/jpeg/libjpeg.a" "$prefix/lib/"
# JUCE includes jpeglib.h inside a namespace of its own, after <windows.h>, and names that namespace's
# `boolean`. The Windows jconfig.h skips its typedef once rpcndr.h has defined the global one, which
# leaves the namespace without it; declare it always (the same unsigned char, so the library's structs
# keep their layout, and a repeated typedef of the same type is legal).
sed -i '/^#ifndef __RPCNDR_H__/,/^#endif/{/^#ifndef __RPCNDR_H__/d;/^#endif/d}' "$prefix/include/jconfig.h"
grep -qx 'typedef unsigned char boolean;' "$prefix/include/jconfig.h" || {
    echo "win64-deps: unexpected jconfig.h, boolean is not unsigned char" >&2
    exit 1
}

touch "$stamp"
echo "win64-deps: built in $prefix"
