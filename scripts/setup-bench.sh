#!/usr/bin/env bash
# Installs what the benchmarks need beyond scripts/setup.sh: Google Benchmark, FluidSynth (the peer the voice
# benchmark measures against) with its General MIDI SoundFont, and taskset. Idempotent and non-interactive.
set -euo pipefail

source "$(dirname "$0")/lib/packages.sh"

# FluidSynth's headers depend on either JACK's; left to choose, apt takes JACK1's libjack-dev and removes
# libjack-jackd2-0, which breaks a JACK2 set-up. Naming JACK2's keeps it.
ensure_packages libbenchmark-dev libjack-jackd2-dev libfluidsynth-dev fluid-soundfont-gm util-linux python3
