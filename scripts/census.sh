#!/bin/sh
# The flake census: runs the test command RUNS times (default 10) with LOAD
# busy processes beside it (default 0) on the cores it is held to, or with
# --cross the ARM or OpenGL ES build's tests under qemu-user, and
# tells for each entry how many runs it failed and its longest run, as a
# Markdown table. Each failing run's whole output stays in build-census/.
# Exits non-zero when any run failed. For two loaded cores:
#   taskset -c 0,1 scripts/census.sh --runs 10 --load 2 --desktops --qt5
#   taskset -c 0,1 scripts/census.sh --runs 3 --load 2 --cross --armhf --test
# Usage: scripts/census.sh [--runs RUNS] [--load LOAD] [TEST OPTION... | --cross CROSS OPTION...]
set -eu
. "$(dirname "$0")/common.sh"

usage="scripts/census.sh [--runs RUNS] [--load LOAD] [TEST OPTION... | --cross CROSS OPTION...]"
runs=10
load=0
while [ $# -gt 0 ]; do
    case $1 in
    --runs | --load)
        case ${2:-} in
        '' | *[!0-9]*) usage_error "$usage" ;;
        esac
        if [ "$1" = --runs ]; then runs=$2; else load=$2; fi
        shift 2
        ;;
    *) break ;;
    esac
done
[ "$runs" -gt 0 ] || usage_error "$usage"
command=test.sh
if [ "${1:-}" = --cross ]; then
    command=cross.sh
    shift
fi
root=$(project_root)
logs=$root/build-census
mkdir -p "$logs"
rm -f "$logs"/run-*.log

# The load: busy loops, held to the same cores as this script; each ends
# with it, by its own id.
busy=
end_load() {
    for pid in $busy; do
        kill "$pid" 2>/dev/null || true
    done
}
trap end_load EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
i=0
while [ $i -lt "$load" ]; do
    sh -c 'while :; do :; done' &
    busy="$busy $!"
    i=$((i + 1))
done

# The test command's install step first, so that the runs time only the
# tests; their build is a no-op after the first.
"$root/scripts/$command" --install-only "$@"
failed_runs=0
run=1
while [ $run -le "$runs" ]; do
    output=$logs/run-$run.out
    status=0
    "$root/scripts/$command" "$@" >"$output" 2>&1 </dev/null || status=$?
    if [ $status -ne 0 ]; then
        failed_runs=$((failed_runs + 1))
        mv "$output" "$logs/run-$run.log"
        echo "census: run $run of $runs failed (status $status): $logs/run-$run.log"
    else
        echo "census: run $run of $runs passed"
    fi
    run=$((run + 1))
done

# ctest's line for each entry: "3/21 Test  #9: endurance.soak ....   Passed   27.33 sec",
# or "***Failed", "***Timeout", "***Skipped".
echo
echo "| Entry | Runs | Failures | Longest run (s) |"
echo "|---|---|---|---|"
for file in "$logs"/run-*; do
    [ -e "$file" ] || continue
    grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$file" || true
done | awk '
{
    name = $0
    sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", name)
    sub(/ .*/, "", name)
    seconds = $0
    sub(/ sec$/, "", seconds)
    sub(/.* /, "", seconds)
    runs[name]++
    if ($0 ~ /\*\*\*(Failed|Timeout|Exception)/)
        failures[name]++
    if (seconds + 0 > longest[name])
        longest[name] = seconds + 0
    if ($0 ~ /\*\*\*Skipped/)
        skipped[name] = 1
}
END {
    for (name in runs)
        printf "| %s | %d | %d | %.1f%s |\n", name, runs[name], failures[name], longest[name],
            skipped[name] ? " (skipped)" : ""
}' | sort
# Runs that passed keep no output.
rm -f "$logs"/run-*.out
[ $failed_runs -eq 0 ]
