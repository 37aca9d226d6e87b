# Sourced by the set-up scripts. ensure_packages NAME...: installs the Debian packages that are missing,
# non-interactively, through sudo when not root; does nothing when all are there. It never removes a package:
# when apt would have to (a conflict), it stops with an error instead.
source "$(dirname "${BASH_SOURCE[0]}")/as-root.sh"

ensure_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -gt 0 ] || return 0

    ensure_root_for "apt-get update && apt-get install --no-install-recommends ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends --no-remove \
        "${missing[@]}"
}
