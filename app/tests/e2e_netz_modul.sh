#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Where the program takes the network view's module from: only from the
# library folder that belongs to its own file (here a copy of the program in
# a tree of the test's own), never from the working directory. Without a
# usable module there, --netz gives the German error box and a line on
# standard error that names the file, and the clock runs on without the view;
# with the module in its place, the view starts from it.
#
# usage: e2e_netz_modul.sh PROGRAM OUTPUT-FOLDER WATCHER MODULE MODULE-FOLDER-FROM-BIN
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
beobachter=$(readlink -f "$3")
modul=$(readlink -f "$4")
von_bin=$5

brauche xdotool
xvfb_starten "$ausgabe/xvfb.log"
einstellungen_schreiben "$arbeit/Einstell.DAT"

# Ends the program with SIGTERM, as a shutdown does: status 0.
beenden() {
    kill -TERM "$app_pid"
    wait "$app_pid" || fehler "the program ended on SIGTERM with status $?"
    app_pid=
}

# name | what lies where the copy looks for its module | expected on standard error
faelle=(
    "fehlt|-|Ihr Modul .*netzansicht.so fehlt"
    "kaputt|kaputt|Ihr Modul .*netzansicht.so lässt sich nicht laden"
    "fremd|fremd|Ihr Modul .*netzansicht.so passt nicht zu diesem Programm"
    "da|modul|"
)
for fall in "${faelle[@]}"; do
    IFS='|' read -r name inhalt erwartet <<< "$fall"
    baum="$arbeit/$name"
    mkdir -p "$baum/bin" "$baum/arbeit"
    cp "$programm" "$baum/bin/stoppfink"
    ordner=$(readlink -m "$baum/bin/$von_bin")
    mkdir -p "$ordner"
    case "$inhalt" in
    kaputt) echo "kein Modul" > "$ordner/netzansicht.so" ;;
    # A shared library, but not the view's: one of the C library's own.
    fremd) cp "$(ldd "$programm" | awk '$1 ~ /^libm\.so/ { print $3 }')" "$ordner/netzansicht.so" ;;
    modul) cp "$modul" "$ordner/netzansicht.so" ;;
    esac
    # The working folder holds the real module, under its name and where a
    # folder-relative search would look: it must not be taken from there.
    cp "$arbeit/Einstell.DAT" "$baum/arbeit/"
    cp "$modul" "$baum/arbeit/netzansicht.so"
    mkdir -p "$baum/arbeit/$(basename "$ordner")"
    cp "$modul" "$baum/arbeit/$(basename "$ordner")/netzansicht.so"
    cd "$baum/arbeit"
    "$baum/bin/stoppfink" --netz 127.0.0.1:0 > "$ausgabe/$name.out" 2> "$ausgabe/$name.log" &
    app_pid=$!
    if [ -z "$erwartet" ]; then
        netz_adresse_warten "$app_pid" "$ausgabe/$name.out" 30 > /dev/null ||
            fehler "$name: the module in its place did not start the view: $(cat "$ausgabe/$name.log")"
        grep -q " $ordner/netzansicht.so\$" /proc/"$app_pid"/maps ||
            fehler "$name: the module was not taken from $ordner"
        hauptfenster_finden "$beobachter"
        echo "ok   $name: the module beside the program's own file starts the view"
    else
        box=$(fenster_warten "^Fehler$" 60) || fehler "$name: no error box: $(cat "$ausgabe/$name.log")"
        grep -qE "^stoppfink: Netzansicht: $erwartet" "$ausgabe/$name.log" ||
            fehler "$name: standard error says: $(cat "$ausgabe/$name.log")"
        xdotool windowfocus --sync "$box"
        sleep 0.3
        xdotool key Return
        hauptfenster_finden "$beobachter"
        grep -q 'netzansicht\.so' /proc/"$app_pid"/maps && fehler "$name: a module was loaded nonetheless"
        [ -s "$ausgabe/$name.out" ] && fehler "$name: the program printed: $(cat "$ausgabe/$name.out")"
        echo "ok   $name: the box, \"$(grep -m 1 '^stoppfink: Netzansicht:' "$ausgabe/$name.log")\", then the clock without the view"
    fi
    beenden
done
