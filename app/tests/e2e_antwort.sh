#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program under Xvfb keeps answering the window system while a run
# lasts, and still handles nothing of the user's meanwhile:
# - a window manager's ping 2 s into the run is answered within 200 ms;
# - keys typed during the run show the warning after "Halt" and start no
#   second run;
# - a key typed after a click during the run is still the form's: the click
#   (on the display, on the settings button) moves the focus no sooner than
#   the run's end, so the key shows the warning, and the click acts after it.
# A close request during a run is tried under a real window manager, in
# e2e_fensterverwalter.sh.
#
# usage: e2e_antwort.sh PROGRAM OUTPUT-FOLDER WATCHER MESSENGER
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
beobachter=$(readlink -f "$3")
bote=$(readlink -f "$4")

brauche xdotool convert
xvfb_starten "$ausgabe/xvfb.log"

cd "$arbeit"
# Preparation 3 s, work 8 s with its signal from 3, the display emptied 10 s
# after "Halt", minutes and seconds, silent.
einstellungen_schreiben Einstell.DAT vorb=3 vorb_signal=1 arbeit=8 arbeit_signal=3 faktor=5 anzeige=1 ton=0
"$programm" > "$ausgabe/stoppfink.log" 2>&1 &
app_pid=$!
hauptfenster_finden "$beobachter"

# A pixel of the window as RRGGBB, from a fresh screenshot.
punkt() {
    import -window "$HAUPT" "$ausgabe/punkt.png"
    convert "$ausgabe/punkt.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6
}

# 1: pings, and keys during the run.
lauf_beginnen tasten "${lauf_bis_halt[@]}"
sleep 2
"$bote" ping "$HAUPT" 200 > "$ausgabe/ping.txt" || fehler "ping 2 s into the run: $(cat "$ausgabe/ping.txt")"
echo "ok   ping 2 s into the run: $(cat "$ausgabe/ping.txt")"
xdotool type --delay 30 "abc"
xdotool key Return space
"$bote" ping "$HAUPT" 200 > "$ausgabe/ping.txt" || fehler "ping after typing: $(cat "$ausgabe/ping.txt")"
lauf_abwarten tasten
# The keys that waited are handled now: the warning, and no second run.
warnung=
for _ in $(seq 30); do
    [ "$(punkt 480 405)" = FFFF00 ] && warnung=1 && break
    sleep 0.1
done
[ -n "$warnung" ] || fehler "no warning after the run for the keys typed during it"
echo "ok   the keys typed during the run show the warning after Halt"
mkdir "$ausgabe/danach"
"$beobachter" "$HAUPT" 60 "$ausgabe/danach" "_ r--" > "$ausgabe/danach.txt" 2> /dev/null ||
    fehler "the display was not emptied after the run: $(cat "$ausgabe/danach.txt")"
grep -q 'y -y-' "$ausgabe/danach.txt" && fehler "the keys typed during the run started a second one"
echo "ok   no second run from the keys typed during the first"

# 2: a click, then a key, during the run. The form held the focus when the
# key was typed, so the key is the form's and shows the warning; the click
# on the settings button asks for the password after "Halt".
for ziel in anzeige einstellungen; do
    case $ziel in
    anzeige) klick_x=$((X + 300)) klick_y=$((Y + 200)) ;;
    einstellungen) klick_x=$((X + 284)) klick_y=$((Y + 444)) ;;
    esac
    lauf_beginnen "klick_$ziel" "${lauf_bis_halt[@]}"
    lauf_begonnen_abwarten "klick_$ziel"
    xdotool mousemove "$klick_x" "$klick_y" click 1
    sleep 0.2
    xdotool key a
    lauf_abwarten "klick_$ziel"
    warnung=
    for _ in $(seq 30); do
        [ "$(punkt 480 405)" = FFFF00 ] && warnung=1 && break
        sleep 0.1
    done
    [ -n "$warnung" ] || fehler "a click on the $ziel, then a key, during the run: no warning after it"
    echo "ok   a click on the $ziel, then a key, during the run: the key shows the warning after Halt"
    if [ "$ziel" = einstellungen ]; then
        dialog=$(fenster_warten "Passwort-Eingabe" 10) || fehler "the click on the settings button asked for no password"
        echo "ok   the click on the settings button during the run asks for the password after Halt"
        "$bote" schliessen "$dialog"
        for _ in $(seq 100); do
            xdotool search --onlyvisible --name "Passwort-Eingabe" > /dev/null || break
            sleep 0.1
        done
    fi
    leerlauf_abwarten "$beobachter" 60 || fehler "the display was not emptied after the run with a click"
done
kill -0 "$app_pid" || fehler "the program ended"
