#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# CPU time and memory of the real program, under a private Xvfb, in three
# ways: without the network view, with it and no viewer, and with 256
# viewers (the test's viewer tool, another process on the loopback). Each
# way ROUNDS times, in turns: started, left idle for IDLE seconds, then one
# run of 3 + 10 s (display emptied 2 s after "Halt"). Read from
# /proc/PID/stat (user + system time) and /proc/PID/status (VmRSS, VmHWM).
#
# usage: bench/netz_last.sh BUILD-TREE [ROUNDS [IDLE]]
set -euo pipefail

baum=$(readlink -f "$1")
runden=${2:-3}
leerlauf=${3:-10}
# shellcheck source=../app/tests/e2e_gemeinsam.sh
. "$(dirname "$0")/../app/tests/e2e_gemeinsam.sh"
brauche xdotool
xvfb_starten "$arbeit/xvfb.log"
cd "$arbeit"
einstellungen_schreiben Einstell.DAT vorb=3 vorb_signal=1 arbeit=10 arbeit_signal=3 faktor=1 anzeige=1 ton=0
# 3 pauses before "Los" and one after, 9 until "Halt" (950 ms down to 5, then 800), 2 s to the emptied display.
lauf_s=14
takt=$(getconf CLK_TCK)

pid=
zpid=
beim_ende '[ -n "$pid" ] && kill "$pid" 2>/dev/null'
beim_ende '[ -n "$zpid" ] && kill "$zpid" 2>/dev/null'

# CPU time of the program so far, in ms; fields 14 and 15 of its stat (after the name in parentheses).
cpu_ms() { sed 's/^.*) //' "/proc/$pid/stat" | awk -v t="$takt" '{ printf "%d", ($12 + $13) * 1000 / t }'; }
kb() { awk -v f="$1:" '$1 == f { print $2 }' "/proc/$pid/status"; }

messen() {
    local art=$1 c0 c1 c2 c3 rss_leer rss_lauf hwm
    case $art in
    aus) "$baum/stoppfink" > programm.log 2>&1 & ;;
    *) "$baum/stoppfink" --netz 127.0.0.1:0 > programm.log 2>&1 & ;;
    esac
    pid=$!
    hauptfenster_finden "$baum/app/tests/beobachter" > /dev/null
    if [ "$art" = zuschauer ]; then
        local adresse
        adresse=$(sed -n 's|^Netzansicht: http://\(.*\)/$|\1|p' programm.log)
        rm -f ende
        mkfifo ende
        "$baum/netz/zuschauer" "ws://$adresse/strom" 256 empfang.tsv < ende > zuschauer.txt 2>&1 &
        zpid=$!
        exec 4> ende
        until grep -q '^bereit$' zuschauer.txt; do
            kill -0 "$zpid" || fehler "the viewers ended: $(cat zuschauer.txt)"
            sleep 0.1
        done
    fi
    sleep 1
    c0=$(cpu_ms)
    sleep "$leerlauf"
    c1=$(cpu_ms)
    rss_leer=$(kb VmRSS)
    xdotool mousemove $((X + 692)) $((Y + 448)) click 1
    sleep "$lauf_s"
    c2=$(cpu_ms)
    rss_lauf=$(kb VmRSS)
    hwm=$(kb VmHWM)
    if [ -n "$zpid" ]; then
        exec 4>&-
        wait "$zpid" || true
        zpid=
    fi
    kill "$pid"
    wait "$pid" || true
    pid=
    printf '%-10s idle %5d ms CPU in %d s, run %5d ms CPU; VmRSS idle %6d kB, after the run %6d kB; VmHWM %6d kB\n' \
        "$art" $((c1 - c0)) "$leerlauf" $((c2 - c1)) "$rss_leer" "$rss_lauf" "$hwm"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in $(seq "$runden"); do
    messen aus
    messen an
    messen zuschauer
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
