#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# A dialog left where the screen no longer reaches. On a bare X server (no
# window manager) of 1280x800 the password dialog is moved to the lower right,
# wholly on the screen, and closed: it comes back there. The screen then
# shrinks to 1024x768, as when a smaller monitor takes over, and the next
# showing is wholly on it again, centred on the main window as at first.
#
# usage: e2e_dialogplatz.sh PROGRAM OUTPUT-FOLDER WATCHER WINDOW-MESSENGER
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
beobachter=$(readlink -f "$3")
bote=$(readlink -f "$4")

brauche xdotool xrandr
xvfb_starten "$ausgabe/xvfb.log"
cd "$arbeit"
"$programm" > "$ausgabe/stoppfink.log" 2>&1 &
app_pid=$!
hauptfenster_finden "$beobachter"

# The password dialog through the quit button; sets DIALOG and its place D_X, D_Y, D_WIDTH, D_HEIGHT.
dialog_oeffnen() {
    xdotool mousemove $((X + 96)) $((Y + 444)) click 1
    DIALOG=$(fenster_warten "Passwort-Eingabe" 10) || fehler "$1: no password dialog"
    eval "$(xdotool getwindowgeometry --shell "$DIALOG" | sed 's/^/D_/')"
    echo "$1: the dialog at $D_X,$D_Y, $D_WIDTH x $D_HEIGHT"
}

# Closes it as a close box would: no password is checked, the program goes
# on. A request that comes just after the dialog is mapped can be lost, so it
# is sent again each second until the dialog has gone.
dialog_schliessen() {
    for i in $(seq 300); do
        if [ $((i % 10)) = 1 ]; then
            "$bote" schliessen "$DIALOG" || fehler "the close request was not sent"
        fi
        xdotool search --onlyvisible --name "Passwort-Eingabe" > /dev/null 2>&1 || return 0
        sleep 0.1
    done
    fehler "the password dialog did not close within 30 s"
}

dialog_oeffnen "first showing"
mitte_x=$D_X mitte_y=$D_Y
# 880,600 is wholly on 1280x800 and beyond 1024x768.
xdotool windowmove "$DIALOG" 880 600
for _ in $(seq 50); do
    eval "$(xdotool getwindowgeometry --shell "$DIALOG" | sed 's/^/D_/')"
    [ "$D_X,$D_Y" = "880,600" ] && break
    sleep 0.1
done
[ "$D_X,$D_Y" = "880,600" ] || fehler "the dialog was not moved: $D_X,$D_Y"
dialog_schliessen
dialog_oeffnen "moved on the screen"
[ "$D_X,$D_Y" = "880,600" ] || fehler "the dialog did not come back where it was left, but at $D_X,$D_Y"
dialog_schliessen

ausgang=$(xrandr | awk '/ connected/ { print $1; exit }')
[ -n "$ausgang" ] || fehler "xrandr names no output: $(xrandr 2>&1)"
xrandr --newmode klein 0 1024 0 0 0 768 0 0 0
xrandr --addmode "$ausgang" klein
xrandr --output "$ausgang" --mode klein
xrandr | grep -q 'current 1024 x 768' || fehler "the screen did not shrink: $(xrandr 2>&1 | head -n 1)"

dialog_oeffnen "after the screen shrank"
[ $((D_X + D_WIDTH)) -le 1024 ] && [ $((D_Y + D_HEIGHT)) -le 768 ] && [ "$D_X" -ge 0 ] && [ "$D_Y" -ge 0 ] ||
    fehler "the dialog is not wholly on the 1024x768 screen"
[ "$D_X,$D_Y" = "$mitte_x,$mitte_y" ] ||
    fehler "the dialog is not centred on the main window as at first ($mitte_x,$mitte_y)"
dialog_schliessen
kill -0 "$app_pid" 2> /dev/null || fehler "the program ended"
echo "PASS"
