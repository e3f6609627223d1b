#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Windows program on a screen of 144 dpi (150 %): the manifest makes it
# aware of the screen's dpi, so Windows does not blur it; it lays the form out
# at 1.5 times its size itself. The client area is the form's size times 1.5,
# the whole window lies on the screen, and a run is seen at that scale.
#
# usage: e2e_windows_dpi.sh BUILD-WINDOWS OUTPUT-FOLDER WINE-PREFIX WATCHER
set -euo pipefail

# shellcheck source=wine_gemeinsam.sh
. "$(dirname "$0")/wine_gemeinsam.sh"
beobachter=$(readlink -f "$1")

windows_programm_brauchen stoppfink.exe
brauche xdotool xwininfo import
xvfb_starten "$ausgabe/xvfb.log" 1280x800
openbox_starten "$ausgabe/openbox.log"
wine_starten
# The desktop's dpi, as the display settings set it.
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f > "$ausgabe/reg.log" 2>&1 ||
    fehler "cannot set the dpi: $(cat "$ausgabe/reg.log")"
wineserver -w

cd "$arbeit"
einstellungen_schreiben Einstell.DAT vorb=3 vorb_signal=1 arbeit=8 arbeit_signal=3 faktor=1 anzeige=1 ton=0
wine "$bau_windows/stoppfink.exe" > "$ausgabe/stoppfink.log" 2>&1 &
app_pid=$!
HAUPT=$(fenster_warten "Stoppfink" 60) || fehler "no window"
eval "$(xwininfo -id "$HAUPT" | awk '/Absolute upper-left X/ { print "X=" $4 } /Absolute upper-left Y/ { print "Y=" $4 } /Width:/ { print "B=" $2 } /Height:/ { print "H=" $2 }')"
import -silent -window "$HAUPT" "$ausgabe/dpi144.png"
[ "$B x $H" = "1173 x 761" ] || fehler "at 144 dpi the client area is $B x $H, not 1173 x 761"
echo "ok   at 144 dpi the form is laid out at 1.5 times its size: $B x $H"
rahmen=$(xprop -root _NET_WORKAREA | awk -F'= ' '{print $2}')
if [ "$X" -lt 0 ] || [ "$Y" -lt 0 ] || [ $((X + B)) -gt 1280 ] || [ $((Y + H)) -gt 800 ]; then
    fehler "the window at $X,$Y ($B x $H) does not lie on the screen (work area $rahmen)"
fi
echo "ok   the window lies wholly on the screen, at $X,$Y"

beobachter_optionen=(--massstab 1.5)
START_X=$((X + 1038)) START_Y=$((Y + 672))
"$beobachter" --massstab 1.5 "$HAUPT" 60 "$arbeit" "_ r--" > /dev/null || fehler "the window never showed its idle state"
rm -f "$arbeit"/*.ppm
lauf_beginnen lauf "${lauf_bis_halt[@]}" "_ r--"
lauf_abwarten lauf
echo "ok   a run at 144 dpi shows its states in order at the scaled places"
