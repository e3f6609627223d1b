#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Windows program under Wine, against the smallest Win32 window under
# Wine, both from the Windows build: the time from starting the program
# until its window is mapped on a private Xvfb (median of RUNS starts each,
# taken in turns, with a wineserver kept running so that neither pays for
# starting it), the peak resident memory of the program's process after a
# second of idling, and the programs' sizes. Then the pause overshoot: a run
# of the Windows program watched from the X server's side is not exact
# enough, so bench_pause.exe times its own pauses when the build has it.
#
# usage: bench/windows_messen.sh LINUX-BUILD WINDOWS-BUILD [RUNS]
set -euo pipefail

baum=$(readlink -f "$1")
windows=$(readlink -f "$2")
runden=${3:-9}
# shellcheck source=../app/tests/e2e_gemeinsam.sh
. "$(dirname "$0")/../app/tests/e2e_gemeinsam.sh"
brauche wine wineserver openbox
xvfb_starten "$arbeit/xvfb.log"
openbox_starten "$arbeit/openbox.log"
export WINEPREFIX="$arbeit/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$(dirname "$0")/../windows/tests/wine_vorlage.sh" "$WINEPREFIX" > /dev/null
wineserver -p
beim_ende 'wineserver -k 2>/dev/null'
cd "$arbeit"

median() { sort -n | awk '{ w[NR] = $1 } END { print w[int((NR + 1) / 2)] }'; }
verhaeltnis() { echo "$1 $2" | awk '{ printf "%.2f", $1 / $2 }'; }

# One start each first: the files in the page cache, the prefix warm.
"$baum/bench/bench_fensterzeit" wine "$windows/bench_leerfenster.exe" > /dev/null 2>&1 || true
"$baum/bench/bench_fensterzeit" wine "$windows/stoppfink.exe" > /dev/null 2>&1 || true
for _ in $(seq "$runden"); do
    "$baum/bench/bench_fensterzeit" wine "$windows/bench_leerfenster.exe" 2> /dev/null >> leer.txt
    "$baum/bench/bench_fensterzeit" wine "$windows/stoppfink.exe" 2> /dev/null >> stoppfink.txt
done
leer_ms=$(cut -d' ' -f1 leer.txt | median)
leer_kb=$(cut -d' ' -f2 leer.txt | median)
sf_ms=$(cut -d' ' -f1 stoppfink.txt | median)
sf_kb=$(cut -d' ' -f2 stoppfink.txt | median)
echo "under Wine, median of $runden: minimal Win32 window $leer_ms ms / $leer_kb kB," \
    "stoppfink.exe $sf_ms ms / $sf_kb kB: ratio $(verhaeltnis "$sf_ms" "$leer_ms") in time," \
    "$(verhaeltnis "$sf_kb" "$leer_kb") in memory"
for name in stoppfink.exe stoppfink-passwort.exe bench_leerfenster.exe; do
    [ -f "$windows/$name" ] && echo "size: $name $(stat -c %s "$windows/$name") bytes"
done
for name in "$windows"/stoppfink-*-setup.exe "$windows"/stoppfink-*-windows-portable.zip; do
    [ -f "$name" ] && echo "size: $(basename "$name") $(stat -c %s "$name") bytes"
done
if [ -f "$windows/bench_pause.exe" ]; then
    wine "$windows/bench_pause.exe" 20
fi
