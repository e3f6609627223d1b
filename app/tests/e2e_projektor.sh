#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The projector view of the real program on Xvfb, with or without a window
# manager: F11 makes the window cover the screen (the window manager's own
# full screen, where there is one) with the form scaled by the
# largest factor that fits (lights still round, digits as much larger); a run
# in it shows the same colours and lights in the same order as in the ordinary
# window; F11 again gives back the ordinary window, pixel for pixel as before.
#
# usage: e2e_projektor.sh PROGRAM OUTPUT-FOLDER WATCHER [openbox]
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
beobachter=$(readlink -f "$3")
verwalter=${4:-}

brauche xdotool xwininfo import convert compare
xvfb_starten "$ausgabe/xvfb.log"
read -r SB SH < <(xdpyinfo | awk '/dimensions:/ { split($2, m, "x"); print m[1], m[2] }')
[ -z "$verwalter" ] || openbox_starten "$ausgabe/openbox.log"

cd "$arbeit"
# Preparation 2 s, work 4 s with its signal from 2, the display emptied 2 s
# after "Halt", minutes and seconds, silent.
einstellungen_schreiben Einstell.DAT vorb=2 vorb_signal=1 arbeit=4 arbeit_signal=2 faktor=1 anzeige=1 ton=0
"$programm" > "$ausgabe/stoppfink.log" 2>&1 &
app_pid=$!
hauptfenster_finden "$beobachter"
FENSTER=$HAUPT

# The geometry of the window's client area: "X Y WIDTH HEIGHT".
geometrie() {
    xwininfo -id "$FENSTER" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width/ { b = $NF } /^ *Height/ { h = $NF } END { print x, y, b, h }'
}
# Waits up to 10 s for the client area to become $1.
geometrie_abwarten() {
    local ende=$((SECONDS + 10))
    until [ "$(geometrie)" = "$1" ]; do
        [ $SECONDS -ge $ende ] && return 1
        sleep 0.1
    done
}
# The watcher's states from the run's first, in the order seen, that lasted
# 300 ms or more: a step lasts 800 ms at the shortest, while a light and the
# display repainted one after the other are caught in between for a few ms.
zustaende() {
    awk '{ zeit[NR] = $1; $1 = ""; sub(/^ /, ""); zustand[NR] = $0 }
        END { for (i = 2; i <= NR; i++) if (i == NR || zeit[i + 1] - zeit[i] >= 300) print zustand[i] }' "$1" | uniq
}

# 1: a run in the ordinary window, as the reference.
lauf_beginnen normal "${lauf_bis_halt[@]}"
lauf_abwarten normal
leerlauf_abwarten "$beobachter" 30 || fehler "the display was not emptied after the run"
# The pointer off the window, which shows where it hovers.
xdotool mousemove 2 2
xdotool windowfocus --sync "$FENSTER"
sleep 0.5
normal=$(geometrie)
import -window "$FENSTER" "$ausgabe/vorher.png"

# 2: F11, and the window covers the screen.
xdotool key F11
geometrie_abwarten "0 0 $SB $SH" || fehler "after F11 the window is $(geometrie), not the screen's 0 0 $SB $SH"
echo "ok   F11: the window covers the ${SB}x${SH} screen"
if [ -n "$verwalter" ]; then
    # The window manager's own full screen, and it stays so: no title bar
    # above the screen, nothing of the desktop's over the window.
    for _ in $(seq 15); do
        echo "$(geometrie) $(xprop -id "$FENSTER" _NET_WM_STATE)"
        sleep 0.1
    done > "$ausgabe/vollbild.txt"
    grep -v "^0 0 $SB $SH .*_NET_WM_STATE_FULLSCREEN" "$ausgabe/vollbild.txt" | head -n 1 | grep . &&
        fehler "the window manager does not hold the window in full screen"
    echo "ok   F11: the window manager holds the window in full screen"
fi
read -r F OX OY < <(projektor_massstab "$SB" "$SH")
HAUPT="$FENSTER+$OX+$OY"
beobachter_optionen=(--massstab "$F")
# Waits up to $1 s for the idle state in the projector view.
leer_voll() {
    "$beobachter" --massstab "$F" "$HAUPT" "$1" "$arbeit" "_ r--" > /dev/null || return 1
    rm -f "$arbeit"/*.ppm
}
leer_voll 30 || fehler "the projector view never showed the idle state"
import -window "$FENSTER" "$ausgabe/voll.png"
licht_rund_pruefen "$ausgabe/voll.png" "$F"

# 3: the same run in the projector view.
read -r START_X START_Y < <(projektor_start "$F" "$OX" "$OY")
lauf_beginnen voll "${lauf_bis_halt[@]}"
lauf_abwarten voll
unset START_X START_Y
zustaende "$ausgabe/normal.txt" > "$ausgabe/normal.zustaende"
zustaende "$ausgabe/voll.txt" > "$ausgabe/voll.zustaende"
cmp -s "$ausgabe/normal.zustaende" "$ausgabe/voll.zustaende" ||
    fehler "the runs differ: ordinary $(tr '\n' ',' < "$ausgabe/normal.zustaende"), projector $(tr '\n' ',' < "$ausgabe/voll.zustaende")"
echo "ok   the run in the projector view showed the ordinary run's $(wc -l < "$ausgabe/voll.zustaende") states in order"
# The first count, yellow "0:02", as much larger as the form.
bild_normal=$(find "$ausgabe/normal" -name '*-y_-y-.ppm' | sort | head -n 1)
bild_voll=$(find "$ausgabe/voll" -name '*-y_-y-.ppm' | sort | head -n 1)
[ -n "$bild_normal" ] && [ -n "$bild_voll" ] || fehler "no picture of the first count"
read -r _ hn < <(ausmass "$bild_normal" '#FFFF00')
read -r _ hv < <(ausmass "$bild_voll" '#FFFF00')
awk -v n="$hn" -v v="$hv" -v f="$F" 'BEGIN { exit !(n > 100 && v >= n * f * 0.97 && v <= n * f * 1.03) }' ||
    fehler "the digits are $hv px high in the projector view, $hn px in the window: not $F times"
echo "ok   the digits are $hv px high in the projector view, $hn px in the window"

# 4: F11 back: the ordinary window as it was.
leer_voll 30 || fehler "the display was not emptied after the second run"
HAUPT=$FENSTER
xdotool windowfocus --sync "$FENSTER"
xdotool key F11
geometrie_abwarten "$normal" || fehler "after F11 again the window is $(geometrie), not $normal"
xdotool mousemove 2 2
xdotool windowfocus --sync "$FENSTER"
sleep 0.5
import -window "$FENSTER" "$ausgabe/nachher.png"
anders=$(compare -metric AE "$ausgabe/vorher.png" "$ausgabe/nachher.png" "$ausgabe/unterschied.png" 2>&1) || true
[ "$anders" = 0 ] || fehler "the ordinary window differs in $anders pixels from before (unterschied.png)"
echo "ok   F11 again: the ordinary window at $normal, pixel for pixel as before"
