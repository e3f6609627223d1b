#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program under Xvfb: Start is clicked, and screenshots taken while
# the run goes on are checked for the lights and the display's colour. The
# screenshots stay in the output folder for a person to look at.
#
# Then quitting: a wrong password leaves the program running, the right one
# ends it. The password setting is the build tree's own; a setting outside the
# build tree is not touched and that part is skipped.
#
# usage: e2e_lauf.sh PROGRAM OUTPUT-FOLDER PASSWORD-SETTING BUILD-TREE
set -euo pipefail

programm=$(readlink -f "$1")
ausgabe=$2
passwort_datei=$3
baum=$(readlink -f "$4")
rm -rf "$ausgabe"
mkdir -p "$ausgabe"
ausgabe=$(readlink -f "$ausgabe")
app_pid=
gesichert=

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"

wiederherstellen() {
    if [ -n "$gesichert" ]; then
        if [ -e "$gesichert" ]; then mv -f "$gesichert" "$passwort_datei"; else rm -f "$passwort_datei"; fi
    fi
}
beim_ende wiederherstellen
beim_ende '[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null'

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
einstellungen_schreiben Einstell.DAT '\x03\x00\x01\x00\x03\x00\x08\x00\x02\x00\x01\x00\x02\x00'
"$programm" > "$ausgabe/stoppfink.log" 2>&1 &
app_pid=$!
hauptfenster_finden

nummer=0
bild=
aufnehmen() {
    nummer=$((nummer + 1))
    bild="$ausgabe/$(printf '%02d' "$nummer")-$1.png"
    import -window root "$bild"
}

# The colour of one pixel of the window, as RRGGBB.
punkt() {
    convert "$bild" -format "%[hex:p{$((X + $1)),$((Y + $2))}]" info: | cut -c1-6
}

# The three lights, top to bottom: r, y, g, or - for gray.
lichter() {
    local ergebnis= farbe
    for y in 76 204 332; do
        farbe=$(punkt 708 "$y")
        case "$farbe" in
        FF0000) ergebnis+=r ;; FFFF00) ergebnis+=y ;; 008000) ergebnis+=g ;; 808080) ergebnis+=- ;; *) ergebnis+="?" ;;
        esac
    done
    echo "$ergebnis"
}

# The display's text colour: the pure colour with the most pixels, or _ when empty.
schrift() {
    local zeilen
    zeilen=$(convert "$bild" -crop "633x373+$((X + 8))+$((Y + 16))" +repage -format %c histogram:info:-)
    local beste=_ meiste=300 anzahl
    for paar in FFFF00:y 008000:g FF0000:r 0000FF:b; do
        anzahl=$(echo "$zeilen" | grep -i "#${paar%%:*} " | awk '{print $1+0}' | head -n 1)
        anzahl=${anzahl:-0}
        if [ "$anzahl" -gt "$meiste" ]; then
            meiste=$anzahl
            beste=${paar##*:}
        fi
    done
    echo "$beste"
}

# Waits until the screen shows the display colour and lights given, for at most $3 seconds.
warten_auf() {
    local name=$1 erwartet=$2 frist=$3 ende=$((SECONDS + $3)) gesehen
    while :; do
        aufnehmen "$name"
        gesehen="$(schrift) $(lichter)"
        [ "$gesehen" = "$erwartet" ] && {
            echo "ok   $name: $gesehen"
            return 0
        }
        [ $SECONDS -ge $ende ] && fehler "$name: expected '$erwartet', the screen shows '$gesehen' ($bild)"
        rm -f "$bild"
        nummer=$((nummer - 1))
        sleep 0.3
    done
}

warten_auf bereit "_ r--" 10
xdotool mousemove $((X + 692)) $((Y + 448)) click 1
warten_auf vorbereitung "y -y-" 5
warten_auf los "g -y-" 5
warten_auf arbeit "g --g" 5
warten_auf signal "y -yg" 10
warten_auf halt "r r--" 5
warten_auf geleert "_ r--" 10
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
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^Einstellungen$" > /dev/null || break
        sleep 0.1
    done
    xdotool search --onlyvisible --name "^Einstellungen$" > /dev/null && fehler "the settings dialog stayed open"
    [ "$(stat -c %s Einstell.DAT)" = 768 ] || fehler "the saved settings file is not 768 bytes"
    [ "$(md5sum < Einstell.DAT)" = "$vorher" ] || fehler "saving unchanged settings changed the file"
    echo "ok   the settings open with the password and save on Enter"

    xdotool mousemove $((X + 96)) $((Y + 444)) click 1
    passwort_tippen falsch passwort-falsch
    sleep 1
    kill -0 "$app_pid" || fehler "a wrong password ended the program"
    xdotool search --onlyvisible --name "Passwort-Eingabe" > /dev/null && fehler "the password dialog stayed open"
    echo "ok   a wrong password leaves the program running"
    xdotool mousemove $((X + 96)) $((Y + 444)) click 1
    passwort_tippen ZollStock passwort-richtig
    for _ in $(seq 50); do
        kill -0 "$app_pid" 2> /dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2> /dev/null && fehler "the right password did not end the program"
    wait "$app_pid" || fehler "the program ended with an error"
    app_pid=
    echo "ok   the right password ends the program"
fi
echo "screenshots in $ausgabe"
