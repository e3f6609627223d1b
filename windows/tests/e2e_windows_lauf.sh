#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Windows program under Wine, Xvfb and openbox, watched as the Linux
# program is (app/tests/e2e_lauf.sh, e2e_antwort.sh):
# - Start clicked, the run shows its states in order, the display emptied
#   after "Halt";
# - the window manager's ping 2 s into the run is answered within 200 ms;
# - keys typed during the run show the warning after "Halt" and start no
#   second run;
# - a click on the quit button, then a key, during the run: the key is the
#   form's and shows the warning, and the click asks for the password after
#   "Halt" instead of quitting; so does the window manager's close;
# - F11: the projector view fills the screen with the form scaled to fit,
#   a run is seen there at its scale, and Escape brings the window back to
#   its place and size.
#
# usage: e2e_windows_lauf.sh BUILD-WINDOWS OUTPUT-FOLDER WINE-PREFIX WATCHER MESSENGER
set -euo pipefail

# shellcheck source=wine_gemeinsam.sh
. "$(dirname "$0")/wine_gemeinsam.sh"
beobachter=$(readlink -f "$1")
bote=$(readlink -f "$2")

windows_programm_brauchen stoppfink.exe
brauche xdotool xwininfo import convert
BILDSCHIRM_B=1280 BILDSCHIRM_H=800
xvfb_starten "$ausgabe/xvfb.log" "${BILDSCHIRM_B}x$BILDSCHIRM_H"
openbox_starten "$ausgabe/openbox.log"
wine_starten

cd "$arbeit"
# Preparation 3 s, work 8 s with its signal from 3, the display emptied 10 s
# after "Halt", minutes and seconds, silent.
einstellungen_schreiben Einstell.DAT vorb=3 vorb_signal=1 arbeit=8 arbeit_signal=3 faktor=5 anzeige=1 ton=0
wine "$bau_windows/stoppfink.exe" > "$ausgabe/stoppfink.log" 2>&1 &
app_pid=$!
hauptfenster_finden "$beobachter"
# The watcher reads the form at the X window's origin: Wine's window must be
# the client area alone, as laid out.
[ "$WIDTH x $HEIGHT" = "782 x 507" ] || fehler "the window's client area is $WIDTH x $HEIGHT, not 782 x 507"
import -silent -window "$HAUPT" "$ausgabe/leerlauf.png"
client_platz "$HAUPT"

# A pixel of the window as RRGGBB, from a fresh screenshot. 600,410 lies in
# the warning field behind its text.
punkt() {
    import -silent -window "$HAUPT" "$ausgabe/punkt.png"
    convert "$ausgabe/punkt.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6
}
warnung_abwarten() {
    local _
    for _ in $(seq 50); do
        [ "$(punkt 600 410)" = FFFF00 ] && return 0
        sleep 0.1
    done
    return 1
}

# 1: the run's states, a ping and keys during it.
lauf_beginnen lauf "_ r--" "y -y-" "g -y-" "g --g" "g -yg" "y -yg" "r r--"
sleep 2
"$bote" ping "$HAUPT" 200 > "$ausgabe/ping.txt" || fehler "ping 2 s into the run: $(cat "$ausgabe/ping.txt")"
echo "ok   ping 2 s into the run: $(cat "$ausgabe/ping.txt")"
xdotool type --delay 30 "abc"
xdotool key Return space
"$bote" ping "$HAUPT" 200 > "$ausgabe/ping.txt" || fehler "ping after typing: $(cat "$ausgabe/ping.txt")"
lauf_abwarten lauf
sed 's/^/seen /' "$ausgabe/lauf.txt"
echo "ok   the run showed preparation, Los, work, signal threshold and Halt in order"
warnung_abwarten || fehler "no warning after the run for the keys typed during it"
echo "ok   the keys typed during the run show the warning after Halt"
mkdir "$ausgabe/danach"
"$beobachter" "$HAUPT" 60 "$ausgabe/danach" "_ r--" > "$ausgabe/danach.txt" 2> /dev/null ||
    fehler "the display was not emptied after the run: $(cat "$ausgabe/danach.txt")"
grep -q 'y -y-' "$ausgabe/danach.txt" && fehler "the keys typed during the run started a second one"
[ "$(punkt 600 410)" = FFFF00 ] && fehler "the warning stayed after the display was emptied"
echo "ok   the display emptied and the warning hidden after Halt; no second run from the keys"

# 2: a click on the quit button, then a key, during the run.
lauf_beginnen klick "${lauf_bis_halt[@]}"
lauf_begonnen_abwarten klick
xdotool mousemove $((X + 96)) $((Y + 444)) click 1
sleep 0.2
xdotool key a
xdotool search --onlyvisible --name "Passwort-Eingabe" > /dev/null 2>&1 &&
    fehler "the click on the quit button asked for the password during the run"
lauf_abwarten klick
warnung_abwarten || fehler "a click, then a key, during the run: no warning after it"
echo "ok   a click on the quit button, then a key, during the run: the key shows the warning after Halt"
dialog=$(fenster_warten "Passwort-Eingabe" 10) || fehler "the click on the quit button asked for no password"
kill -0 "$app_pid" 2> /dev/null || fehler "the click on the quit button during the run ended the program"
import -silent -window root "$ausgabe/passwort.png"
echo "ok   the click on the quit button during the run asks for the password after Halt"
"$bote" schliessen "$dialog"
for _ in $(seq 100); do
    xdotool search --onlyvisible --name "Passwort-Eingabe" > /dev/null 2>&1 || break
    sleep 0.1
done
sleep 0.5
kill -0 "$app_pid" 2> /dev/null || fehler "closing the password dialog ended the program"
echo "ok   the password dialog closed without a password leaves the program running"

# 2b: the window manager's close during the run (its close box, Alt+F4):
# held for the run's end, then the password is asked.
leerlauf_abwarten "$beobachter" 60 || fehler "the display was not emptied after the run with a click"
lauf_beginnen schliessen "${lauf_bis_halt[@]}"
lauf_begonnen_abwarten schliessen
"$bote" schliessen "$HAUPT" || fehler "the close request did not reach the window"
sleep 0.5
xdotool search --onlyvisible --name "Passwort-Eingabe" > /dev/null 2>&1 &&
    fehler "the close during the run asked for the password during the run"
lauf_abwarten schliessen
dialog=$(fenster_warten "Passwort-Eingabe" 10) || fehler "the close during the run asked for no password after it"
kill -0 "$app_pid" 2> /dev/null || fehler "the close during the run ended the program"
echo "ok   the window manager's close during the run asks for the password after Halt"
"$bote" schliessen "$dialog"
for _ in $(seq 100); do
    xdotool search --onlyvisible --name "Passwort-Eingabe" > /dev/null 2>&1 || break
    sleep 0.1
done
sleep 0.5
kill -0 "$app_pid" 2> /dev/null || fehler "closing the password dialog after the close ended the program"

# 3: the projector view, a run in it, and back.
leerlauf_abwarten "$beobachter" 60 || fehler "the display was not emptied after the run with a click"
read -r vorher_x vorher_y <<< "$X $Y"
aktivieren "$HAUPT" 10 || fehler "the main window could not be made active"
xdotool key F11
voll=
for _ in $(seq 50); do
    eval "$(xwininfo -id "$HAUPT" | awk '/Absolute upper-left X/ { print "P_X=" $4 } /Absolute upper-left Y/ { print "P_Y=" $4 } /Width:/ { print "P_B=" $2 } /Height:/ { print "P_H=" $2 }')"
    [ "$P_X $P_Y $P_B $P_H" = "0 0 $BILDSCHIRM_B $BILDSCHIRM_H" ] && voll=1 && break
    sleep 0.1
done
[ -n "$voll" ] || fehler "F11 gave no projector view: the window is at $P_X,$P_Y, $P_B x $P_H"
read -r faktor form_x form_y <<< "$(projektor_massstab "$BILDSCHIRM_B" "$BILDSCHIRM_H")"
read -r START_X START_Y <<< "$(projektor_start "$faktor" "$form_x" "$form_y")"
import -silent -window root "$ausgabe/projektor.png"
beobachter_optionen=(--massstab "$faktor")
haupt_eigen=$HAUPT
HAUPT="$haupt_eigen+$form_x+$form_y"
lauf_beginnen projektor "${lauf_bis_halt[@]}"
lauf_abwarten projektor
HAUPT=$haupt_eigen
beobachter_optionen=()
unset START_X START_Y
echo "ok   F11: the projector view fills the screen, and a run shows there at factor $faktor"
xdotool key Escape
zurueck=
for _ in $(seq 50); do
    eval "$(xwininfo -id "$HAUPT" | awk '/Absolute upper-left X/ { print "P_X=" $4 } /Absolute upper-left Y/ { print "P_Y=" $4 } /Width:/ { print "P_B=" $2 } /Height:/ { print "P_H=" $2 }')"
    [ "$P_X $P_Y $P_B $P_H" = "$vorher_x $vorher_y 782 507" ] && zurueck=1 && break
    sleep 0.1
done
[ -n "$zurueck" ] || fehler "Escape did not bring the window back: it is at $P_X,$P_Y, $P_B x $P_H"
echo "ok   Escape: the window is back at its place and size"
