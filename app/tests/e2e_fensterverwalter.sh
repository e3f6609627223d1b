#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program under a real window manager (openbox on Xvfb), during a
# run:
# - Alt+F4 never gets the clock marked "[Not Responding]" (the manager pings
#   on close and offers to kill a program that does not answer), and the
#   password dialog comes only after "Halt";
# - a window dragged over the clock and away again leaves nothing stale.
#
# usage: e2e_fensterverwalter.sh PROGRAM OUTPUT-FOLDER WATCHER
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
beobachter=$(readlink -f "$3")

brauche openbox xdotool xprop xmessage import convert
xvfb_starten "$ausgabe/xvfb.log"
openbox_starten "$ausgabe/openbox.log"

cd "$arbeit"
# Preparation 3 s, work 8 s with its signal from 3, the display emptied 2 s
# after "Halt", minutes and seconds, silent.
einstellungen_schreiben Einstell.DAT vorb=3 vorb_signal=1 arbeit=8 arbeit_signal=3 faktor=1 anzeige=1 ton=0
"$programm" > "$ausgabe/stoppfink.log" 2>&1 &
app_pid=$!
hauptfenster_finden "$beobachter"

# 1: a window passes over the clock during the run. Once it is gone, the
# window must look as it did: compared with a picture of the same state
# taken before, buttons and lights included.
lauf_beginnen verdeckt "${lauf_bis_halt[@]}"
lauf_begonnen_abwarten verdeckt
import -window "$HAUPT" "$ausgabe/vorher.png"
xmessage -geometry 500x300+0+0 -title ueberdecker "Verdeckt die Uhr" &
decker_pid=$!
beim_ende "kill $decker_pid 2>/dev/null"
decker=$(fenster_warten "ueberdecker" 20) || fehler "the covering window did not appear"
for position in "$((X + 100)) $((Y + 100))" "$((X + 300)) $((Y + 200))" "$((X + 400)) $((Y + 150))"; do
    # shellcheck disable=SC2086
    # No --sync: it waits for the exact position, which the manager may adjust.
    xdotool windowmove "$decker" $position
    sleep 0.3
done
kill "$decker_pid"
decker_pid=
for _ in $(seq 50); do
    xdotool search --onlyvisible --name "ueberdecker" > /dev/null 2>&1 || break
    sleep 0.1
done
sleep 0.3
# Still in the run: the Start button must be drawn disabled and whole, the
# lights must read as the phase's.
import -window "$HAUPT" "$ausgabe/nach-verdeckung.png"
lauf_abwarten verdeckt
# The part of the window that the covering window passed over and that does
# not change during a run: the buttons' row and the credit line.
convert "$ausgabe/nach-verdeckung.png" -crop 600x110+0+395 +repage "$ausgabe/nach-zeile.png"
convert "$ausgabe/vorher.png" -crop 600x110+0+395 +repage "$ausgabe/vorher-zeile.png"
unterschied=$(compare -metric AE "$ausgabe/vorher-zeile.png" "$ausgabe/nach-zeile.png" null: 2>&1 || true)
echo "pixels that differ in the button row after the covering window left: $unterschied"
[ "$unterschied" = 0 ] || fehler "the covering window left stale pixels (see $ausgabe/nach-verdeckung.png)"
echo "ok   a window dragged over the clock during the run leaves nothing stale"

# 2: Alt+F4 during the run, once the display is empty again.
leerlauf_abwarten "$beobachter" 60 || fehler "the display was not emptied after the run"
lauf_beginnen schliessen "${lauf_bis_halt[@]}"
lauf_begonnen_abwarten schliessen
aktivieren "$HAUPT" 10 || fehler "the window manager did not make the clock the active window"
xdotool key alt+F4
# The manager marks a program that misses its ping within a few seconds:
# looked at over the rest of the run.
: > "$ausgabe/titel.txt"
while kill -0 "$beobachter_pid" 2> /dev/null; do
    xprop -id "$HAUPT" _NET_WM_VISIBLE_NAME >> "$ausgabe/titel.txt" 2>&1 || true
    sleep 0.2
done
lauf_abwarten schliessen
grep -q "Not Responding" "$ausgabe/titel.txt" && fehler "the window manager marked the clock as not responding"
[ -s "$ausgabe/titel.txt" ] || fehler "the title was never read during the run"
echo "ok   Alt+F4 during the run: never marked as not responding"
dialog=$(fenster_warten "Passwort-Eingabe" 30) || fehler "Alt+F4 brought no password dialog after the run"
echo "ok   Alt+F4 asks for the password after Halt"
aktivieren "$dialog" 10 || fehler "the window manager did not make the password dialog the active window"
xdotool type --delay 20 "falsch"
xdotool key Return
# A wrong password closes the dialog; where the build tree has no password
# setting (this test sets none), an error box comes over it instead.
for _ in $(seq 100); do
    xdotool search --onlyvisible --name "Passwort-Eingabe" > /dev/null || break
    xdotool search --onlyvisible --name "^Fehler$" > /dev/null && break
    sleep 0.1
done
kill -0 "$app_pid" || fehler "the program ended"
echo "ok   a wrong password keeps the clock running"
