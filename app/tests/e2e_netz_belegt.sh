#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# --netz on a port another program listens on: the program says so in its
# German error box ("Fehler"; its picture stays in the output folder), and once
# it is confirmed the main window comes up, saying it on its empty display
# where the address would stand, and a run shows its states in order,
# without the view: no socket, no thread of it, no address printed.
#
# usage: e2e_netz_belegt.sh PROGRAM OUTPUT-FOLDER WATCHER
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
beobachter=$(readlink -f "$3")
halter_pid=
beim_ende '[ -n "$halter_pid" ] && kill "$halter_pid" 2>/dev/null'

brauche xdotool import convert python3
xvfb_starten "$ausgabe/xvfb.log"
cd "$arbeit"
# Preparation 2 s, work 4 s, silent.
einstellungen_schreiben Einstell.DAT vorb=2 vorb_signal=1 arbeit=4 arbeit_signal=2 faktor=1 anzeige=1 ton=0

# Another program holds a port of the loopback: it prints it, then listens.
python3 -c '
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen()
print(s.getsockname()[1], flush=True)
time.sleep(600)' > "$arbeit/halter" &
halter_pid=$!
for _ in $(seq 100); do
    [ -s "$arbeit/halter" ] && break
    sleep 0.1
done
port=$(head -n 1 "$arbeit/halter")
[[ "$port" =~ ^[0-9]+$ ]] || fehler "the other listener did not start"

"$programm" --netz "127.0.0.1:$port" > "$ausgabe/stoppfink.out" 2> "$ausgabe/stoppfink.log" &
app_pid=$!
box=$(fenster_warten "^Fehler$" 60) || fehler "no error box: $(cat "$ausgabe/stoppfink.log")"
import -window "$box" "$ausgabe/fehler.png"
echo "ok   the error box \"Fehler\" comes (its picture: $ausgabe/fehler.png)"
xdotool windowfocus --sync "$box"
sleep 0.3
xdotool key Return

hauptfenster_finden "$beobachter"
# Where the address would stand, the window goes on saying why there is none.
import -window "$HAUPT" "$ausgabe/fenster.png"
hell=$(convert "$ausgabe/fenster.png" -colorspace Gray -threshold 99.9% -format '%[fx:mean]' info:)
python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > 0.2 else 1)' "$hell" ||
    fehler "the window does not show the panel why there is no view (white: $hell; $ausgabe/fenster.png)"
grep -q "^stoppfink: Netzansicht: .*$port ist schon belegt" "$ausgabe/stoppfink.log" ||
    fehler "standard error does not say why: $(cat "$ausgabe/stoppfink.log")"
echo "ok   the window and standard error say why there is no view (its picture: $ausgabe/fenster.png)"
lauschend=$(lauschende_sockets "$app_pid")
[ -z "$lauschend" ] || fehler "without its view the program listens: $lauschend"
faeden "$app_pid" > "$ausgabe/faeden.txt"
grep -qx Netzansicht "$ausgabe/faeden.txt" && fehler "without its view the program has the view's thread"
[ -s "$ausgabe/stoppfink.out" ] && fehler "without its view the program printed: $(cat "$ausgabe/stoppfink.out")"
echo "ok   the main window comes up, without a socket or thread of the view"
lauf_beginnen lauf "${lauf_bis_halt[@]}"
lauf_abwarten lauf
echo "ok   the run showed its states in order"
kill -TERM "$app_pid"
wait "$app_pid" || fehler "the program ended on SIGTERM with status $?"
app_pid=
