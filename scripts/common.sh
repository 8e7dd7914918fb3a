# Shared by run.sh and test.sh: package installation and the build.
# Sourced with the Qt major version in $qt (6 or 5).

root=$(cd "$(dirname "$0")/.." && pwd)

build_packages="cmake g++ make libgl-dev libglu1-mesa-dev libgl1-mesa-dri libfontconfig-dev"
if [ "$qt" = 5 ]; then
    build_packages="$build_packages qtbase5-dev"
    build_dir=$root/build-qt5
else
    build_packages="$build_packages qt6-base-dev libqt6opengl6-dev"
    build_dir=$root/build
fi

# Prints the names that installed packages answer to: their own, also with
# their architecture (libgl1:i386), and those they provide (on Debian 13,
# qt6-base-dev provides libqt6opengl6-dev).
installed_names() {
    dpkg-query -W -f='${db:Status-Abbrev}|${Package}|${Provides}|${Architecture}\n' 2>/dev/null |
        awk -F'|' '$1 ~ /^.i/ {
            print $2
            print $2 ":" $4
            n = split($3, provided, ",")
            for (i = 1; i <= n; i++) {
                sub(/^ */, "", provided[i])
                sub(/[ :(].*/, "", provided[i])
                print provided[i]
            }
        }'
}

# Runs a command as root: as it is for root, through sudo for anyone else.
with_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        echo "Installing packages needs root: run this as root or install sudo." >&2
        exit 1
    fi
}

# Installs those of the named Debian packages that are not installed yet.
install_missing() {
    present=$(installed_names)
    missing=
    for package in "$@"; do
        if ! printf '%s\n' "$present" | grep -qxF "$package"; then
            missing="$missing $package"
        fi
    done
    [ -n "$missing" ] || return 0
    echo "Installing:$missing"
    with_root apt-get -o DPkg::Lock::Timeout=600 update -q
    # shellcheck disable=SC2086 # one word a package
    with_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends $missing
}

# Configures and builds in $build_dir, with any further cache settings given.
build() {
    cmake -B "$build_dir" -S "$root" -DQT_MAJOR_VERSION="$qt" "$@"
    cmake --build "$build_dir" --parallel "$(nproc)"
}
