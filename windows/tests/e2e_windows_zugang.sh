#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# What a screen reader learns of the Windows program's main window, as
# Windows' standard accessible objects give it: the display and the warning
# field are named "Anzeige" and "Warnung" as the Linux program names them
# (the warning field hidden until it warns), and the credit line by its text;
# the labels that name the fields stay hidden. zugangprobe lists the controls.
#
# usage: e2e_windows_zugang.sh BUILD-WINDOWS OUTPUT-FOLDER WINE-PREFIX
set -euo pipefail

# shellcheck source=wine_gemeinsam.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine_gemeinsam.sh"

windows_programm_brauchen stoppfink.exe zugangprobe.exe
brauche xdotool
xvfb_starten "$ausgabe/xvfb.log"
openbox_starten "$ausgabe/openbox.log"
wine_starten

cd "$arbeit"
einstellungen_schreiben Einstell.DAT vorb=3 vorb_signal=1 arbeit=8 arbeit_signal=3 faktor=1 anzeige=1 ton=0
wine "$bau_windows/stoppfink.exe" > "$ausgabe/stoppfink.log" 2>&1 &
fenster_warten "Stoppfink" 60 > /dev/null || fehler "no window"
wine "$bau_windows/zugangprobe.exe" > "$ausgabe/zugang.txt" 2> "$ausgabe/zugang.log" ||
    fehler "zugangprobe found no main window: $(cat "$ausgabe/zugang.log")"

tab=$'\t'
gelernt=$(tr '\t\n' ': ' < "$ausgabe/zugang.txt")
for erwartet in "Edit${tab}Anzeige${tab}sichtbar" "Edit${tab}Warnung${tab}verborgen" \
    "Static${tab}Stoppfink – Anleitung${tab}sichtbar" "Static${tab}Anzeige${tab}verborgen" \
    "Static${tab}Warnung${tab}verborgen"; do
    grep -qxF "$erwartet" "$ausgabe/zugang.txt" ||
        fehler "no control \"${erwartet//$tab/: }\"; a screen reader learns: $gelernt"
    echo "ok   ${erwartet//$tab/: }"
done
# A label that showed would draw over the form.
if grep -E "^Static${tab}(Anzeige|Warnung)${tab}sichtbar" "$ausgabe/zugang.txt"; then
    fehler "a naming label shows; a screen reader learns: $gelernt"
fi
