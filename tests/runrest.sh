#!/bin/bash
# Runs every test function of a Qt Test program but the ones named: the part
# of a split test program that CTest runs beside its named parts.
#   runrest.sh PROGRAM FUNCTION...
set -euo pipefail
prog=$1
shift
rest=()
while read -r f; do
    f=${f%()}
    skip=0
    for named in "$@"; do
        [ "$f" = "$named" ] && skip=1
    done
    [ "$skip" = 0 ] && rest+=("$f")
done < <("$prog" -functions)
[ ${#rest[@]} -gt 0 ] || exit 0
exec "$prog" "${rest[@]}"
