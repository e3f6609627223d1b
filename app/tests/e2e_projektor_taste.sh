#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# F11 pressed in quick bursts and held down under a window manager (openbox
# on Xvfb): whatever the window manager has applied when the next press
# comes, the window ends either as the manager's real full screen (its
# _NET_WM_STATE says so, it covers the screen, the form scaled in it) or as
# the ordinary window at its place and size; and one or two more presses of
# F11 give back the ordinary window at its place and size. F11 held down
# during a run is one press too, handled after "Halt": the window ends in
# full screen, however long it was held.
#
# usage: e2e_projektor_taste.sh PROGRAM OUTPUT-FOLDER WATCHER
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
beobachter=$(readlink -f "$3")

brauche xdotool xwininfo xprop
xvfb_starten "$ausgabe/xvfb.log"
read -r SB SH < <(xdpyinfo | awk '/dimensions:/ { split($2, m, "x"); print m[1], m[2] }')
openbox_starten "$ausgabe/openbox.log"

cd "$arbeit"
einstellungen_schreiben Einstell.DAT vorb=2 vorb_signal=1 arbeit=4 arbeit_signal=2 faktor=1 anzeige=1 ton=0
# Its log tells each switch and what the window manager reported.
QT_LOGGING_RULES="stoppfink.projektor.debug=true" "$programm" > "$ausgabe/stoppfink.log" 2>&1 &
app_pid=$!
hauptfenster_finden "$beobachter"
FENSTER=$HAUPT
read -r F OX OY < <(projektor_massstab "$SB" "$SH")

# The client area "X Y WIDTH HEIGHT", then "voll" when the window manager
# holds the window in full screen, otherwise "normal".
lage() {
    local g z
    g=$(xwininfo -id "$FENSTER" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width/ { b = $NF } /^ *Height/ { h = $NF } END { print x, y, b, h }')
    z=$(xprop -id "$FENSTER" _NET_WM_STATE)
    case "$z" in
    *_NET_WM_STATE_FULLSCREEN*) echo "$g voll" ;;
    *) echo "$g normal" ;;
    esac
}
normal="$(lage)"
[ "${normal##* }" = normal ] || fehler "the window starts as $normal"
voll="0 0 $SB $SH voll"
echo "ordinary window: $normal"

# Waits up to 30 s for the window to rest in one of the two states, each
# whole: the same look for 1.5 s on end. Prints which, or fails.
ruhe_abwarten() {
    local ende=$((SECONDS + 30)) jetzt vorher= seit=$SECONDS
    while :; do
        jetzt=$(lage)
        if [ "$jetzt" != "$vorher" ]; then
            vorher=$jetzt
            seit=$SECONDS
        elif [ $((SECONDS - seit)) -ge 2 ] && { [ "$jetzt" = "$normal" ] || [ "$jetzt" = "$voll" ]; }; then
            echo "${jetzt##* }"
            return 0
        fi
        [ $SECONDS -ge $ende ] && fehler "$1: the window rests as $jetzt, neither $normal nor $voll"
        sleep 0.3
    done
}
# Fails unless the form shows its idle state where it stands in state $2
# (after $1).
form_pruefen() {
    if [ "$2" = voll ]; then
        "$beobachter" --massstab "$F" "$FENSTER+$OX+$OY" 20 "$arbeit" "_ r--" > /dev/null ||
            fehler "$1: full screen, but the form is not scaled by $F in it"
    else
        "$beobachter" "$FENSTER" 20 "$arbeit" "_ r--" > /dev/null ||
            fehler "$1: the ordinary window does not show the form as laid out"
    fi
    rm -f "$arbeit"/*.ppm
}
# After $1: the window rests whole in one state; F11 from there leads back to
# the ordinary window at its place and size.
zurueck_pruefen() {
    local zustand
    zustand=$(ruhe_abwarten "$1")
    form_pruefen "$1" "$zustand"
    if [ "$zustand" = normal ]; then
        xdotool key F11
        [ "$(ruhe_abwarten "$1, then F11")" = voll ] || fehler "$1: F11 from the ordinary window did not give full screen"
        form_pruefen "$1, then F11" voll
    fi
    xdotool key F11
    [ "$(ruhe_abwarten "$1, then F11 back")" = normal ] ||
        fehler "$1: F11 did not give back the ordinary window"
    form_pruefen "$1, then F11 back" normal
    echo "ok   $1: rested as '$zustand', and F11 gives back the ordinary window at ${normal% *}"
}

xdotool windowfocus --sync "$FENSTER"
# Presses 40 ms apart and faster: the window manager is still applying one
# switch when the next comes.
for runde in "9 40" "10 40" "5 15" "2 0" "3 25" "10 60"; do
    read -r anzahl abstand <<< "$runde"
    xdotool key --delay "$abstand" --repeat "$anzahl" F11
    zurueck_pruefen "$anzahl presses of F11 $abstand ms apart"
done
# Held down: the X server repeats a key held for 660 ms, 25 times a second.
for dauer in 1.2 2 0.9; do
    xdotool keydown F11
    sleep "$dauer"
    xdotool keyup F11
    zurueck_pruefen "F11 held for $dauer s"
done
# Held down during a run, and let go before "Halt": the X server's repeats
# wait with the press, and all of them are one press after the run.
for dauer in 1 2 3; do
    leerlauf_abwarten "$beobachter" 30 || fehler "the window is not idle before the run"
    xdotool windowfocus --sync "$FENSTER"
    # Watched up to the last count: the switch may come before the lights
    # back at red are seen in the ordinary window. "Halt" follows 800 ms later.
    lauf_beginnen "gehalten_$dauer" "_ r--" "y -y-" "g -y-" "g --g" "y -yg"
    lauf_begonnen_abwarten "gehalten_$dauer"
    xdotool keydown F11
    sleep "$dauer"
    xdotool keyup F11
    lauf_abwarten "gehalten_$dauer"
    sleep 1
    zustand=$(ruhe_abwarten "F11 held for $dauer s during a run")
    [ "$zustand" = voll ] || fehler "F11 held for $dauer s during a run: the window rests as '$zustand', not in full screen"
    form_pruefen "F11 held for $dauer s during a run" voll
    xdotool key F11
    [ "$(ruhe_abwarten "F11 held for $dauer s during a run, then F11")" = normal ] ||
        fehler "F11 held for $dauer s during a run: F11 did not give back the ordinary window"
    echo "ok   F11 held for $dauer s during a run: one switch after Halt, and F11 gives back the ordinary window"
done
kill -0 "$app_pid" || fehler "the program ended"
