#!/usr/bin/env bash
# Installs what the fuzzers and the sanitizer builds need on top of scripts/setup.sh: clang with its
# libFuzzer and sanitizer runtimes, and llvm-symbolizer for readable stacks. Idempotent and non-interactive.
set -euo pipefail

packages=(clang clang-14 libclang-rt-14-dev llvm-14)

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
