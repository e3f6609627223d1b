#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The network view's pages come back at once after an outage of any length.
# The real program under Xvfb with --netz on a free port of the loopback,
# headless Chromium windows on its page, each with a recorder left in it
# (netz_aufnahme.js). The program is ended and stays away for OUTAGE seconds,
# 60 unless given: long enough that Chromium, which holds back a WebSocket
# that failed again and again for longer with each failure, keeps a page that
# only retries its stream away for seconds more (here, a page retrying every
# second came back 0.2-0.9 s after 20-40 s away, 7.7 s after 60 s). Started
# again on the same port, with another name: judged
# afterwards, each page said it lost the connection within 2 s, kept saying
# so until it was back, and showed the new program's state (its name) within
# 2 s of the program listening again; then its stream carries it.
#
# usage: e2e_netz_zurueck.sh PROGRAM OUTPUT-FOLDER PAGE-DRIVER [OUTAGE [PAGES]]
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
# shellcheck source=e2e_netz_browser.sh
. "$(dirname "$0")/e2e_netz_browser.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
lenker=$(readlink -f "$3")
pause=${4:-60}
seiten=${5:-1}
hier=$(dirname "$(readlink -f "$0")")

brauche curl python3 chromium
xvfb_starten "$ausgabe/xvfb.log"
cd "$arbeit"

# Starts the program with the view's name $2 on the place $3; $1 names its
# output. Prints, once it listens, the time it was first seen to, in ms.
starten() {
    "$programm" --netz "$3" --netz-name "$2" > "$ausgabe/$1.out" 2> "$ausgabe/$1.log" &
    app_pid=$!
    local ende=$((SECONDS + 60))
    # Looked for often: the time it is seen is where the page's two seconds begin.
    until grep -q '^Netzansicht: http://' "$ausgabe/$1.out" 2> /dev/null; do
        kill -0 "$app_pid" 2> /dev/null || fehler "the program ended: $(cat "$ausgabe/$1.log")"
        [ $SECONDS -ge $ende ] && fehler "the program printed no address"
        sleep 0.01
    done
    date +%s%3N
}

starten erst Vorher 127.0.0.1:0 > /dev/null
url=$(grep -m 1 '^Netzansicht: http://' "$ausgabe/erst.out")
url=${url#Netzansicht: }
[[ "$url" =~ ^http://127\.0\.0\.1:([0-9]+)/$ ]] || fehler "the address $url is not the one asked for"
port=${BASH_REMATCH[1]}

profile=()
for i in $(seq "$seiten"); do
    profile+=("$arbeit/chromium$i")
    browser_starten "$arbeit/chromium$i" "$url"
done
for profil in "${profile[@]}"; do
    seite_geladen_warten "$profil" ""
    [ "$(im_browser "$profil" "$(cat "$hier/netz_aufnahme.js")")" = bereit ] ||
        fehler "the recorder could not be left in the page"
    im_browser "$profil" 'aufnahme.warten(z => z.uhr && !z.verloren && z.name === "Vorher", 20000)' > /dev/null ||
        fehler "the page never showed the first program's state"
done
echo "ok   $seiten page(s) show the first program"

for profil in "${profile[@]}"; do
    im_browser "$profil" 'aufnahme.marke("weg")' > /dev/null
done
kill -TERM "$app_pid"
wait "$app_pid" || fehler "the program ended on SIGTERM with status $?"
app_pid=
for profil in "${profile[@]}"; do
    im_browser "$profil" 'aufnahme.warten(z => z.verloren, 10000)' > /dev/null ||
        fehler "a page never said it lost the connection"
done
echo "ok   the program ended; away for $pause s"
sleep "$pause"

da=$(starten zweit Nachher "127.0.0.1:$port")
grep -q "^Netzansicht: $url\$" "$ausgabe/zweit.out" || fehler "started again, the program listens elsewhere"
for i in "${!profile[@]}"; do
    profil=${profile[$i]}
    im_browser "$profil" 'aufnahme.warten(z => z.uhr && !z.verloren && z.name === "Nachher", 60000)' \
        > /dev/null || fehler "a page never came back"
    im_browser "$profil" 'aufnahme.zeilen()' > "$ausgabe/seite$i.txt" || fehler "a page's record could not be fetched"
    beginn=$(im_browser "$profil" 'String(performance.timeOrigin)') || fehler "a page's time origin could not be read"
    python3 "$hier/netz_urteil.py" zurueck "$ausgabe/seite$i.txt" weg "$beginn" "$da" 2000 Nachher
    # Then its stream: a page that only kept asking would not be live.
    strom=
    for _ in $(seq 50); do
        strom=$(im_browser "$profil" 'String(stromLebt && strom.readyState === WebSocket.OPEN)') || strom=
        [ "$strom" = true ] && break
        sleep 0.1
    done
    [ "$strom" = true ] || fehler "a page came back but its stream never brought a message"
done
