#!/bin/sh
# Checks that an executable carries Debian's hardening: PIE, full RELRO,
# stack protector and fortified calls.
# Usage: scripts/check-hardening.sh BINARY
set -eu
binary=$1
headers=$(readelf -h "$binary")
dynamic=$(readelf -d "$binary")
segments=$(readelf -l "$binary")
symbols=$(readelf --dyn-syms -W "$binary")

# Says yes for the property WHAT when each TEXT has a line that matches its
# PATTERN (a basic regular expression), and NO otherwise:
# check WHAT TEXT PATTERN [TEXT PATTERN ...]
failed=0
check() {
    what=$1
    shift
    while [ $# -gt 0 ]; do
        if ! printf '%s\n' "$1" | grep -q "$2"; then
            echo "NO:  $what"
            failed=1
            return
        fi
        shift 2
    done
    echo "yes: $what"
}
check "position-independent executable (PIE)" "$headers" "Type: *DYN" "$dynamic" "FLAGS_1.*PIE"
check "full RELRO (GNU_RELRO and BIND_NOW)" "$segments" GNU_RELRO "$dynamic" "BIND_NOW\|FLAGS_1.* NOW"
check "stack protector (__stack_chk_fail)" "$symbols" __stack_chk_fail
check "fortified calls (__printf_chk)" "$symbols" __printf_chk
exit $failed
