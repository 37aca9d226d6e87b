#!/usr/bin/env bash
# Installs what the benchmarks need beyond scripts/setup.sh: Google Benchmark, FluidSynth (the peer the voice
# benchmark measures against) with its General MIDI SoundFont, and taskset. Idempotent and non-interactive.
set -euo pipefail

source "$(dirname "$0")/lib/packages.sh"

ensure_packages libbenchmark-dev libfluidsynth-dev fluid-soundfont-gm util-linux python3
