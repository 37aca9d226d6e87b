#!/usr/bin/env bash
# Installs the dependencies, configures, builds with all cores and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release
cmake --build build/release --parallel "$(nproc)"
cd build/release && ctest --output-on-failure --parallel "$(nproc)"
