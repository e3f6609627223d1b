#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The two dialogs on a screen of 144 dpi (150 %), as the program shows them:
# aware of the screen's dpi, each lays itself out at 1.5 times its size. The
# settings dialog and the password dialog are shown at 96 dpi and then at 144
# dpi; the client area at 144 is the one at 96 times 1.5, within the pixel
# the frame's rounding may take, and lies wholly on the screen. Screenshots
# of each stay in the output folder.
#
# usage: e2e_windows_dpi_dialoge.sh BUILD-WINDOWS OUTPUT-FOLDER WINE-PREFIX FENSTERBOTE
set -euo pipefail

# shellcheck source=wine_gemeinsam.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine_gemeinsam.sh"
fensterbote=$1

windows_programm_brauchen einstellprobe.exe passwortprobe.exe
brauche xdotool xwininfo import
xvfb_starten "$ausgabe/xvfb.log" 1280x800
openbox_starten "$ausgabe/openbox.log"
wine_starten

cd "$arbeit"
einstellungen_schreiben Einstell.DAT vorb=3 vorb_signal=1 arbeit=8 arbeit_signal=3 faktor=1 anzeige=1 ton=0

# The probe while it runs, ended with the test.
probe_pid=
# shellcheck disable=SC2016 # expanded when the test ends
beim_ende '[ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null'

# The desktop's dpi, as the display settings set it; read by the next program Wine starts.
dpi_setzen() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f > "$ausgabe/reg-$1.log" 2>&1 ||
        fehler "cannot set the dpi: $(cat "$ausgabe/reg-$1.log")"
    wineserver -w
}

# Shows dialog $1 ("$2" its title) with the probe's command line in the rest, reads its
# client area into B and H, keeps a screenshot as $1-$dpi.png and closes it by its close box.
dialog_messen() {
    local name=$1 titel=$2 fenster X Y ende
    shift 2
    wine "$@" > "$ausgabe/$name-$dpi.log" 2>&1 &
    probe_pid=$!
    fenster=$(fenster_warten "^$titel\$" 60) || fehler "$name at $dpi dpi: no window \"$titel\""
    # Laid out before it is shown: the first size the window manager sees is the final one.
    eval "$(xwininfo -id "$fenster" | awk '/Absolute upper-left X/ { print "X=" $4 } /Absolute upper-left Y/ { print "Y=" $4 } /Width:/ { print "B=" $2 } /Height:/ { print "H=" $2 }')"
    import -silent -window "$fenster" "$ausgabe/$name-$dpi.png"
    if [ "$X" -lt 0 ] || [ "$Y" -lt 0 ] || [ $((X + B)) -gt 1280 ] || [ $((Y + H)) -gt 800 ]; then
        fehler "$name at $dpi dpi: the window at $X,$Y ($B x $H) does not lie on the screen"
    fi
    "$fensterbote" schliessen "$fenster" > /dev/null || fehler "$name at $dpi dpi: cannot close it"
    ende=$((SECONDS + 30))
    while kill -0 "$probe_pid" 2> /dev/null; do
        [ $SECONDS -ge $ende ] && fehler "$name at $dpi dpi: the close box did not end it"
        sleep 0.1
    done
    # shellcheck disable=SC2034 # read by the clean-up
    probe_pid=
}

# Each dialog at 96 and 144 dpi; "name B H" per line at each.
for dpi in 96 144; do
    dpi_setzen "$dpi"
    dialog_messen einstellungen Einstellungen "$bau_windows/einstellprobe.exe" 1
    echo "einstellungen $B $H" >> "$ausgabe/groessen-$dpi.txt"
    dialog_messen passwort Passwort-Eingabe "$bau_windows/passwortprobe.exe" "$arbeit/passwort.dat" 1
    echo "passwort $B $H" >> "$ausgabe/groessen-$dpi.txt"
done

# 1.5 times each edge of the layout, each rounded: one pixel from 1.5 times the whole; the
# frame Windows draws at 144 dpi may round the client area by one more.
while read -r name b96 h96 && read -r _ b144 h144 <&3; do
    for achse in "$b96 $b144 Breite" "$h96 $h144 Hoehe"; do
        read -r klein gross wort <<< "$achse"
        soll=$(((klein * 3 + 1) / 2))
        if [ $((gross - soll)) -gt 2 ] || [ $((soll - gross)) -gt 2 ]; then
            fehler "$name: $wort $gross at 144 dpi, $klein at 96: not 1.5 times ($soll)"
        fi
    done
    echo "ok   $name at 144 dpi: $b144 x $h144, at 96 dpi $b96 x $h96"
done < "$ausgabe/groessen-96.txt" 3< "$ausgabe/groessen-144.txt"
