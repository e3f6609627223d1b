#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs back to back: the resident memory after the last may exceed that after
# the tenth by no more than LIMIT kB (allocator noise), else a run leaks. A
# LIMIT of "-" only reports: under AddressSanitizer the allocator keeps what is
# freed, and its leak check at exit is the test there.
#
# usage: soak.sh PROGRAM RUNS LIMIT
set -eu
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:quarantine_size_mb=0"
read -r nach10 nachher <<EOF2
$("$1" "$2")
EOF2
echo "resident memory after 10 runs: $nach10 kB, after $2: $nachher kB"
[ "$3" = - ] && exit 0
[ $((nachher - nach10)) -le "$3" ] || { echo "FAIL: grew by $((nachher - nach10)) kB"; exit 1; }
