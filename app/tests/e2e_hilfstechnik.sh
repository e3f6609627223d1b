#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Assistive technology hears a run while it lasts: with a private session bus
# and the AT-SPI registry, the program's tree names each element with its role,
# a listener gets each step's text as an event within 1 s of the program
# showing it and each change of a light in the run's order, and its questions
# to the program are answered throughout the run.
#
# usage: e2e_hilfstechnik.sh PROGRAM OUTPUT-FOLDER WATCHER
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
beobachter=$(readlink -f "$3")
hoerer=$(readlink -f "$(dirname "$0")/hoerer.py")
hoerer_pid=
namen_pid=
beim_ende '[ -n "$hoerer_pid" ] && kill "$hoerer_pid" 2>/dev/null'
beim_ende '[ -n "$namen_pid" ] && kill "$namen_pid" 2>/dev/null'

brauche xdotool dbus-daemon
# The listener is written for the system's Python, which has Debian's pyatspi.
/usr/bin/python3 -c 'import pyatspi' 2> /dev/null || {
    echo "skip: python3-pyatspi is not installed"
    exit 77
}
[ -x /usr/libexec/at-spi-bus-launcher ] || {
    echo "skip: the AT-SPI registry (at-spi2-core) is not installed"
    exit 77
}
xvfb_starten "$ausgabe/xvfb.log"

# A session bus of our own; it starts the accessibility bus and its registry
# when they are first asked for.
exec 4> "$arbeit/bus"
dbus-daemon --session --nofork --nopidfile --print-address=4 > "$ausgabe/dbus.log" 2>&1 &
bus_pid=$!
exec 4>&-
beim_ende "kill $bus_pid 2>/dev/null"
for _ in $(seq 100); do
    [ -s "$arbeit/bus" ] && break
    sleep 0.1
done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$arbeit/bus")
[ -n "$DBUS_SESSION_BUS_ADDRESS" ] || fehler "the session bus did not start"
export DBUS_SESSION_BUS_ADDRESS
# The registry ends with the accessibility bus, which ends with our session bus.
laufzeitordner

cd "$arbeit"
# Preparation 3 s, work 8 s with its signal from 3, the display emptied 10 s
# after "Halt", minutes and seconds, silent.
einstellungen_schreiben Einstell.DAT vorb=3 vorb_signal=1 arbeit=8 arbeit_signal=3 faktor=5 anzeige=1 ton=0

/usr/bin/python3 "$hoerer" 90 > "$ausgabe/hoerer.txt" 2> "$ausgabe/hoerer.log" &
hoerer_pid=$!
# A second listener for the order of texts and names: asking for each name
# would hold up the first one's timing.
/usr/bin/python3 "$hoerer" 90 namen > "$ausgabe/namen.txt" 2> "$ausgabe/namen.log" &
namen_pid=$!
for _ in $(seq 300); do
    grep -q bereit "$ausgabe/hoerer.txt" && grep -q bereit "$ausgabe/namen.txt" && break
    kill -0 "$hoerer_pid" 2> /dev/null || fehler "the listener ended: $(tail -n 5 "$ausgabe/hoerer.log")"
    kill -0 "$namen_pid" 2> /dev/null || fehler "the name listener ended: $(tail -n 5 "$ausgabe/namen.log")"
    sleep 0.1
done
grep -q bereit "$ausgabe/hoerer.txt" || fehler "the listener never got ready"
grep -q bereit "$ausgabe/namen.txt" || fehler "the name listener never got ready"

# Qt speaks AT-SPI once the desktop says assistive technology is on; a test
# session has no desktop to say so.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_LOGGING_RULES="stoppfink.anzeige.debug=true" \
    QT_MESSAGE_PATTERN='%{time boot} %{message}' "$programm" > "$ausgabe/stoppfink.log" 2>&1 &
app_pid=$!
hauptfenster_finden "$beobachter"
# The listener reaches the program once its questions are answered.
for _ in $(seq 300); do
    grep -q ' frage ' "$ausgabe/hoerer.txt" && break
    sleep 0.1
done
grep -q ' frage ' "$ausgabe/hoerer.txt" || fehler "the listener never reached the program: $(tail -n 5 "$ausgabe/hoerer.log")"

# The tree as a screen reader finds it at rest: each element with its role and
# a name to announce, the display and the lights with what they show.
/usr/bin/python3 "$hoerer" baum > "$ausgabe/baum.txt" 2> "$ausgabe/baum.log" ||
    fehler "the tree could not be read: $(tail -n 5 "$ausgabe/baum.log")"
for erwartet in \
    "1|frame|kreidefalter:  - - - Stoppfink - - -||" \
    "2|text|Anzeige||SetFocus" \
    "2|image|Ampel oben: rot||" \
    "2|image|Ampel Mitte: grau||" \
    "2|image|Ampel unten: grau||" \
    "2|push button|Start||Press,SetFocus" \
    "2|push button|Stoppfink beenden||Press,SetFocus" \
    "2|push button|Einstellungen||Press,SetFocus" \
    "2|text|Warnung|Bitte nur eine Taste drücken!|SetFocus" \
    "2|link|Stoppfink – Anleitung||Press"; do
    grep -qxF "$erwartet" "$ausgabe/baum.txt" || fehler "not in the tree: \"$erwartet\"; it holds: $(cat "$ausgabe/baum.txt")"
done
echo "ok   the tree names every element with its role"

lauf_beginnen lauf "${lauf_bis_halt[@]}"
lauf_abwarten lauf
echo "ok   the run showed its states in order"
sleep 0.5

grep ' gezeigt ' "$ausgabe/stoppfink.log" | awk '{print $1, $3}' > "$ausgabe/gezeigt.txt"
[ "$(wc -l < "$ausgabe/gezeigt.txt")" -ge 12 ] || fehler "the program logged too few steps: $(cat "$ausgabe/gezeigt.txt")"
# What a screen reader heard from the first step on, display and lights in one
# stream: each step and each change of a light, in the order the run made them.
beginn=$(head -n 1 "$ausgabe/gezeigt.txt" | cut -d' ' -f1)
ende=$(tail -n 1 "$ausgabe/gezeigt.txt" | cut -d' ' -f1)
awk -v beginn="$beginn" '($2 == "text" || $2 == "name") && $1 >= beginn - 0.1 {
    $1 = ""; sub(/^ /, ""); print }' "$ausgabe/namen.txt" > "$ausgabe/gehoert.txt"
cat > "$ausgabe/erwartet.txt" << 'EOF'
name Ampel Mitte: gelb
name Ampel oben: grau
text 0:03
text 0:02
text 0:01
text Los
name Ampel unten: grün
name Ampel Mitte: grau
text 0:07
text 0:06
text 0:05
text 0:04
text 0:03
name Ampel Mitte: gelb
text 0:02
text 0:01
text Halt
name Ampel oben: rot
name Ampel Mitte: grau
name Ampel unten: grau
EOF
diff "$ausgabe/erwartet.txt" "$ausgabe/gehoert.txt" > "$ausgabe/folge.diff" ||
    fehler "the run was heard otherwise than it went: $(cat "$ausgabe/folge.diff")"
# And the lights' changes up to "Halt" heard while the run lasted, with 500 ms of margin.
awk -v beginn="$beginn" -v ende="$ende" '$1 >= beginn - 0.1 && $2 == "text" && $3 == "Halt" { exit }
    $1 >= beginn - 0.1 && $2 == "name" && $1 > ende + 0.5 { print "heard after the run: " $0; schlecht = 1 }
    END { exit schlecht }' "$ausgabe/namen.txt" > "$ausgabe/lichter.txt" || fehler "$(cat "$ausgabe/lichter.txt")"
echo "ok   the steps and the lights were heard in the order of the run, the lights during it"

# Each step shown: its text heard within 1 s, which only a stuck loop exceeds
# (the event is sent as the text is set, just before the program logs it).
# Their order is checked above; how fast they come is no matter for a test.
awk '
    NR == FNR { if ($2 == "text") { zeit[++n] = $1; text[n] = $3 } next }
    {
        treffer = ""
        for (i = 1; i <= n; i++) {
            d = (zeit[i] - $1) * 1000
            if (text[i] == $2 && d >= -100 && d <= 1000) { treffer = d; break }
        }
        if (treffer == "") { printf "\"%s\", shown at %s, not heard within 1 s\n", $2, $1; schlecht = 1 }
        else if (treffer > spaetestens) spaetestens = treffer
    }
    END { if (!schlecht) printf "every step heard, the latest %.0f ms after it was shown\n", spaetestens; exit schlecht }
' "$ausgabe/hoerer.txt" "$ausgabe/gezeigt.txt" > "$ausgabe/verzug.txt" || fehler "$(cat "$ausgabe/verzug.txt")"
echo "ok   $(cat "$ausgabe/verzug.txt")"

# Questions asked while the run lasted: answered, none slower than 500 ms.
awk -v beginn="$beginn" -v ende="$ende" '
    $2 == "frage" && $1 >= beginn && $1 <= ende { n++; if ($3 > langsamste) langsamste = $3 }
    $2 == "fehler" && $1 >= beginn && $1 <= ende { print "an error during the run: " $0; exit 1 }
    END {
        printf "%d questions answered during the run, the slowest in %d ms\n", n, langsamste
        exit !(n >= 10 && langsamste <= 500)
    }' "$ausgabe/hoerer.txt" > "$ausgabe/fragen.txt" || fehler "$(cat "$ausgabe/fragen.txt")"
echo "ok   $(cat "$ausgabe/fragen.txt")"
