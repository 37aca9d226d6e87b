#!/usr/bin/env bash
# Checks that the C++ sources follow the repository's .clang-format, with clang-format 14 (the version the
# format was written for; other versions lay some constructs out differently).
#   check-format.sh            every tracked source below src/ tests/ tools/ bench/ fuzz/ resources-gen/
#   check-format.sh FILE...    only these (e.g. the files a commit changes)
# All sources are formatted, so checking all of them covers whatever a commit changed, needs no history (CI's
# shallow clones have none) and takes about a second. Exit status 0 passes, 1 lists the unformatted files,
# 77 skips (no clang-format 14).
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=""
for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" > /dev/null && "$candidate" --version | grep -qE 'version 14\.'; then
        formatter="$candidate"
        break
    fi
done
[ -n "$formatter" ] || { echo "skipped: clang-format 14 is not installed (scripts/setup.sh installs it)"; exit 77; }

folders=(src tests tools bench fuzz resources-gen)
if [ $# -gt 0 ]; then
    files=("$@")
elif git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- "${folders[@]/%//*.cpp}" "${folders[@]/%//*.h}")
else
    mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) 2> /dev/null | sort)
fi

[ ${#files[@]} -gt 0 ] || { echo "no sources to check"; exit 0; }

unformatted=()
while IFS= read -r file; do
    unformatted+=("$file")
done < <(printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P 4 "$formatter" --style=file --dry-run -Werror 2>&1 \
             | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)

if [ ${#unformatted[@]} -gt 0 ]; then
    echo "not formatted with $formatter (run $formatter -i on them):"
    printf '  %s\n' "${unformatted[@]}"
    exit 1
fi

echo "${#files[@]} sources formatted"
