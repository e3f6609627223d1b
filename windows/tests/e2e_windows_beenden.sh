#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Windows program's lock with the real password setting, under Wine,
# Xvfb and openbox: the password set with stoppfink-passwort.exe where the
# installation keeps it; the settings button opens the settings dialog after
# the right password; the quit button with a wrong password leaves the
# program running, with the right one typed in capitals it ends (status 0).
#
# usage: e2e_windows_beenden.sh BUILD-WINDOWS OUTPUT-FOLDER WINE-PREFIX WATCHER MESSENGER
set -euo pipefail

# shellcheck source=wine_gemeinsam.sh
. "$(dirname "$0")/wine_gemeinsam.sh"
beobachter=$(readlink -f "$1")
bote=$(readlink -f "$2")

windows_programm_brauchen stoppfink.exe stoppfink-passwort.exe
brauche xdotool xwininfo import
xvfb_starten "$ausgabe/xvfb.log"
openbox_starten "$ausgabe/openbox.log"
wine_starten
# One server for all the programs of the test: one that is about to end
# when the next program starts can take that program with it (the password
# tool ended so once, with status 1 and no word, in a 13-core run).
wineserver -p

echo "zollstock" | wine "$bau_windows/stoppfink-passwort.exe" > "$ausgabe/passwort.log" 2>&1 ||
    fehler "the password tool failed: $(cat "$ausgabe/passwort.log")"
[ -f "$WINEPREFIX/drive_c/ProgramData/Stoppfink/passwort" ] || fehler "no setting in C:\\ProgramData\\Stoppfink"

cd "$arbeit"
einstellungen_schreiben Einstell.DAT vorb=3 vorb_signal=1 arbeit=5 arbeit_signal=2 faktor=1 anzeige=1 ton=0
wine "$bau_windows/stoppfink.exe" > "$ausgabe/stoppfink.log" 2>&1 &
app_pid=$!
hauptfenster_finden "$beobachter"
client_platz "$HAUPT"

# Clicks the button at $1,$2 of the form, types $3 into the password dialog
# and confirms with Enter; the dialog must close.
mit_passwort() {
    xdotool mousemove $((X + $1)) $((Y + $2)) click 1
    fenster_aktiv "Passwort-Eingabe" > /dev/null
    xdotool type --delay 30 "$3"
    import -silent -window root "$ausgabe/passwort-$3.png"
    xdotool key Return
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^Passwort-Eingabe$" > /dev/null 2>&1 || return 0
        sleep 0.1
    done
    fehler "the password dialog stayed open after Enter"
}

mit_passwort 284 444 zollstock
dialog=$(fenster_warten "^Einstellungen$" 20) || fehler "the right password did not open the settings"
import -silent -window root "$ausgabe/einstellungen.png"
"$bote" schliessen "$dialog"
for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^Einstellungen$" > /dev/null 2>&1 || break
    sleep 0.1
done
echo "ok   the settings button opens the settings after the right password"

mit_passwort 96 444 falsch
sleep 1
kill -0 "$app_pid" 2> /dev/null || fehler "a wrong password ended the program"
echo "ok   a wrong password leaves the program running"

mit_passwort 96 444 ZollStock
for _ in $(seq 200); do
    kill -0 "$app_pid" 2> /dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2> /dev/null && fehler "the right password in capitals did not end the program"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" = 0 ] || fehler "the program ended with status $status"
echo "ok   the right password, typed in capitals, ends the program (status 0)"
