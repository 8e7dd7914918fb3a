#!/bin/sh
# Checks that an executable carries Debian's hardening: PIE, full RELRO,
# stack protector and fortified calls.
# Usage: scripts/check-hardening.sh BINARY
set -eu
binary=$1
failed=0
check() {
    if "$@" >/dev/null; then
        echo "yes: $what"
    else
        echo "NO:  $what"
        failed=1
    fi
}
headers=$(readelf -h "$binary")
dynamic=$(readelf -d "$binary")
segments=$(readelf -l "$binary")
symbols=$(readelf --dyn-syms -W "$binary")
what="position-independent executable (PIE)"
check sh -c 'echo "$1" | grep -q "Type: *DYN" && echo "$2" | grep -q "FLAGS_1.*PIE"' - "$headers" "$dynamic"
what="full RELRO (GNU_RELRO and BIND_NOW)"
check sh -c 'echo "$1" | grep -q GNU_RELRO && echo "$2" | grep -q "BIND_NOW\|FLAGS_1.* NOW"' - "$segments" "$dynamic"
what="stack protector (__stack_chk_fail)"
check sh -c 'echo "$1" | grep -q "__stack_chk_fail"' - "$symbols"
what="fortified calls (__printf_chk)"
check sh -c 'echo "$1" | grep -q "__printf_chk"' - "$symbols"
exit $failed
