#!/usr/bin/env bash
# Fetches the pinned font packages from npm into a cache folder (never committed); the build converts them.
# Usage: scripts/fetch-fonts.sh [cache folder]   (default: .cache/fonts in the repository)
# Idempotent: a package already unpacked at its pinned version is not fetched again.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${1:-$root/.cache/fonts}"
packages=("@fontsource/londrina-solid@5.3.0" "@fontsource/overpass@5.3.1")

mkdir -p "$cache"

for pinned in "${packages[@]}"; do
    name="${pinned%@*}"
    version="${pinned##*@}"
    target="$cache/${name#@fontsource/}"

    if [ -f "$target/.version" ] && [ "$(cat "$target/.version")" = "$version" ]; then
        continue
    fi

    work="$(mktemp -d "$cache/.fetch.XXXXXX")"
    trap 'rm -rf "$work"' EXIT
    tarball="$(cd "$work" && npm pack --silent "$pinned" | tail -n 1)"
    tar -xzf "$work/$tarball" -C "$work"
    rm -rf "$target"
    mv "$work/package" "$target"
    echo "$version" > "$target/.version"
    rm -rf "$work"
    trap - EXIT
    echo "fetch-fonts: $pinned"
done
