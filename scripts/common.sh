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

# Installs those of the named Debian packages that are not installed yet.
install_missing() {
    missing=
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
            missing="$missing $package"
        fi
    done
    [ -n "$missing" ] || return 0
    echo "Installing:$missing"
    sudo=
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -q
    # shellcheck disable=SC2086 # one word a package
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

# Configures and builds in $build_dir, with any further cache settings given.
build() {
    cmake -B "$build_dir" -S "$root" -DQT_MAJOR_VERSION="$qt" "$@"
    cmake --build "$build_dir" --parallel "$(nproc)"
}
