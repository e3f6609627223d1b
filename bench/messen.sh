#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Start-up time and peak memory of stoppfink against the minimal Qt window, the
# same window with one label (the floor for a program that shows text) and
# with one single-line field (the floor for a form, the display being one),
# all under a private Xvfb: the time from starting the program until its
# window is mapped (median of RUNS starts each, taken in turns), the peak
# resident memory after a second of idling, and stoppfink's peak after a run.
#
# A second stoppfink (another build of it, say the one before a change) is
# measured in the same turns when given, and stoppfink --netz as well when
# WITH_NETZ=1: the view's module loaded and listening on the loopback.
#
# usage: bench/messen.sh BUILD-TREE [RUNS] [OTHER-STOPPFINK]
set -euo pipefail

baum=$(readlink -f "$1")
runden=${2:-9}
anderer=${3:+$(readlink -f "$3")}
# shellcheck source=../app/tests/e2e_gemeinsam.sh
. "$(dirname "$0")/../app/tests/e2e_gemeinsam.sh"
xvfb_starten "$arbeit/xvfb.log"
cd "$arbeit"

median() { sort -n | awk '{ w[NR] = $1 } END { print w[int((NR + 1) / 2)] }'; }

for _ in $(seq "$runden"); do
    "$baum/bench/bench_fensterzeit" "$baum/bench/bench_leerfenster" 2> /dev/null >> leer.txt
    "$baum/bench/bench_fensterzeit" "$baum/bench/bench_einlabel" 2> /dev/null >> label.txt
    "$baum/bench/bench_fensterzeit" "$baum/bench/bench_einfeld" 2> /dev/null >> feld.txt
    "$baum/bench/bench_fensterzeit" "$baum/stoppfink" 2> /dev/null >> stoppfink.txt
    if [ -n "$anderer" ]; then
        "$baum/bench/bench_fensterzeit" "$anderer" 2> /dev/null >> anderer.txt
    fi
    if [ "${WITH_NETZ:-0}" = 1 ]; then
        # The program's address line goes to the same output.
        "$baum/bench/bench_fensterzeit" "$baum/stoppfink" --netz 127.0.0.1:0 2> /dev/null |
            grep -v '^Netzansicht:' >> netz.txt
    fi
done
leer_ms=$(cut -d' ' -f1 leer.txt | median)
leer_kb=$(cut -d' ' -f2 leer.txt | median)
label_ms=$(cut -d' ' -f1 label.txt | median)
label_kb=$(cut -d' ' -f2 label.txt | median)
feld_ms=$(cut -d' ' -f1 feld.txt | median)
feld_kb=$(cut -d' ' -f2 feld.txt | median)
sf_ms=$(cut -d' ' -f1 stoppfink.txt | median)
sf_kb=$(cut -d' ' -f2 stoppfink.txt | median)

verhaeltnis() { echo "$1 $2" | awk '{ printf "%.2f", $1 / $2 }'; }
# The same figures for a program measured in the turns: $1 its name, $2 its file.
zeile() {
    local ms kb
    ms=$(cut -d' ' -f1 "$2" | median)
    kb=$(cut -d' ' -f2 "$2" | median)
    echo "$1: start-up $ms ms, ratio to one label $(verhaeltnis "$ms" "$label_ms")," \
        "to one field $(verhaeltnis "$ms" "$feld_ms");" \
        "peak memory idle $kb kB, ratio to one label $(verhaeltnis "$kb" "$label_kb")," \
        "to one field $(verhaeltnis "$kb" "$feld_kb")"
}

# A run of 3 + 3 s from a settings file, then the peak.
einstellungen_schreiben Einstell.DAT vorb=3 vorb_signal=1 arbeit=3 arbeit_signal=1 faktor=2 anzeige=1 ton=2
"$baum/stoppfink" 2> /dev/null &
pid=$!
beim_ende "kill $pid 2>/dev/null"
hauptfenster_finden "$baum/app/tests/beobachter"
xdotool mousemove $((X + 692)) $((Y + 448)) click 1
sleep 7
lauf_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")

echo "start-up, median of $runden: minimal window $leer_ms ms, one label $label_ms ms, one field $feld_ms ms," \
    "stoppfink $sf_ms ms, ratio to one label $(verhaeltnis "$sf_ms" "$label_ms")," \
    "to one field $(verhaeltnis "$sf_ms" "$feld_ms"), to minimal $(verhaeltnis "$sf_ms" "$leer_ms")"
echo "peak memory idle: minimal window $leer_kb kB, one label $label_kb kB, one field $feld_kb kB," \
    "stoppfink $sf_kb kB, ratio to one label $(verhaeltnis "$sf_kb" "$label_kb")," \
    "to one field $(verhaeltnis "$sf_kb" "$feld_kb"), to minimal $(verhaeltnis "$sf_kb" "$leer_kb")"
echo "peak memory after a run: stoppfink $lauf_kb kB," \
    "ratio to one label $(verhaeltnis "$lauf_kb" "$label_kb"), to minimal $(verhaeltnis "$lauf_kb" "$leer_kb")"
[ -z "$anderer" ] || zeile "the other stoppfink ($anderer)" anderer.txt
[ "${WITH_NETZ:-0}" != 1 ] || zeile "stoppfink --netz 127.0.0.1:0" netz.txt
