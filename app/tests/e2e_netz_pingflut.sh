#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program with --netz, flooded by 50 connections from two loopback
# addresses that send WebSocket pings and never read the pongs, reconnecting
# whenever the view drops them, for 10 s. The program's peak memory during
# the flood (the kernel's high-water mark, reset just before it) may lie only
# a few MB above what it held before, and afterwards it still serves.
#
# usage: e2e_netz_pingflut.sh PROGRAM OUTPUT-FOLDER
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
flut="$(dirname "$(readlink -f "$0")")/pingflut.py"

brauche xdotool python3 curl
xvfb_starten "$ausgabe/xvfb.log"
cd "$arbeit"
einstellungen_schreiben Einstell.DAT vorb=3 vorb_signal=1 arbeit=5 arbeit_signal=2 faktor=1 anzeige=1 ton=0
"$programm" --netz 127.0.0.1:0 > "$ausgabe/stoppfink.log" 2>&1 &
app_pid=$!
adresse=$(netz_adresse_warten "$app_pid" "$ausgabe/stoppfink.log" 60) ||
    fehler "the program printed no address: $(tail -n 5 "$ausgabe/stoppfink.log")"
adresse=${adresse#http://}
adresse=${adresse%/}
fenster_warten "Stoppfink" 60 > /dev/null || fehler "no window"
curl -sf "http://$adresse/zustand" > /dev/null || fehler "the view does not answer before the flood"

kb() { sed -n "s/^$1:[[:space:]]*\([0-9]*\) kB/\1/p" "/proc/$app_pid/status"; }
# Settled: a page was served, nothing else is going on.
sleep 1
vorher=$(kb VmRSS)
# The high-water mark from here on (clear_refs 5), so that start-up's own
# peak does not hide the flood's.
echo 5 > "/proc/$app_pid/clear_refs"
python3 "$flut" "$adresse" 50 30 10 > "$ausgabe/flut.txt" 2>&1 || fehler "the flood failed: $(cat "$ausgabe/flut.txt")"
spitze=$(kb VmHWM)
kill -0 "$app_pid" 2> /dev/null || fehler "the program ended during the flood"
echo "flood: $(cat "$ausgabe/flut.txt")"
echo "memory: $vorher kB before, peak $spitze kB during the flood (+$((spitze - vorher)) kB)"
[ $((spitze - vorher)) -le 8192 ] ||
    fehler "the flood drove the program's memory up by $((spitze - vorher)) kB (more than 8 MB)"
grep -q 'opened [1-9]' "$ausgabe/flut.txt" || fehler "the flood opened no connection"
curl -sf "http://$adresse/zustand" > /dev/null || fehler "the view does not answer after the flood"
echo "ok   a ping flood of 50 connections that never read kept the program within 8 MB, and it still serves"
