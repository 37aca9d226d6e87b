#!/usr/bin/env bash
# Installs what the benchmarks need beyond scripts/setup.sh: Google Benchmark, FluidSynth (the peer the voice
# benchmark measures against) with its General MIDI SoundFont, and taskset. Idempotent and non-interactive.
set -euo pipefail

packages=(
    libbenchmark-dev
    libfluidsynth-dev fluid-soundfont-gm
    util-linux python3
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo_cmd apt-get update -qq
    $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
