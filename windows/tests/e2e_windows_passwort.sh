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

windows_programm_brauchen stoppfink-passwort.exe passwortprobe.exe
brauche xdotool xwininfo import convert
[ -x "$fensterbote" ] || fehler "no fensterbote at $fensterbote"
xvfb_starten "$ausgabe/xvfb.log"
openbox_starten "$ausgabe/openbox.log"
wine_starten

datei="$arbeit/passwort"
windows_datei="Z:${datei//\//\\}"
echo zollstock | wine "$bau_windows/stoppfink-passwort.exe" "$windows_datei" > "$ausgabe/setzen.log" 2>&1 ||
    fehler "cannot set the password: $(cat "$ausgabe/setzen.log")"

# The showings, each with what is done in it and the result it must give.
schritte=(
    "ZollStock OK 1"       # capitals become small letters as they are typed
    "zollstoc Return 2"     # a wrong one
    "zoll schliessen 2"    # the close box, with half the password typed
    "stock Return 2"        # nothing of the last showing is left in the field
    "- Return 2"            # an empty field
    "- alt+F4 2"           # the window manager's close key
    "zollstock Escape,Return 1" # Escape does nothing; Enter is OK
)
cd "$arbeit"
wine "$bau_windows/passwortprobe.exe" "$windows_datei" "${#schritte[@]}" > "$ausgabe/probe.txt" 2> "$ausgabe/probe.log" &
app_pid=$!

# Waits until the probe has written $1 results; fails when it ends first.
ergebnisse_abwarten() {
    local ende=$((SECONDS + 60))
    until [ "$(grep -c '^ergebnis' "$ausgabe/probe.txt" 2> /dev/null)" -ge "$1" ]; do
        kill -0 "$app_pid" 2> /dev/null || fehler "the probe ended after $(cat "$ausgabe/probe.txt" | tr '\n' ' ')"
        [ $SECONDS -ge $ende ] && fehler "showing $1 gave no result; the probe wrote: $(tr '\n' ' ' < "$ausgabe/probe.txt")"
        sleep 0.1
    done
}

# Sets X, Y, WIDTH and HEIGHT to the client area of window $1 on the screen.
# Not xdotool's geometry: it counts part of openbox's frame in.
platz_lesen() {
    local info
    info=$(xwininfo -id "$1")
    X=$(awk '/Absolute upper-left X:/ { print $4 }' <<< "$info")
    Y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<< "$info")
    WIDTH=$(awk '/Width:/ { print $2 }' <<< "$info")
    HEIGHT=$(awk '/Height:/ { print $2 }' <<< "$info")
}

platz_vorher=
n=0
for schritt in "${schritte[@]}"; do
    read -r text aktion soll <<< "$schritt"
    n=$((n + 1))
    dialog=$(fenster_warten "^Passwort-Eingabe$" 60) || fehler "showing $n: no password dialog"
    aktivieren "$dialog" 10 || fehler "showing $n: the dialog does not become active"
    platz_lesen "$dialog"
    platz="$X,$Y"
    case $n in
    1)
        # As it first shows, centred on the screen (it has no owner here).
        sleep 0.3
        import -silent -window "$dialog" "$ausgabe/passwortdialog.png"
        echo "ok   the dialog shows, ${WIDTH}x${HEIGHT} at $platz ($ausgabe/passwortdialog.png)"
        ;;
    2)
        [ "$platz" = "$platz_vorher" ] || fehler "showing 2 came at $platz, the first at $platz_vorher"
        # Moved by the window manager: the next showings come where it was left.
        xdotool windowmove "$dialog" 100 120
        sleep 0.3
        platz_lesen "$dialog"
        platz="$X,$Y"
        ;;
    *)
        [ "$platz" = "$platz_vorher" ] || fehler "showing $n came at $platz, not where it was left ($platz_vorher)"
        ;;
    esac
    platz_vorher=$platz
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
                [ "$(grep -c '^ergebnis' "$ausgabe/probe.txt")" -lt "$n" ] || fehler "showing $n: Escape ended the dialog"
                xdotool search --onlyvisible --name "^Passwort-Eingabe$" > /dev/null ||
                    fehler "showing $n: Escape hid the dialog"
            fi
        done
        ;;
    esac
    ergebnisse_abwarten "$n"
    ist=$(grep '^ergebnis' "$ausgabe/probe.txt" | sed -n "${n}p" | tr -d '\r')
    [ "$ist" = "ergebnis $soll" ] || fehler "showing $n ($schritt): $ist, wanted $soll"
    echo "ok   showing $n: '$text' and $aktion give $soll"
done
wait "$app_pid" || status=$?
app_pid=
[ "${status:-0}" = "$(echo "${schritte[-1]}" | awk '{print $3}')" ] ||
    fehler "the probe ended with ${status:-0}"
echo "ok   the probe ended with the last result"
