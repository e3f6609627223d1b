#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program on a screen that changes its size (xrandr on Xvfb, as when
# a projector is plugged in), with or without a window manager:
# - in the projector view the window follows its screen to 800x600, the form
#   scaled for it, Start usable; F11 back puts the ordinary window where it
#   fits on the smaller screen;
# - the ordinary window is placed again as at start-up whenever the screen
#   changes: at 640x480, too small for it, it takes the screen and shows the
#   form scaled down to fit, Start usable; at 1600x1200 it is the ordinary
#   window again, the form as laid out.
#
# usage: e2e_bildschirm.sh PROGRAM OUTPUT-FOLDER WATCHER [openbox]
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
beobachter=$(readlink -f "$3")
verwalter=${4:-}

brauche xdotool xwininfo xrandr
xvfb_starten "$ausgabe/xvfb.log" 1600x1200
# Xvfb's one output takes any mode that is added to it.
for modus in 800x600 640x480 1600x1200; do
    xrandr --newmode "m$modus" 0 "${modus%x*}" 0 0 0 "${modus#*x}" 0 0 0
    xrandr --addmode screen "m$modus"
done
[ -z "$verwalter" ] || openbox_starten "$ausgabe/openbox.log"

cd "$arbeit"
# Preparation 2 s, work 4 s with its signal from 2, the display emptied 2 s
# after "Halt", minutes and seconds, silent.
einstellungen_schreiben Einstell.DAT vorb=2 vorb_signal=1 arbeit=4 arbeit_signal=2 faktor=1 anzeige=1 ton=0
QT_LOGGING_RULES="stoppfink.projektor.debug=true" "$programm" > "$ausgabe/stoppfink.log" 2>&1 &
app_pid=$!
hauptfenster_finden "$beobachter"
FENSTER=$HAUPT

# "X Y WIDTH HEIGHT" of the client area, or with -frame of the whole window.
geometrie() {
    xwininfo -id "$FENSTER" "$@" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width/ { b = $NF } /^ *Height/ { h = $NF } END { print x, y, b, h }'
}
bildschirm() {
    xrandr --output screen --mode "m$1"
    SB=${1%x*} SH=${1#*x}
    echo "the screen is now $1"
}
# Waits up to 20 s for the window to show its idle state wholly on the
# screen, the form scaled as the client area's size asks: by 1 from its
# corner where it fits (in the ordinary window), otherwise by the largest
# factor that fits, centred. Sets F, OX, OY and G, the client area. $1 says
# when, $2 is "voll" in the projector view.
ruhig_sichtbar() {
    local ende=$((SECONDS + 20)) x y b h rx ry rb rh
    while :; do
        G=$(geometrie)
        read -r x y b h <<< "$G"
        read -r rx ry rb rh < <(geometrie -frame)
        if [ "${2:-}" != voll ] && [ "$b" -ge 782 ] && [ "$h" -ge 507 ]; then
            F=1 OX=0 OY=0
        else
            read -r F OX OY < <(projektor_massstab "$b" "$h")
        fi
        if [ "$rx" -ge 0 ] && [ "$ry" -ge 0 ] && [ $((rx + rb)) -le "$SB" ] && [ $((ry + rh)) -le "$SH" ] &&
            "$beobachter" --massstab "$F" "$FENSTER+$OX+$OY" 2 "$arbeit" "_ r--" > /dev/null 2>&1; then
            rm -f "$arbeit"/*.ppm
            echo "ok   $1: the window at $G (frame $rx $ry $rb $rh) on the ${SB}x$SH screen, the form scaled by $F"
            return 0
        fi
        [ $SECONDS -ge $ende ] &&
            fehler "$1: the window is at $G (frame $rx $ry $rb $rh) on the ${SB}x$SH screen, not showing the form whole (factor $F)"
        sleep 0.3
    done
}
# A run, Start clicked where it is in the form as shown now.
lauf() {
    read -r x y _ <<< "$G"
    read -r START_X START_Y < <(projektor_start "$F" "$((x + OX))" "$((y + OY))")
    HAUPT="$FENSTER+$OX+$OY"
    beobachter_optionen=(--massstab "$F")
    lauf_beginnen "$1" "${lauf_bis_halt[@]}"
    lauf_abwarten "$1"
    echo "ok   $1: Start clicked at $START_X,$START_Y, the run showed its states in order"
    unset START_X START_Y
    ruhig_sichtbar "$1, after the run" "${2:-}" > /dev/null
}

SB=1600 SH=1200
ruhig_sichtbar "at start"
normal=$G
[ "$F" = 1 ] || fehler "on a 1600x1200 screen the form is scaled by $F"

# 1: the projector view follows its screen.
xdotool windowfocus --sync "$FENSTER"
xdotool key F11
ende=$((SECONDS + 20))
until [ "$(geometrie)" = "0 0 1600 1200" ]; do
    [ $SECONDS -ge $ende ] && fehler "F11: the window is $(geometrie), not the screen"
    sleep 0.2
done
bildschirm 800x600
ende=$((SECONDS + 20))
until [ "$(geometrie)" = "0 0 800 600" ]; do
    [ $SECONDS -ge $ende ] && fehler "the projector view is $(geometrie) on the 800x600 screen"
    sleep 0.2
done
ruhig_sichtbar "projector view, screen 800x600" voll
lauf projektor_800x600 voll
xdotool windowfocus --sync "$FENSTER"
xdotool key F11
ende=$((SECONDS + 20))
while [ "$(geometrie)" = "0 0 800 600" ]; do
    [ $SECONDS -ge $ende ] && fehler "F11 back: the window stays full screen"
    sleep 0.2
done
ruhig_sichtbar "F11 back on the 800x600 screen"
[ "$F" = 1 ] || fehler "the ordinary window on an 800x600 screen is scaled by $F"

# 2: the ordinary window follows its screen, too small for it and large again.
bildschirm 640x480
sleep 1
ruhig_sichtbar "ordinary window, screen 640x480"
awk -v f="$F" 'BEGIN { exit !(f < 1) }' || fehler "at 640x480 the form is not scaled down"
lauf klein_640x480
bildschirm 1600x1200
sleep 1
ruhig_sichtbar "ordinary window, screen 1600x1200 again"
[ "$G" = "$normal" ] || fehler "at 1600x1200 again the window is at $G, not $normal as at start"
kill -0 "$app_pid" || fehler "the program ended"
