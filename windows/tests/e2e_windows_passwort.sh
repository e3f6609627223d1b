#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The password dialog of the Windows program under Wine, typed into as a
# person would: passwortprobe shows it over no window, again and again, and
# writes each result; the setting is made by stoppfink-passwort.
#
# usage: e2e_windows_passwort.sh BUILD-WINDOWS OUTPUT-FOLDER WINE-PREFIX FENSTERBOTE
set -euo pipefail
. "$(dirname "$0")/wine_gemeinsam.sh"
fensterbote=$1

windows_programm_brauchen stoppfink-passwort.exe passwortprobe.exe tst_passwortfeld.exe
brauche xdotool xwininfo import convert
[ -x "$fensterbote" ] || fehler "no fensterbote at $fensterbote"
xvfb_starten "$ausgabe/xvfb.log"
openbox_starten "$ausgabe/openbox.log"
wine_starten
# One server for all the programs of the test: one that is about to end
# when the next program starts can take that program with it.
wineserver -p

windows_pfad() { echo "Z:${1//\//\\}"; }
datei="$arbeit/passwort"
windows_datei=$(windows_pfad "$datei")
echo zollstock | wine "$bau_windows/stoppfink-passwort.exe" "$windows_datei" > "$ausgabe/setzen.log" 2>&1 ||
    fehler "cannot set the password: $(cat "$ausgabe/setzen.log")"

# Starts the probe on the setting $1 for $2 showings (over the window
# "Besitzer" with $3 = besitzer); its results go to $ausgabe/$4.txt.
probe_starten() {
    ergebnisdatei="$ausgabe/$4.txt"
    wine "$bau_windows/passwortprobe.exe" "$1" "$2" ${3:+"$3"} > "$ergebnisdatei" 2> "$ausgabe/$4.log" &
    app_pid=$!
    gezeigt=0
}

# Waits until the probe has written $1 results; fails when it ends first.
ergebnisse_abwarten() {
    local ende=$((SECONDS + 30))
    local lebt=1
    until [ "$(grep -c '^ergebnis' "$ergebnisdatei" 2> /dev/null)" -ge "$1" ]; do
        # Looked at once more after its end: it may have written just before.
        [ "$lebt" = 1 ] || fehler "the probe ended after $(tr '\n' ' ' < "$ergebnisdatei")"
        kill -0 "$app_pid" 2> /dev/null || lebt=0
        [ $SECONDS -ge $ende ] && fehler "showing $1 gave no result; the probe wrote: $(tr '\n' ' ' < "$ergebnisdatei")"
        sleep 0.1
    done
}

# Waits for the next showing and makes it active; sets dialog, and X, Y,
# WIDTH, HEIGHT to its client area.
naechste_zeigung() {
    gezeigt=$((gezeigt + 1))
    dialog=$(fenster_warten "^Passwort-Eingabe$" 60) || fehler "showing $gezeigt: no password dialog"
    aktivieren "$dialog" 10 || fehler "showing $gezeigt: the dialog does not become active"
    client_platz "$dialog"
}

# Types $1 ("-" for nothing) into the showing, ends it with $2 (OK, the
# button; schliessen, the close box; or keys, comma-separated) and fails
# unless the probe gives $3.
eingeben() {
    local text=$1 aktion=$2 soll=$3 taste ist
    [ "$text" = - ] || xdotool type --delay 30 "$text"
    case $aktion in
    OK)
        # The button, at 216,88 and 129 x 25 in the client area.
        xdotool mousemove $((X + 280)) $((Y + 100)) click 1
        ;;
    schliessen) "$fensterbote" schliessen "$dialog" ;;
    *)
        for taste in ${aktion//,/ }; do
            xdotool key "$taste"
            if [ "$taste" = Escape ]; then
                sleep 0.5
                [ "$(grep -c '^ergebnis' "$ergebnisdatei")" -lt "$gezeigt" ] ||
                    fehler "showing $gezeigt: Escape ended the dialog"
                xdotool search --onlyvisible --name "^Passwort-Eingabe$" > /dev/null ||
                    fehler "showing $gezeigt: Escape hid the dialog"
            fi
        done
        ;;
    esac
    ergebnisse_abwarten "$gezeigt"
    ist=$(grep '^ergebnis' "$ergebnisdatei" | sed -n "${gezeigt}p" | tr -d '\r')
    [ "$ist" = "ergebnis $soll" ] || fehler "showing $gezeigt ('$text', $aktion): $ist, wanted $soll"
    echo "ok   showing $gezeigt: '$text' and $aktion give $soll"
}

# Waits for the probe's end; fails unless it ends with $1.
probe_ende() {
    local status=0
    wait "$app_pid" || status=$?
    app_pid=
    [ "$status" = "$1" ] || fehler "the probe ended with $status, not $1"
}

# The field's characters, which Wine can test only with a display.
wine "$bau_windows/tst_passwortfeld.exe" > "$ausgabe/tst_passwortfeld.log" 2>&1 ||
    fehler "tst_passwortfeld: $(tail -n 20 "$ausgabe/tst_passwortfeld.log")"
echo "ok   tst_passwortfeld: $(grep 'test cases' "$ausgabe/tst_passwortfeld.log")"

cd "$arbeit"

# Over no window: the showings, each with what is done in it and the result.
schritte=(
    "ZollStock OK 1"            # capitals become small letters as they are typed
    "zollstoc Return 2"         # a wrong one
    "zoll schliessen 2"         # the close box, with half the password typed
    "stock Return 2"            # nothing of the last showing is left in the field
    "- Return 2"                # an empty field
    "- alt+F4 2"                # the window manager's close key
    "zollstock Tab,space 1"     # the tab order: the field, then OK
    "zollstock Escape,Return 1" # Escape does nothing; Enter is OK
)
probe_starten "$windows_datei" "${#schritte[@]}" "" ohne
platz_vorher=
for schritt in "${schritte[@]}"; do
    read -r text aktion soll <<< "$schritt"
    naechste_zeigung
    platz="$X,$Y"
    case $gezeigt in
    1)
        # As it first shows, centred on the screen's free area.
        sleep 0.3
        import -silent -window "$dialog" "$ausgabe/passwortdialog.png"
        echo "ok   the dialog shows, ${WIDTH}x${HEIGHT} at $platz ($ausgabe/passwortdialog.png)"
        ;;
    2)
        [ "$platz" = "$platz_vorher" ] || fehler "showing 2 came at $platz, the first at $platz_vorher"
        # Moved by the window manager: the next showings come where it was left.
        xdotool windowmove "$dialog" 100 120
        sleep 0.3
        client_platz "$dialog"
        platz="$X,$Y"
        ;;
    *)
        [ "$platz" = "$platz_vorher" ] || fehler "showing $gezeigt came at $platz, not where it was left ($platz_vorher)"
        ;;
    esac
    platz_vorher=$platz
    eingeben "$text" "$aktion" "$soll"
done
probe_ende 1
echo "ok   the probe ended with the last result"

# Over a window in the main window's place: centred on it, and it waits.
probe_starten "$windows_datei" 2 besitzer besitzer
besitzer=$(fenster_warten "^Besitzer$" 60) || fehler "no window Besitzer"
naechste_zeigung
mitte_dialog="$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
client_platz "$besitzer"
mitte_besitzer="$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
# The two frames differ in their captions only: a few pixels apart at most.
awk -v d="$mitte_dialog" -v b="$mitte_besitzer" 'BEGIN { split(d, p); split(b, q)
    exit !((p[1] - q[1]) ^ 2 <= 16 && (p[2] - q[2]) ^ 2 <= 100) }' ||
    fehler "the dialog's centre $mitte_dialog is not the window's $mitte_besitzer"
echo "ok   over its window it comes centred on it ($mitte_dialog, the window's $mitte_besitzer)"
client_platz "$dialog"
eingeben zollstock Return 1
naechste_zeigung
eingeben - schliessen 2
probe_ende 2

# Without a setting no password is right, and the box says how to mend it.
probe_starten "$(windows_pfad "$arbeit/fehlt/passwort")" 1 "" fehlt
naechste_zeigung
xdotool type --delay 30 zollstock
xdotool key Return
box=$(fenster_warten "^Fehler$" 30) || fehler "no error box without a setting"
sleep 0.3
import -silent -window "$box" "$ausgabe/fehlerbox.png"
[ "$(grep -c '^ergebnis' "$ergebnisdatei")" = 0 ] || fehler "the dialog ended before its box was closed"
aktivieren "$box" 10 || fehler "the error box does not become active"
xdotool key Return
ergebnisse_abwarten 1
[ "$(tr -d '\r' < "$ergebnisdatei")" = "ergebnis 2" ] || fehler "without a setting: $(cat "$ergebnisdatei")"
probe_ende 2
echo "ok   without a setting: the error box ($ausgabe/fehlerbox.png), then 2"
