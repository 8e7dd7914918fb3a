#!/bin/sh
# Each script given an option it does not take, or one without its value,
# stops before doing anything: status 2 and its usage on standard error, not
# a shell error. Usage: script-usage.sh SCRIPTS_DIR
set -u
scripts=$1
failures=0
check() {
    name=$1
    shift
    errors=$(sh "$scripts/$name" "$@" 2>&1 >/dev/null </dev/null)
    status=$?
    case $status:$errors in
    "2:usage: scripts/$name" | "2:usage: scripts/$name "*) ;;
    *)
        echo "FAIL: $name $*: status $status, said: $errors"
        failures=$((failures + 1))
        ;;
    esac
}
check windows.sh --bogus
check windows.sh --qt-prefix
check windows.sh --jobs
check windows.sh --jobs many
check cross.sh --bogus
check cross.sh --test
check cross.sh --arm64 --gles
check census.sh --runs
check census.sh --runs 0
check test.sh --bogus
check test.sh --installed
check package.sh sid
check package.sh trixie --bogus
check check-package.sh
check check-package.sh gltriangle_1.0_amd64.deb
check check-release.sh --bogus
[ $failures -eq 0 ] && echo "every script stopped with its usage"
