#!/usr/bin/env bash
# Installs every build and test dependency from Debian's packages, then fetches the fonts from npm.
# Idempotent and non-interactive.
set -euo pipefail
source "$(dirname "$0")/lib/packages.sh"

ensure_packages \
    build-essential cmake ninja-build pkg-config ccache git util-linux clang-format \
    juce-modules-source \
    libgtest-dev libgmock-dev googletest libbenchmark-dev \
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxinerama-dev \
    libxrandr-dev libxcursor-dev libgl-dev libpng-dev libjpeg-dev zlib1g-dev \
    libflac-dev libvorbis-dev libogg-dev \
    fonts-dejavu-core libebur128-dev librsvg2-bin python3 python3-fonttools fontconfig \
    xvfb xdotool x11-utils

# A Node.js from elsewhere (NodeSource) brings its own npm and conflicts with Debian's npm package.
if ! command -v npm >/dev/null 2>&1; then
    ensure_packages nodejs npm
fi

bash "$(dirname "$0")/fetch-fonts.sh"
