#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The Windows program's settings dialog, driven from the keyboard under Wine
# in a working folder named beyond Windows-1252: it shows a settings file's
# values (the fields left alone are saved as shown), Tab walks its fields,
# "Beenden" saves a file byte for byte what the Linux program writes for the
# same values; a value above its limit gives the correction box and is saved
# corrected; a text that is no number gives the standard error box and
# keeps the dialog open; a short file gives the read error at start and is
# saved over whole; Escape and Enter in a field do nothing; the close box
# ends it without saving; the display mode switches which fields are read;
# the defaults button shows the defaults, and "Beenden" saves them; a
# second showing refills the fields and keeps the focus where it was; "Beenden"
# and "Abbrechen" show their pictures.
#
# usage: e2e_windows_einstellungen.sh BUILD-WINDOWS OUTPUT-FOLDER WINE-PREFIX FENSTERBOTE
set -euo pipefail
# shellcheck source=wine_gemeinsam.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine_gemeinsam.sh"

fensterbote=$1
windows_programm_brauchen einstellprobe.exe
brauche xdotool import convert cmp
xvfb_starten "$ausgabe/xvfb.log"
openbox_starten "$ausgabe/openbox.log"
wine_starten

ordner="$arbeit/Übung-€-ş"
mkdir -p "$ordner"
datei="$ordner/Einstell.DAT"

# The probe while it runs, ended with the test.
probe_pid=
# shellcheck disable=SC2016 # expanded when the test ends
beim_ende '[ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null'

# Starts the dialog in the folder, shown $2 times (once without); its exit code lands in
# $arbeit/ergebnis.
probe_starten() {
    rm -f "$arbeit/ergebnis" "$ordner/einstellprobe.txt"
    (
        cd "$ordner"
        rc=0
        wine "$bau_windows/einstellprobe.exe" "${2:-1}" > "$ausgabe/probe-$1.log" 2>&1 || rc=$?
        echo "$rc" > "$arbeit/ergebnis"
    ) &
    probe_pid=$!
}

# Waits for the program's end and checks its exit code.
ergebnis_pruefen() {
    local ende=$((SECONDS + 30))
    until [ -f "$arbeit/ergebnis" ]; do
        [ $SECONDS -ge $ende ] && {
            import -silent -window root "$ausgabe/$1-haengt.png"
            fehler "$1: the dialog did not end"
        }
        sleep 0.1
    done
    # shellcheck disable=SC2034 # read by the clean-up
    probe_pid=
    [ "$(cat "$arbeit/ergebnis")" = "$2" ] || fehler "$1: result $(cat "$arbeit/ergebnis"), expected $2"
}

# Fails unless the window $1 is gone within 30 s.
fenster_weg() {
    local ende=$((SECONDS + 30))
    while xdotool search --onlyvisible --name "^$1\$" > /dev/null 2>&1; do
        [ $SECONDS -ge $ende ] && fehler "window \"$1\" is still there"
        sleep 0.1
    done
}

# Keys for the active window, one at a time, as a person types.
tasten() { xdotool key --delay 40 "$@"; }
tippen() { xdotool type --delay 40 "$1"; }

# The file the Linux program writes for the values $@ (einstellungen_schreiben's fields).
erwartet() {
    einstellungen_schreiben "$arbeit/erwartet.DAT" "$@"
}

datei_pruefen() {
    local fall=$1
    shift
    erwartet "$@"
    cmp "$arbeit/erwartet.DAT" "$datei" || {
        cp "$datei" "$ausgabe/$fall.DAT"
        fehler "$fall: the saved file differs from the Linux program's for $*"
    }
}

# --- 1: minutes and seconds, the fields from the file, some changed by keyboard.
einstellungen_schreiben "$datei" vorb=25 vorb_signal=4 arbeit=90 arbeit_signal=5 faktor=3 anzeige=1 ton=1
probe_starten minuten
dialog=$(fenster_aktiv Einstellungen)
import -silent -window "$dialog" "$ausgabe/dialog.png"
# "Beenden" and "Abbrechen" show their pictures: the disk's blue and the cross's red, which
# neither a button's face nor its caption has, in the button (client pixels at 96 dpi).
for knopf in "Beenden 91x25+328+312 #0030D0" "Abbrechen 91x25+224+312 #E00000"; do
    read -r name platz farbe <<< "$knopf"
    punkte=$(convert "$ausgabe/dialog.png" -crop "$platz" +repage -alpha off -fuzz 10% -fill black \
        +opaque "$farbe" -fill white -opaque "$farbe" -format '%[fx:round(mean*w*h)]' info:)
    [ "$punkte" -ge 20 ] || fehler "\"$name\" shows no picture: $punkte pixels of $farbe in dialog.png"
done
# Focus starts on "Beenden"; then Abbrechen, the two groups, the defaults button and the
# enabled fields: Edit2, Edit3, Edit4, Edit6, Edit7, Edit8. Entering a field selects its text.
tasten Tab Tab Tab Right # sound: from "System-Ton" to "WAV-Datei"
tasten Tab Tab Tab       # Edit3 (preparation seconds; minutes 0 stay as shown)
tippen 40
tasten Return Escape     # nothing in a field
tasten Tab Tab Tab       # Edit7 (Edit4 and the work minutes stay as shown)
tippen 45
tasten Tab
tippen 9 # Edit8
tasten Tab Return # round to "Beenden", pressed
ergebnis_pruefen minuten 1
datei_pruefen minuten vorb=40 vorb_signal=4 arbeit=105 arbeit_signal=9 faktor=3 anzeige=1 ton=2

# --- 2: seconds, no number, then a value above its limit.
einstellungen_schreiben "$datei" vorb=10 vorb_signal=3 arbeit=60 arbeit_signal=3 faktor=2 anzeige=0 ton=0
cp "$datei" "$arbeit/vorher.DAT"
probe_starten korrektur
fenster_aktiv Einstellungen > /dev/null
tasten Tab Tab Tab Tab Tab # Edit1: in seconds mode the minute fields are disabled and skipped
tippen 1x
tasten Tab Tab Tab Tab Return # Edit4, Edit5, Edit8, "Beenden"
fenster_aktiv einstellprobe > /dev/null # the standard error box: the conversion error
tasten Return
fenster_weg einstellprobe
fenster_aktiv Einstellungen > /dev/null
[ ! -f "$arbeit/ergebnis" ] || fehler "the dialog ended on a text that is no number"
cmp -s "$arbeit/vorher.DAT" "$datei" || fehler "a text that is no number saved the file"
tasten Tab Tab Tab Tab Tab
tippen 5000
tasten Tab Tab
tasten minus 1 # Edit5: its low 16 bits, 65535, are cut to 1000
tasten Tab Tab Return
box=$(fenster_aktiv Fehler) # the correction box, before the save
import -silent -window "$box" "$ausgabe/korrektur.png"
cmp -s "$arbeit/vorher.DAT" "$datei" || fehler "saved before the correction box was closed"
tasten Return
ergebnis_pruefen korrektur 1
datei_pruefen korrektur vorb=1000 vorb_signal=3 arbeit=1000 arbeit_signal=3 faktor=2 anzeige=0 ton=0

# --- 3: a file of ten bytes: the read error at start, then the dialog over its five numbers and the
# defaults. Escape does nothing (the Enter after it still finds the dialog), Enter on "Beenden" saves.
head -c 10 "$arbeit/vorher.DAT" > "$datei"
probe_starten kurz
fenster_aktiv einstellprobe > /dev/null # the standard error box: "Stream-Lesefehler."
tasten Return
fenster_aktiv Einstellungen > /dev/null
tasten Escape Return
ergebnis_pruefen kurz 1
datei_pruefen kurz vorb=10 vorb_signal=3 arbeit=60 arbeit_signal=3 faktor=2 anzeige=1 ton=2

# --- 4: the close box ends it as "Abbrechen" does, after changes, and saves nothing.
cp "$datei" "$arbeit/vorher.DAT"
probe_starten schliessen
dialog=$(fenster_aktiv Einstellungen)
tasten Tab Tab Tab Tab Tab
tippen 7
"$fensterbote" schliessen "$dialog" # as the window manager's close box sends it
ergebnis_pruefen schliessen 2
cmp -s "$arbeit/vorher.DAT" "$datei" || fehler "the close box saved the file"

# --- 5: the display mode switched by keyboard enables the seconds fields, which are then read.
einstellungen_schreiben "$datei" vorb=25 vorb_signal=4 arbeit=90 arbeit_signal=5 faktor=3 anzeige=1 ton=1
probe_starten modus
fenster_aktiv Einstellungen > /dev/null
tasten Tab Tab Up # the display group: from "Zeit" to "Zahl"
tasten Tab Tab Tab # the sound group, the defaults button, Edit1 (enabled now)
tippen 300
tasten Tab Tab Tab Tab Return # Edit4, Edit5 (90 as shown), Edit8, "Beenden"
ergebnis_pruefen modus 1
datei_pruefen modus vorb=300 vorb_signal=4 arbeit=90 arbeit_signal=5 faktor=3 anzeige=0 ton=1

# --- 6: "Standard wiederherstellen" shows the defaults, which "Beenden" saves.
probe_starten standard
fenster_aktiv Einstellungen > /dev/null
tasten Tab Tab Tab Tab space # the defaults button
tasten shift+Tab shift+Tab shift+Tab shift+Tab Return # back to "Beenden"
ergebnis_pruefen standard 1
datei_pruefen standard

# --- 7: shown again, the dialog shows the file's values anew (what was typed and cancelled is gone)
# and starts with the field that had the focus when it was closed.
einstellungen_schreiben "$datei" vorb=25 vorb_signal=4 arbeit=90 arbeit_signal=5 faktor=3 anzeige=1 ton=1
probe_starten zweimal 2
dialog=$(fenster_aktiv Einstellungen)
tasten Tab Tab Tab Tab Tab # Edit2
tippen 7
"$fensterbote" schliessen "$dialog"
ende=$((SECONDS + 30))
until grep -qx '1 2' "$ordner/einstellprobe.txt" 2> /dev/null; do
    [ $SECONDS -ge $ende ] && fehler "zweimal: the close box did not end the first showing"
    sleep 0.1
done
dialog=$(fenster_aktiv Einstellungen)
tasten Tab # from Edit2 to Edit3
tippen 40
tasten Tab Tab Tab Tab Tab Return # Edit4, Edit6, Edit7, Edit8, "Beenden"
ergebnis_pruefen zweimal 1
datei_pruefen zweimal vorb=40 vorb_signal=4 arbeit=90 arbeit_signal=5 faktor=3 anzeige=1 ton=1
echo "PASS"
