#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# 200 runs back to back: the resident memory after the last may exceed that
# after the tenth by no more than 1 MiB (allocator noise), else a run leaks.
set -eu
read -r nach10 nachher <<EOF2
$("$1" "$2")
EOF2
echo "resident memory after 10 runs: $nach10 kB, after $2: $nachher kB"
[ $((nachher - nach10)) -le 1024 ] || { echo "FAIL: grew by $((nachher - nach10)) kB"; exit 1; }
