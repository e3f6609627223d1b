#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program under Xvfb: Start is clicked, and a watcher that looks at
# the window many times a second writes down the run's display colours and
# lights, which must come in the run's order. Its pictures of each state and
# the screenshots of the dialogs stay in the output folder for a person to
# look at.
#
# Then quitting: a wrong password leaves the program running, the right one
# ends it. The password setting is the build tree's own; a setting outside the
# build tree is not touched and that part is skipped.
#
# usage: e2e_lauf.sh PROGRAM OUTPUT-FOLDER PASSWORD-SETTING BUILD-TREE WATCHER
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
passwort_datei=$3
baum=$(readlink -f "$4")
beobachter=$(readlink -f "$5")
gesichert=

wiederherstellen() {
    if [ -n "$gesichert" ]; then
        if [ -e "$gesichert" ]; then mv -f "$gesichert" "$passwort_datei"; else rm -f "$passwort_datei"; fi
    fi
}
beim_ende wiederherstellen

brauche xdotool import convert
xvfb_starten "$ausgabe/xvfb.log"

# The test's own password, in place of whatever the build tree had.
passwort_pruefen=
case "$(readlink -m "$passwort_datei")" in
"$baum"/*)
    passwort_pruefen=1
    gesichert="$passwort_datei.e2e-vorher"
    rm -f "$gesichert"
    [ -e "$passwort_datei" ] && cp -p "$passwort_datei" "$gesichert"
    echo "zollstock" | "$(dirname "$programm")/stoppfink-passwort" "$passwort_datei" 2> "$ausgabe/passwort.log" ||
        fehler "cannot set the test password"
    ;;
*) echo "skip: the password setting $passwort_datei lies outside the build tree" ;;
esac

cd "$arbeit"
einstellungen_schreiben Einstell.DAT vorb=3 vorb_signal=1 arbeit=8 arbeit_signal=3 faktor=2 anzeige=1 ton=2
"$programm" > "$ausgabe/stoppfink.log" 2>&1 &
app_pid=$!
hauptfenster_finden "$beobachter"

nummer=0
bild=
aufnehmen() {
    nummer=$((nummer + 1))
    bild="$ausgabe/$(printf '%02d' "$nummer")-$1.png"
    import -window root "$bild"
}

# The run, watched from before the click to the emptied display: every change
# of the display's colour and of the lights, with a picture of each, in
# lauf/. Judged afterwards, so a busy machine cannot make the test miss a
# state: the states the room must see, in this order.
lauf_beginnen lauf "_ r--" "y -y-" "g -y-" "g --g" "g -yg" "y -yg" "r r--" "_ r--"
wait "$beobachter_pid" && gesehen=1 || gesehen=
beobachter_pid=
sed 's/^/seen /' "$ausgabe/lauf.txt"
cat "$ausgabe/lauf.log" >&2
for ppm in "$ausgabe"/lauf/*.ppm; do
    [ -e "$ppm" ] && convert "$ppm" "${ppm%.ppm}.png" && rm -f "$ppm"
done
[ -n "$gesehen" ] || fehler "the run did not show its states in order (pictures in $ausgabe/lauf)"
echo "ok   the run showed preparation, Los, work, signal threshold, Halt and the emptied display in order"
kill -0 "$app_pid" || fehler "the program ended"

# Types into the password dialog once it is up, with the pointer over it.
passwort_tippen() {
    local dialog
    dialog=$(fenster_warten "Passwort-Eingabe" 10) || fehler "no password dialog"
    eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/D_/')"
    xdotool mousemove $((D_X + 60)) $((D_Y + 60))
    # No window manager here: give the dialog the keyboard explicitly.
    xdotool windowfocus --sync "$dialog"
    sleep 0.3
    xdotool type --delay 20 "$1"
    sleep 0.2
    aufnehmen "$2"
    xdotool key Return
}

if [ -n "$passwort_pruefen" ]; then
    # Settings: the password, then the dialog; Enter confirms at once and saves.
    vorher=$(md5sum < Einstell.DAT)
    xdotool mousemove $((X + 284)) $((Y + 444)) click 1
    passwort_tippen zollstock einstellungen-passwort
    dialog=$(fenster_warten "^Einstellungen$" 10) || {
        aufnehmen ohne-einstellungen
        fehler "no settings dialog"
    }
    eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/E_/')"
    xdotool mousemove $((E_X + 200)) $((E_Y + 280))
    xdotool windowfocus --sync "$dialog"
    sleep 0.3
    aufnehmen einstellungen
    xdotool key Return
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^Einstellungen$" > /dev/null || break
        sleep 0.1
    done
    xdotool search --onlyvisible --name "^Einstellungen$" > /dev/null && fehler "the settings dialog stayed open"
    [ "$(stat -c %s Einstell.DAT)" = 768 ] || fehler "the saved settings file is not 768 bytes"
    [ "$(md5sum < Einstell.DAT)" = "$vorher" ] || fehler "saving unchanged settings changed the file"
    echo "ok   the settings open with the password and save on Enter"

    xdotool mousemove $((X + 96)) $((Y + 444)) click 1
    passwort_tippen falsch passwort-falsch
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "Passwort-Eingabe" > /dev/null || break
        sleep 0.1
    done
    xdotool search --onlyvisible --name "Passwort-Eingabe" > /dev/null && fehler "the password dialog stayed open"
    kill -0 "$app_pid" || fehler "a wrong password ended the program"
    echo "ok   a wrong password leaves the program running"
    xdotool mousemove $((X + 96)) $((Y + 444)) click 1
    passwort_tippen ZollStock passwort-richtig
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2> /dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2> /dev/null && fehler "the right password did not end the program"
    wait "$app_pid" || fehler "the program ended with an error"
    app_pid=
    echo "ok   the right password ends the program"
fi
echo "screenshots in $ausgabe"
