#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program under Xvfb, ended by SIGTERM, SIGINT or SIGHUP while a box
# of its start-up is open, before the main window is shown: the read error of
# a settings file of 10 bytes ("Stream-Lesefehler."), and the network view's
# box when its port is taken. Each signal ends the program as logging off
# does, with exit status 0, and the main window never comes.
#
# usage: e2e_beenden_start.sh PROGRAM OUTPUT-FOLDER
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
halter_pid=
beim_ende '[ -n "$halter_pid" ] && kill "$halter_pid" 2>/dev/null'

brauche xdotool xprop python3
xvfb_starten "$ausgabe/xvfb.log"

# Another program holds a port of the loopback: it prints it, then listens.
python3 -c '
import socket, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen()
print(s.getsockname()[1], flush=True)
time.sleep(600)' > "$arbeit/halter" &
halter_pid=$!
for _ in $(seq 100); do
    [ -s "$arbeit/halter" ] && break
    sleep 0.1
done
port=$(head -n 1 "$arbeit/halter")
[[ "$port" =~ ^[0-9]+$ ]] || fehler "the other listener did not start"

# Prints the id of the visible dialog window named $1 (a window of type
# dialog: the main window is named "Stoppfink" too), waiting up to $2 s.
box_warten() {
    local ende=$((SECONDS + $2)) fenster
    while :; do
        for fenster in $(xdotool search --onlyvisible --name "$1" 2> /dev/null); do
            if xprop -id "$fenster" _NET_WM_WINDOW_TYPE 2> /dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then
                echo "$fenster"
                return 0
            fi
        done
        kill -0 "$app_pid" 2> /dev/null || return 1
        [ $SECONDS -ge $ende ] && return 1
        sleep 0.2
    done
}

# Waits up to $1 seconds for the program to end and sets `status` to its exit status.
ende_abwarten() {
    local ende=$((SECONDS + $1))
    while kill -0 "$app_pid" 2> /dev/null; do
        [ $SECONDS -ge $ende ] && return 1
        sleep 0.1
    done
    status=0
    wait "$app_pid" || status=$?
    app_pid=
}

# name | signal | the box's caption | settings file | options
faelle=(
    "lesefehler_term|TERM|^Stoppfink$|10|"
    "lesefehler_int|INT|^Stoppfink$|10|"
    "lesefehler_hup|HUP|^Stoppfink$|10|"
    "netz_term|TERM|^Fehler$|-|--netz 127.0.0.1:$port"
    "netz_int|INT|^Fehler$|-|--netz 127.0.0.1:$port"
    "netz_hup|HUP|^Fehler$|-|--netz 127.0.0.1:$port"
)
for fall in "${faelle[@]}"; do
    IFS='|' read -r name signal titel datei optionen <<< "$fall"
    mkdir "$arbeit/$name"
    cd "$arbeit/$name"
    [ "$datei" = - ] || head -c "$datei" /dev/zero > Einstell.DAT
    # shellcheck disable=SC2086 # the options are words
    "$programm" $optionen > "$ausgabe/$name.out" 2> "$ausgabe/$name.log" &
    app_pid=$!
    box=$(box_warten "$titel" 60) || fehler "$name: no box \"$titel\": $(cat "$ausgabe/$name.log")"
    kill -"$signal" "$app_pid"
    ende_abwarten 30 || fehler "$name: SIG$signal at the box did not end the program"
    [ "$status" = 0 ] || fehler "$name: SIG$signal at the box: exit status $status, wanted 0"
    grep -q '^Netzansicht:' "$ausgabe/$name.out" && fehler "$name: the view started: $(cat "$ausgabe/$name.out")"
    echo "ok   $name: SIG$signal while the box $box is open ends the program, exit status 0"
done
