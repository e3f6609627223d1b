#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The network view of the real program under Xvfb, on a free port of the
# loopback: the page, the state as JSON and a 404 for everything else; then a
# headless Chromium opens the page and a recorder left in it writes down every
# change it shows, while a watcher does the same for the window. Judged
# afterwards: through a run the page showed the window's colours, lights and
# texts in the same order. The program is ended while "Halt" stands: the page
# says so within 2 s and hides the clock; started again on the same port, the
# program gets the page back by itself, showing its state at once, and the
# page follows a whole second run to the emptied display, where it keeps
# "Halt" with the time it ended, until a third run's Start takes it away. The
# first program has a name of its own, the second the machine's: both pages
# show it as text.
#
# usage: e2e_netz.sh PROGRAM OUTPUT-FOLDER WATCHER PAGE-DRIVER
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
beobachter=$(readlink -f "$3")
lenker=$(readlink -f "$4")
hier=$(dirname "$(readlink -f "$0")")
quelle="$hier/../../netz/seite/ansicht.html"

brauche xdotool curl python3 chromium
xvfb_starten "$ausgabe/xvfb.log"

cd "$arbeit"
# Preparation 3 s, work 8 s with its signal from 3, the display emptied 6 s
# after "Halt" (time enough to end the program while it stands), minutes and
# seconds, silent.
einstellungen_schreiben Einstell.DAT vorb=3 vorb_signal=1 arbeit=8 arbeit_signal=3 faktor=3 anzeige=1 ton=0

# Starts the program with the arguments after $1, which names its output
# (NAME.out) and its log of the texts shown (NAME.log).
starten() {
    local name=$1
    shift
    QT_LOGGING_RULES="stoppfink.anzeige.debug=true" QT_MESSAGE_PATTERN='%{category} %{message}' \
        "$programm" "$@" > "$ausgabe/$name.out" 2> "$ausgabe/$name.log" &
    app_pid=$!
}

# Ends the program with SIGTERM, as a shutdown does: it must end with status 0.
beenden() {
    kill -TERM "$app_pid"
    for _ in $(seq 300); do
        kill -0 "$app_pid" 2> /dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2> /dev/null && fehler "the program did not end on SIGTERM"
    wait "$app_pid" || fehler "the program ended on SIGTERM with status $?"
    app_pid=
}

# Markup in the name must stay text on the page.
name_erst='Halle <b>2</b> & „Süd“'
starten erst --netz 127.0.0.1:0 --netz-name "$name_erst"
url=$(netz_adresse_warten "$app_pid" "$ausgabe/erst.out" 60) ||
    fehler "the program printed no address: $(cat "$ausgabe/erst.out" "$ausgabe/erst.log")"
[[ "$url" =~ ^http://127\.0\.0\.1:([0-9]+)/$ ]] || fehler "the address $url is not the one asked for"
port=${BASH_REMATCH[1]}
[ "$port" != 0 ] || fehler "the program printed port 0"
echo "ok   the program prints its address $url"
hauptfenster_finden "$beobachter"

# Prints "STATUS CONTENT-TYPE" of a request; the body goes to http-$1.txt.
abrufen() {
    local name=$1
    shift
    curl -sS --max-time 10 -o "$ausgabe/http-$name.txt" -w '%{http_code} %{content_type}' "$@"
}

antwort=$(abrufen seite "$url") || fehler "GET / failed"
[ "$antwort" = "200 text/html; charset=utf-8" ] || fehler "GET / answered $antwort"
cmp -s "$ausgabe/http-seite.txt" "$quelle" || fehler "GET / is not the page"
antwort=$(abrufen zustand "${url}zustand") || fehler "GET /zustand failed"
[ "$antwort" = "200 application/json" ] || fehler "GET /zustand answered $antwort"
python3 - "$ausgabe/http-zustand.txt" "$name_erst" << 'EOF' || fehler "GET /zustand: $(cat "$ausgabe/http-zustand.txt")"
import json, re, sys
zustand = json.load(open(sys.argv[1], encoding="utf-8"))
assert zustand["name"] == sys.argv[2] and zustand["ende"] is None, zustand
farbe = re.compile("^#[0-9a-f]{6}$")
assert set(zustand) == {"text", "farbe", "lichter", "phase", "lauf", "schritt", "name", "ende"}, zustand
assert isinstance(zustand["text"], str) and farbe.match(zustand["farbe"])
assert isinstance(zustand["schritt"], int) and isinstance(zustand["lauf"], bool)
# At rest, before any run: an empty display, the top light red, no run.
assert zustand["text"] == "" and zustand["lichter"] == ["#ff0000", "#808080", "#808080"], zustand
assert zustand["phase"] == "bereit" and zustand["lauf"] is False, zustand
EOF
echo "ok   GET / is the page, GET /zustand the state at rest as JSON, with the view's name and no end yet"

# Fixed routes only: no other path, no way out of them, no other method.
n=0
for pfad in /nichtda /index.html /../etc/passwd /%2e%2e/ /%2e%2e/etc/passwd /%2E%2E%2Fetc%2Fpasswd //etc/passwd \
    /zustand/ /zustand/../../etc/passwd; do
    n=$((n + 1))
    antwort=$(abrufen "pfad$n" --path-as-is "http://127.0.0.1:$port$pfad") || fehler "GET $pfad failed"
    [ "${antwort%% *}" = 404 ] || fehler "GET $pfad answered $antwort"
    grep -q 'root:' "$ausgabe/http-pfad$n.txt" && fehler "GET $pfad sent a system file"
done
for pfad in / /zustand; do
    n=$((n + 1))
    antwort=$(abrufen "pfad$n" -X POST --data x "http://127.0.0.1:$port$pfad") || fehler "POST $pfad failed"
    [ "${antwort%% *}" = 404 ] || fehler "POST $pfad answered $antwort"
done
# A WebSocket: on the stream only; an upgrade anywhere else is unknown too.
hochstufen=(-H 'Connection: Upgrade' -H 'Upgrade: websocket' -H 'Sec-WebSocket-Version: 13'
    -H 'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==')
for pfad in / /zustand /nichtda; do
    n=$((n + 1))
    antwort=$(abrufen "pfad$n" "${hochstufen[@]}" "http://127.0.0.1:$port$pfad") || fehler "upgrade on $pfad failed"
    [ "${antwort%% *}" = 404 ] || fehler "an upgrade to a WebSocket on $pfad answered $antwort"
done
# The stream does not end by itself: its head is enough.
curl -sS --max-time 3 -D "$ausgabe/http-strom.txt" -o /dev/null "${hochstufen[@]}" "${url}strom" 2> /dev/null || true
head -n 1 "$ausgabe/http-strom.txt" | grep -q '^HTTP/1.1 101 ' ||
    fehler "an upgrade to a WebSocket on /strom answered $(head -n 1 "$ausgabe/http-strom.txt")"
antwort=$(abrufen zustand2 "${url}zustand") || fehler "GET /zustand failed after the unknown paths"
[ "${antwort%% *}" = 200 ] || fehler "GET /zustand answered $antwort after the unknown paths"
echo "ok   unknown paths, traversal in plain and encoded forms, POST and a WebSocket off the stream: 404"

# ?adresse: the page's own address in a corner, and a QR code of it that a
# reader reads back as that address. A browser of its own, done before the
# one below starts.
beitritt="$arbeit/chromium-adresse"
mkdir "$beitritt"
beitritt_start=(timeout 60 chromium --headless --no-sandbox --disable-gpu --disable-background-networking
    --no-first-run --disable-extensions --user-data-dir="$beitritt" --window-size=900,600 --virtual-time-budget=3000)
"${beitritt_start[@]}" --dump-dom "${url}?adresse" > "$ausgabe/adresse.html" 2> "$ausgabe/chromium-adresse.log" ||
    fehler "chromium could not show ${url}?adresse: $(tail -n 5 "$ausgabe/chromium-adresse.log")"
grep -q '<aside id="beitritt" aria-label' "$ausgabe/adresse.html" || fehler "?adresse shows no corner"
grep -qF "<div id=\"beitrittAdresse\">$url</div>" "$ausgabe/adresse.html" || fehler "?adresse does not show $url"
grep -qF "aria-label=\"QR-Code: $url\"" "$ausgabe/adresse.html" || fehler "?adresse drew no QR code"
"${beitritt_start[@]}" --dump-dom "$url" > "$ausgabe/ohne-adresse.html" 2>> "$ausgabe/chromium-adresse.log" ||
    fehler "chromium could not show $url"
grep -q '<aside id="beitritt" hidden' "$ausgabe/ohne-adresse.html" || fehler "the corner shows without ?adresse"
if command -v zbarimg > /dev/null; then
    "${beitritt_start[@]}" --screenshot="$ausgabe/adresse.png" "${url}?adresse" \
        >> "$ausgabe/chromium-adresse.log" 2>&1 || fehler "chromium took no screenshot of ${url}?adresse"
    gelesen=$(zbarimg -q --raw "$ausgabe/adresse.png" 2> /dev/null) || fehler "no QR code on the page's screenshot"
    [ "$gelesen" = "$url" ] || fehler "the page's QR code reads '$gelesen', not $url"
    echo "ok   ?adresse shows $url in a corner, and a QR code that reads back as it"
else
    echo "ok   ?adresse shows $url in a corner with a QR code (zbarimg missing: not read back)"
fi

# A browser of the test's own, with its own profile; the DevTools port it chose
# is written into the profile.
profil="$arbeit/chromium"
mkdir "$profil"
chromium --headless --no-sandbox --disable-gpu --disable-background-networking --no-first-run --disable-extensions \
    --user-data-dir="$profil" --remote-debugging-port=0 "$url" > "$ausgabe/chromium.log" 2>&1 &
chromium_pid=$!
# Its helpers may still write into the profile for a moment after it ended.
beim_ende "kill $chromium_pid 2>/dev/null; wait $chromium_pid 2>/dev/null;
    for _ in \$(seq 50); do rm -rf '$profil' 2>/dev/null && break; sleep 0.1; done"
for _ in $(seq 600); do
    # The port on the first line, the browser's path on the second, written last.
    grep -q '^/devtools/' "$profil/DevToolsActivePort" 2> /dev/null && break
    kill -0 "$chromium_pid" 2> /dev/null || fehler "chromium ended: $(tail -n 5 "$ausgabe/chromium.log")"
    sleep 0.1
done
grep -q '^/devtools/' "$profil/DevToolsActivePort" 2> /dev/null || fehler "chromium opened no DevTools port"

# Evaluates $1 in the page, allowing it ${2:-30} seconds.
seite() {
    "$lenker" "$profil" "${2:-30}" "$1"
}
for _ in $(seq 100); do
    zustand=$(seite 'document.readyState + " " + !!document.getElementById("uhr")' 10 2> /dev/null) || zustand=
    [ "$zustand" = "complete true" ] && break
    sleep 0.2
done
[ "$zustand" = "complete true" ] || fehler "chromium never loaded the page"
[ "$(seite "$(cat "$hier/netz_aufnahme.js")")" = bereit ] || fehler "the recorder could not be left in the page"
seite 'aufnahme.warten(z => z.uhr && !z.verloren, 20000)' > /dev/null || fehler "the page never showed the clock"
echo "ok   chromium shows the page, connected"
gezeigt=$(seite 'const n = document.getElementById("name"); n.textContent + "|" + n.childElementCount') ||
    fehler "the page's name could not be read"
[ "$gezeigt" = "$name_erst|0" ] || fehler "the page shows the name as \"$gezeigt\", not as the text \"$name_erst\""
echo "ok   the page shows the view's name as text"

# Saves the page's record so far for the judgement (and a person).
aufnahme_sichern() {
    seite 'aufnahme.zeilen()' > "$ausgabe/seite.txt" || fehler "the page's record could not be fetched"
}

# The watcher writes down each change of the display's pixels as well: a line
# for each text the window showed, with its colour.
beobachter_optionen=(--anzeige)

# Run A, ended by the program's end while "Halt" stands.
seite 'aufnahme.marke("A")' > /dev/null
lauf_beginnen A "_ r--" "y -y-" "g -y-" "g --g" "g -yg" "y -yg" "r r--"
lauf_abwarten A
seite 'aufnahme.warten(z => z.text === "Halt" && z.zustand === "r r--", 10000)' > /dev/null ||
    { aufnahme_sichern; fehler "the page never showed \"Halt\" with the lights back at red"; }
seite 'aufnahme.marke("ende")' > /dev/null
beenden
seite 'aufnahme.warten(z => z.verloren, 10000)' > /dev/null ||
    { aufnahme_sichern; fehler "the page never said it lost the connection"; }

# The program again, on the same port: the page comes back by itself.
starten zweit --netz "127.0.0.1:$port"
url2=$(netz_adresse_warten "$app_pid" "$ausgabe/zweit.out" 60) ||
    fehler "started again, the program printed no address: $(cat "$ausgabe/zweit.out" "$ausgabe/zweit.log")"
[ "$url2" = "$url" ] || fehler "started again on port $port, the program listens at $url2"
hauptfenster_finden "$beobachter"
seite 'aufnahme.warten(z => z.uhr && !z.verloren, 20000)' > /dev/null ||
    { aufnahme_sichern; fehler "the page never came back"; }
abrufen zustand3 "${url}zustand" > /dev/null || fehler "GET /zustand failed after the start again"
python3 -c '
import json, socket, sys
z = json.load(open(sys.argv[1], encoding="utf-8"))
assert z["name"] == socket.gethostname()[:64] and z["ende"] is None, z' "$ausgabe/http-zustand3.txt" ||
    fehler "without --netz-name the view is not named after the machine: $(cat "$ausgabe/http-zustand3.txt")"
seite 'aufnahme.warten(z => z.name === '"$(python3 -c 'import json, socket; print(json.dumps(socket.gethostname()[:64]))')"', 10000)' \
    > /dev/null || { aufnahme_sichern; fehler "the page does not show the machine's name"; }

# Run B, to the display emptied by the reset timer: the page keeps "Halt" and its end.
seite 'aufnahme.marke("B")' > /dev/null
lauf_beginnen B "_ r--" "y -y-" "g -y-" "g --g" "g -yg" "y -yg" "r r--" "_ r--"
lauf_abwarten B
seite 'aufnahme.warten((z, alle) => z.text === "Halt" && z.zustand === "r r--" && z.ende !== "" &&
    alle.slice(alle.findIndex(e => e.marke === "B")).some(e => e.text !== "Halt"), 10000)' > /dev/null ||
    { aufnahme_sichern; fehler "after the display was emptied the page did not keep \"Halt\" with its end"; }
abrufen zustand4 "${url}zustand" > /dev/null || fehler "GET /zustand failed after run B"
ende_text=$(python3 -c '
import json, sys, time
z = json.load(open(sys.argv[1], encoding="utf-8"))
jetzt = time.time() * 1000
assert z["text"] == "" and z["phase"] == "bereit" and z["lauf"] is False, z
# "Halt" came at least the reset period (6 s) ago, within the last minute.
assert isinstance(z["ende"], int) and jetzt - 60000 < z["ende"] < jetzt - 5000, (z, jetzt)
print(time.strftime("Ende %H:%M:%S", time.localtime(z["ende"] / 1000)))' "$ausgabe/http-zustand4.txt") ||
    fehler "GET /zustand after the display was emptied: $(cat "$ausgabe/http-zustand4.txt")"
seite 'aufnahme.marke("B-ende")' > /dev/null
# The program goes on with run C: what it logged of run B.
cp "$ausgabe/zweit.log" "$ausgabe/zweit-B.log"

# Run C: its Start takes the end away; ended while its own "Halt" stands.
seite 'aufnahme.marke("C")' > /dev/null
lauf_beginnen C "_ r--" "y -y-" "g -y-" "g --g" "g -yg" "y -yg" "r r--"
lauf_abwarten C
seite 'aufnahme.warten((z, alle) => z.text === "Halt" && z.zustand === "r r--" && z.ende === "" &&
    alle.slice(alle.findIndex(e => e.marke === "C")).some(e => e.zustand !== "r r--"), 10000)' > /dev/null ||
    { aufnahme_sichern; fehler "the page never showed run C's \"Halt\""; }
aufnahme_sichern
beenden
echo "ok   the runs watched; judging"

python3 "$hier/netz_urteil.py" lauf "$ausgabe/seite.txt" A ende "$ausgabe/A.txt" "$ausgabe/erst.log" 0
IFS=$'\t' read -r zustand_jetzt text_jetzt < <(python3 -c '
import json, sys
z = json.load(open(sys.argv[1], encoding="utf-8"))
farbe = {"#ff0000": "r", "#ffff00": "y", "#008000": "g", "#808080": "-"}
anzeige = "_" if not z["text"] else {"#ff0000": "r", "#ffff00": "y", "#008000": "g", "#0000ff": "b"}.get(z["farbe"], "?")
print(anzeige + " " + "".join(farbe.get(l, "?") for l in z["lichter"]) + "\t" + z["text"])' "$ausgabe/http-zustand3.txt")
python3 "$hier/netz_urteil.py" verlust "$ausgabe/seite.txt" ende 2000 "$zustand_jetzt" "${text_jetzt:-}"
python3 "$hier/netz_urteil.py" lauf "$ausgabe/seite.txt" B B-ende "$ausgabe/B.txt" "$ausgabe/zweit-B.log" halt "$ende_text"
python3 "$hier/netz_urteil.py" neustart "$ausgabe/seite.txt" C
