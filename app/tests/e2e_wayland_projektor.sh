#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The projector view of the real program as a native Wayland client, under
# Weston (as in e2e_wayland.sh): F11 makes the compositor give the window its
# whole 1024x768 output, with the form scaled by min(1024/782, 768/507) and
# centred, the lights still round; a run in it shows its states in order; F11
# again gives back the ordinary window, of the size it had and pixel for pixel
# as before (where it stands is the compositor's choice).
#
# usage: e2e_wayland_projektor.sh PROGRAM OUTPUT-FOLDER WATCHER QT-PLUGIN-FOLDER
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
beobachter=$(readlink -f "$3")
plugins=$4

brauche weston xdotool import convert compare
qt_wayland_brauchen "$plugins"
xvfb_starten "$ausgabe/xvfb.log"
weston_starten "$ausgabe/weston.log"
SB=1024 SH=768
# The X focus on the output window before the program comes: Weston may take
# its window's keyboard focus away on a later change of the X focus and not
# give it back in time, under load.
xdotool windowfocus --sync "$ausgang"

cd "$arbeit"
# Preparation 2 s, work 4 s with its signal from 2, the display emptied 2 s
# after "Halt", minutes and seconds, silent.
einstellungen_schreiben Einstell.DAT vorb=2 vorb_signal=1 arbeit=4 arbeit_signal=2 faktor=1 anzeige=1 ton=0
# The protocol as the program speaks it, to see the key reach it and what it
# asks of the compositor.
protokoll=$ausgabe/stoppfink.log
env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=stoppfink-test WAYLAND_DEBUG=client \
    "$programm" > "$protokoll" 2>&1 &
app_pid=$!
wayland_form_finden "$app_pid" "$protokoll" || fehler "the window never appeared in the compositor's output"
HAUPT="$ausgang+$OX+$OY"
leerlauf_abwarten "$beobachter" 60 || fehler "the window never showed its idle state"

# The size of the window (its frame included) the program last gave the compositor.
fenstergroesse() {
    sed -n 's/.*-> xdg_surface@[0-9]*\.set_window_geometry(0, 0, \([0-9]*\), \([0-9]*\)).*/\1 \2/p' "$protokoll" |
        tail -n 1
}
# Moves the pointer onto the desktop beside the window with the form at OX,
# OY (frame 3 px, title 30 px), in a corner below the panel: a control under
# it looks different.
zeiger_weg() {
    local ecke x y
    for ecke in "5 760" "1018 760" "5 40" "1018 40"; do
        read -r x y <<< "$ecke"
        if [ "$x" -lt $((OX - 3)) ] || [ "$x" -ge $((OX + 785)) ] || [ "$y" -lt $((OY - 30)) ] ||
            [ "$y" -ge $((OY + 510)) ]; then
            xdotool mousemove "$x" "$y"
            sleep 0.5
            return 0
        fi
    done
    fehler "the window at $OX,$OY leaves no corner of the output free"
}
# The window as the compositor shows it, its frame included: "$1.png".
fenster_bild() {
    import -window "$ausgang" -crop "788x540+$((OX - 3))+$((OY - 30))" +repage "$1.png"
}
# Presses F11 in the program: its window has the compositor's keyboard focus,
# the compositor that of the X server. Fails unless the key reached the program.
f11() {
    local zeilen
    zeilen=$(wc -l < "$protokoll")
    xdotool windowfocus --sync "$ausgang"
    xdotool key F11
    local ende=$((SECONDS + 10))
    until tail -n +$((zeilen + 1)) "$protokoll" | grep -q 'wl_keyboard@[0-9]*\.key([0-9]*, [0-9]*, 87, 0)'; do
        [ $SECONDS -ge $ende ] && fehler "F11 never reached the program; its keyboard: $(grep 'wl_keyboard@[0-9]*\.' "$protokoll" |
            tail -n 6 | tr '\n' ' ')"
        sleep 0.1
    done
    ab_f11=$((zeilen + 1))
}
# Waits up to 10 s for the protocol after the last F11 to match the pattern $1.
nach_f11_abwarten() {
    local ende=$((SECONDS + 10))
    until tail -n +"$ab_f11" "$protokoll" | grep -q -- "$1"; do
        [ $SECONDS -ge $ende ] && return 1
        sleep 0.1
    done
}

zeiger_weg
normal=$(fenstergroesse)
fenster_bild "$ausgabe/vorher"
# The form's background, beside the display at its top left.
hintergrund=$(convert "$ausgabe/vorher.png" -format "%[hex:p{5,32}]" info:)

# 1: F11, and the compositor makes the window its output's size.
f11
nach_f11_abwarten '-> xdg_toplevel@[0-9]*\.set_fullscreen(' || fehler "F11 did not ask for full screen"
nach_f11_abwarten "xdg_toplevel@[0-9]*\.configure($SB, $SH, " || fehler "the compositor never made the window full screen"
read -r F PX PY < <(projektor_massstab "$SB" "$SH")
HAUPT="$ausgang+$PX+$PY"
"$beobachter" --massstab "$F" "$HAUPT" 30 "$arbeit" "_ r--" > /dev/null ||
    fehler "the projector view never showed the idle state"
rm -f "$arbeit"/*.ppm
[ "$(fenstergroesse)" = "$SB $SH" ] || fehler "in the projector view the window is $(fenstergroesse), not $SB $SH"
# The pointer, which Weston draws into its output, on the display: off the
# strips and the lights looked at next.
xdotool mousemove 300 300
sleep 0.5
import -window "$ausgang" "$ausgabe/voll.png"
# Above and below the form only its background: no panel, no desktop, no frame.
for streifen in "${SB}x${PY}+0+0" "${SB}x$((SH - PY - 664))+0+$((PY + 664))"; do
    farben=$(convert "$ausgabe/voll.png" -crop "$streifen" +repage -unique-colors -format '%w %[hex:p{0,0}]' info:)
    [ "$farben" = "1 $hintergrund" ] ||
        fehler "the output at $streifen is not all the form's background $hintergrund: $farben (voll.png)"
done
echo "ok   F11: the window covers Weston's ${SB}x${SH} output, the form scaled by $F from $PX,$PY"
licht_rund_pruefen "$ausgabe/voll.png" "$F"

# 2: a run in the projector view.
X=$PX Y=$PY
read -r START_X START_Y < <(projektor_start "$F" "$PX" "$PY")
beobachter_optionen=(--massstab "$F")
lauf_beginnen voll "${lauf_bis_halt[@]}"
lauf_abwarten voll
unset START_X START_Y
echo "ok   the run in the projector view showed its states in order"
"$beobachter" --massstab "$F" "$HAUPT" 30 "$arbeit" "_ r--" > /dev/null ||
    fehler "the display was not emptied after the run"
rm -f "$arbeit"/*.ppm

# 3: F11 again: the ordinary window, as large as before and looking the same.
xdotool mousemove 5 760
f11
nach_f11_abwarten '-> xdg_toplevel@[0-9]*\.unset_fullscreen(' || fehler "F11 again did not leave full screen"
nach_f11_abwarten 'xdg_toplevel@[0-9]*\.configure(0, 0, ' || fehler "the compositor never let the window go"
# Until the first frame after that configure the form may show as it was
# before it, unscaled in the full-screen window: looked for only after it.
ende=$((SECONDS + 10))
until tail -n +"$ab_f11" "$protokoll" | awk '/xdg_toplevel@[0-9]+\.configure\(0, 0, / { c = 1 }
    c && /-> xdg_surface@[0-9]+\.ack_configure\(/ { a = 1 } a && /-> wl_surface@[0-9]+\.commit\(\)/ { f = 1 }
    END { exit !f }'; do
    [ $SECONDS -ge $ende ] && fehler "no frame after the compositor let the window go"
    sleep 0.1
done
wayland_form_finden "$app_pid" "$protokoll" || fehler "after F11 again the ordinary form never came back"
ende=$((SECONDS + 10))
until [ "$(fenstergroesse)" = "$normal" ]; do
    [ $SECONDS -ge $ende ] && fehler "after F11 again the window is $(fenstergroesse), not $normal as before"
    sleep 0.1
done
HAUPT="$ausgang+$OX+$OY"
leerlauf_abwarten "$beobachter" 30 || fehler "the ordinary window does not show the idle state"
zeiger_weg
fenster_bild "$ausgabe/nachher"
anders=$(compare -metric AE "$ausgabe/vorher.png" "$ausgabe/nachher.png" "$ausgabe/unterschied.png" 2>&1) || true
[ "$anders" = 0 ] || fehler "the ordinary window differs in $anders pixels from before (unterschied.png)"
echo "ok   F11 again: the ordinary window of ${normal/ /x} at $OX,$OY, pixel for pixel as before"
