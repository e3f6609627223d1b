#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Without --netz nothing of the network view exists: once the window is up the
# program holds no listening TCP socket, IPv4 or IPv6, has no thread of the
# view, and has loaded neither the view's module nor any of its libraries (Qt
# HTTP Server, Qt WebSockets, Qt Network, libqrencode). The same look at a
# program started with --netz finds exactly the one socket it printed, the
# thread and the libraries, so the look itself can see them: on one address of
# the loopback (IPv4) and on every address (IPv6, which takes IPv4 as well).
#
# usage: e2e_netz_aus.sh PROGRAM OUTPUT-FOLDER WATCHER
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
beobachter=$(readlink -f "$3")

brauche xdotool
xvfb_starten "$ausgabe/xvfb.log"
cd "$arbeit"
einstellungen_schreiben Einstell.DAT

# Starts the program with the arguments after $1, which names its output, and
# waits for its window at rest.
starten() {
    local name=$1
    shift
    "$programm" "$@" > "$ausgabe/$name.out" 2> "$ausgabe/$name.log" &
    app_pid=$!
    hauptfenster_finden "$beobachter"
}

# The libraries of the view that the process $1 has loaded, a line each.
geladen() {
    awk '{ print $6 }' /proc/"$1"/maps | grep -E '/(netzansicht\.so|libQt6(HttpServer|WebSockets|Network)\.so|libqrencode\.so)' |
        sort -u || true
}

# Ends the program with SIGTERM, as a shutdown does: status 0.
beenden() {
    kill -TERM "$app_pid"
    wait "$app_pid" || fehler "the program ended on SIGTERM with status $?"
    app_pid=
}

starten aus
lauschend=$(lauschende_sockets "$app_pid")
faeden "$app_pid" > "$ausgabe/aus-faeden.txt"
[ -z "$lauschend" ] || fehler "without --netz the program listens: $lauschend"
grep -qx Netzansicht "$ausgabe/aus-faeden.txt" && fehler "without --netz the program has the view's thread"
[ -s "$ausgabe/aus.out" ] && fehler "without --netz the program printed: $(cat "$ausgabe/aus.out")"
bibliotheken=$(geladen "$app_pid")
[ -z "$bibliotheken" ] || fehler "without --netz the program loaded: ${bibliotheken//$'\n'/ }"
echo "ok   without --netz: no listening socket, no thread of the view ($(wc -l < "$ausgabe/aus-faeden.txt") threads), none of its libraries"
beenden

# The look sees the view where it is on: exactly the socket printed, and its thread.
# $1: the option, $2: the socket as lauschende_sockets prints it, a pattern
# (extended regular expression) with PORT for the port.
pruefen() {
    local url port
    starten mit --netz "$1"
    url=$(netz_adresse_warten "$app_pid" "$ausgabe/mit.out" 10) || fehler "--netz $1: the program printed no address"
    port=${url##*:}
    port=${port%/}
    lauschend=$(lauschende_sockets "$app_pid")
    [[ "$lauschend" =~ ^(${2//PORT/$port})$ ]] ||
        fehler "--netz $1: listening on \"$lauschend\", not just \"${2//PORT/$port}\""
    # Read whole before grep looks: grep -q stops reading at its match.
    faeden "$app_pid" > "$ausgabe/mit-faeden.txt"
    grep -qx Netzansicht "$ausgabe/mit-faeden.txt" || fehler "--netz $1: the program has no thread of the view"
    bibliotheken=$(geladen "$app_pid")
    [ "$(echo "$bibliotheken" | wc -l)" = 5 ] || fehler "--netz $1: the view's libraries loaded: ${bibliotheken//$'\n'/ }"
    echo "ok   --netz $1: the look finds the one socket, $lauschend, the view's thread and its libraries"
    beenden
}
pruefen 127.0.0.1:0 "tcp 0100007F PORT"
# Every address: one IPv6 socket that takes IPv4 too, or an IPv4 one where the
# machine has no IPv6.
pruefen 0 "tcp6 0{32} PORT|tcp 00000000 PORT"
