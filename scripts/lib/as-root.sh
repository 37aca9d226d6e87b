# Sourced by the scripts that need root for a step.
#   can_become_root         true when root, or when sudo is at hand to become root
#   ensure_root_for TEXT    stops, saying to run TEXT as root, when neither root nor sudo is at hand
#   as_root COMMAND...      runs COMMAND as root: directly when root, else through sudo
# Asking for a password is sudo's job; without sudo the user is told what to run as root, and the script stops.

can_become_root() {
    [ "$(id -u)" -eq 0 ] || command -v sudo > /dev/null 2>&1
}

ensure_root_for() {
    can_become_root && return 0
    local script
    script="$(basename "$0")"
    {
        echo "$script: this step needs root, and sudo is not installed. Run this as root, then try again:"
        echo "    $1"
    } >&2
    exit 1
}

as_root() {
    local shown
    printf -v shown '%q ' "$@"
    ensure_root_for "${shown% }"
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}
