#!/usr/bin/env bash
# Installs what the fuzzers and the sanitizer builds need on top of scripts/setup.sh: clang with its
# libFuzzer and sanitizer runtimes, and llvm-symbolizer for readable stacks. Idempotent and non-interactive.
set -euo pipefail

source "$(dirname "$0")/lib/packages.sh"

ensure_packages clang clang-14 libclang-rt-14-dev llvm-14
