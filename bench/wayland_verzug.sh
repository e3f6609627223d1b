#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# How fast a step reaches a Wayland compositor's output: the end-to-end test
# e2e_wayland (the program as a Wayland client under Weston, its output
# watched while a run of 12 steps lasts) RUNS times, and from each step's
# being shown, by the program's own log, to its picture in Weston's output:
# the median and the worst over all steps, and the worst of each run. The
# test itself only asks 1 s of each, which nothing but a stuck loop misses;
# the target here is 100 ms. Also the compositor's pings during the runs.
#
# usage: bench/wayland_verzug.sh BUILD-TREE [RUNS]
set -euo pipefail

baum=$(readlink -f "$1")
runden=${2:-10}
ausgabe="$baum/e2e/wayland"
alle=$(mktemp)
pings=$(mktemp)
log=$(mktemp)
trap 'rm -f "$alle" "$pings" "$log"' EXIT

median() { sort -n | awk '{ w[NR] = $1 } END { print w[int((NR + 1) / 2)] }'; }

for runde in $(seq "$runden"); do
    ergebnis=passed
    ctest --test-dir "$baum" -R '^e2e_wayland$' -V > "$log" 2>&1 ||
        ergebnis="failed: $(grep -o 'FAIL: .*' "$log" | head -n 1)"
    if [ ! -s "$ausgabe/verzuege.txt" ]; then
        echo "run $runde: no delays ($ergebnis)"
        continue
    fi
    cat "$ausgabe/verzuege.txt" >> "$alle"
    sed -n 's/.*ok   ping .*answered \([0-9.]*\) ms after the ping.*/\1/p' "$log" >> "$pings"
    echo "run $runde: median $(cut -d' ' -f2 "$ausgabe/verzuege.txt" | median) ms," \
        "worst $(cut -d' ' -f2 "$ausgabe/verzuege.txt" | sort -n | tail -n 1) ms" \
        "($(sort -k2 -n "$ausgabe/verzuege.txt" | tail -n 1 | cut -d' ' -f1)), load $(cut -d' ' -f1 /proc/loadavg) ($ergebnis)"
done
[ -s "$alle" ] || {
    echo "no run gave figures" >&2
    exit 1
}
schritte=$(wc -l < "$alle")
echo "steps: $schritte; from shown to the compositor's output: median $(cut -d' ' -f2 "$alle" | median) ms," \
    "worst $(cut -d' ' -f2 "$alle" | sort -n | tail -n 1) ms;" \
    "over 100 ms: $(awk '$2 > 100' "$alle" | wc -l)"
[ -s "$pings" ] && echo "pings answered after they came: median $(median < "$pings") ms," \
    "worst $(sort -n "$pings" | tail -n 1) ms ($(wc -l < "$pings") pings)"
exit 0
