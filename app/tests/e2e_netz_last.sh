#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The network view under load, on the loopback only: the real program under
# Xvfb with --netz, 256 viewers on its stream (from one process, four to each
# of 64 loopback addresses, as the view lets one address hold only a few), and one
# more, which it must turn away with close code 1013. Then a short run,
# started as a person would, watched on the screen as in e2e_lauf.sh. Judged
# afterwards from what each viewer recorded:
# - every viewer got every step of the run, in order: the same states as the
#   window showed them, each new state with the next step number, none left
#   out, none repeated;
# - the run kept its pace: from its first step to "Halt" the viewers saw the
#   sum of its pauses, give or take a margin a busy machine stays within
#   (a run that waited for its viewers would take longer).
#
# usage: e2e_netz_last.sh PROGRAM OUTPUT-FOLDER WATCHER VIEWERS
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
beobachter=$(readlink -f "$3")
zuschauer=$(readlink -f "$4")
zuschauer_pid=
anzahl=256
beim_ende '[ -n "$zuschauer_pid" ] && kill "$zuschauer_pid" 2>/dev/null'

brauche xdotool
xvfb_starten "$ausgabe/xvfb.log"

cd "$arbeit"
# Preparation 3 s with its signal from 1, work 5 s with its signal from 2,
# the display emptied 2 s after "Halt", minutes and seconds, silent. Its
# pauses: 950 + 800 + 800 ms before "Los", 800 after it, then 950 + 3 x 800
# ms until "Halt".
einstellungen_schreiben Einstell.DAT vorb=3 vorb_signal=1 arbeit=5 arbeit_signal=2 faktor=1 anzeige=1 ton=0
pausen_ms=6700
"$programm" --netz 127.0.0.1:0 > "$ausgabe/stoppfink.log" 2>&1 &
app_pid=$!

adresse=
for _ in $(seq 600); do
    adresse=$(sed -n 's|^Netzansicht: http://\(127\.0\.0\.1:[0-9][0-9]*\)/$|\1|p' "$ausgabe/stoppfink.log")
    [ -n "$adresse" ] && break
    kill -0 "$app_pid" 2> /dev/null || fehler "the program ended: $(tail -n 5 "$ausgabe/stoppfink.log")"
    sleep 0.1
done
[ -n "$adresse" ] || fehler "the program printed no address: $(tail -n 5 "$ausgabe/stoppfink.log")"
echo "ok   the view listens on $adresse"
hauptfenster_finden "$beobachter"

# The viewers record until their standard input closes.
mkfifo "$arbeit/ende"
"$zuschauer" "ws://$adresse/strom" "$anzahl" "$ausgabe/empfang.tsv" < "$arbeit/ende" > "$ausgabe/zuschauer.txt" \
    2> "$ausgabe/zuschauer.log" &
zuschauer_pid=$!
exec 4> "$arbeit/ende"
ende=$((SECONDS + 90))
until grep -q '^bereit$' "$ausgabe/zuschauer.txt"; do
    kill -0 "$zuschauer_pid" 2> /dev/null || fehler "the viewers ended: $(cat "$ausgabe/zuschauer.log")"
    [ $SECONDS -ge $ende ] && fehler "the viewers never got in: $(cat "$ausgabe/zuschauer.txt")"
    sleep 0.1
done
echo "ok   $anzahl viewers are in"
grep -qx 'abgewiesen 1013' "$ausgabe/zuschauer.txt" ||
    fehler "viewer $((anzahl + 1)) was not turned away with 1013: $(grep abgewiesen "$ausgabe/zuschauer.txt")"
echo "ok   viewer $((anzahl + 1)) is turned away with close code 1013"

lauf_beginnen lauf "_ r--" "y -y-" "g -y-" "g --g" "g -yg" "y -yg" "r r--" "_ r--"
lauf_abwarten lauf
sed 's/^/seen /' "$ausgabe/lauf.txt"
echo "ok   the window showed the run"
# The emptied display has gone out to the viewers by the next heartbeat.
sleep 1
exec 4>&-
wait "$zuschauer_pid" || fehler "the viewers did not end well: $(cat "$ausgabe/zuschauer.log")"
zuschauer_pid=
kill -0 "$app_pid" || fehler "the program ended"

# What every viewer must have seen from its connection on, one state a line:
# text, colour, lights top to bottom, phase, whether a run is on.
g='#808080' y='#ffff00' gr='#008000' r='#ff0000' b='#0000ff'
cat > "$ausgabe/erwartet.tsv" << ENDE
	$b	$r,$g,$g	bereit	0
	$b	$g,$y,$g	vorbereitung	1
0:03	$y	$g,$y,$g	vorbereitung	1
0:02	$y	$g,$y,$g	vorbereitung	1
0:01	$y	$g,$y,$g	vorbereitung	1
Los	$gr	$g,$y,$g	vorbereitung	1
Los	$gr	$g,$g,$gr	arbeit	1
0:04	$gr	$g,$g,$gr	arbeit	1
0:03	$gr	$g,$g,$gr	arbeit	1
0:02	$gr	$g,$g,$gr	arbeit	1
0:02	$gr	$g,$y,$gr	arbeit	1
0:01	$y	$g,$y,$gr	arbeit	1
Halt	$r	$g,$y,$gr	halt	1
Halt	$r	$r,$g,$g	halt	0
	$r	$r,$g,$g	bereit	0
ENDE

# Each viewer's record: a new step number must be the last one plus one and
# bring a new state; a repeated number (the heartbeat) the same state. Its
# states in order must be the expected ones. For the pace, the first receipt
# of each state by any viewer.
awk -F '\t' -v anzahl="$anzahl" -v pausen="$pausen_ms" '
FILENAME == ARGV[1] { erwartet[n_erwartet++] = $0; next }
$1 == "Z" { z = $3; for (i = 4; i <= NF; i++) z = z "\t" $i; stand[$2] = z; next }
$1 == "V" { fehler[++n_fehler] = "viewer " $2 " lost its connection (close code " $3 ")"; next }
$1 == "E" {
    c = $2; s = $3; t = $4; st = $5
    if (!(c in zahl)) {
        zahl[c] = 0; letzter[c] = s; stand_von[c] = st; folge[c, 0] = st; zeit_von(0, t); next
    }
    if (s == letzter[c]) {
        if (st != stand_von[c]) falsch(c, "step " s " came with two states")
        next
    }
    if (s != letzter[c] + 1) falsch(c, "step " s " after step " letzter[c])
    if (st == stand_von[c]) falsch(c, "step " s " repeats the state of step " letzter[c])
    k = ++zahl[c]; letzter[c] = s; stand_von[c] = st; folge[c, k] = st
    zeit_von(k, t)
}
function zeit_von(k, t) { if (!(k in erst) || t < erst[k]) erst[k] = t; if (!(k in spaet) || t > spaet[k]) spaet[k] = t }
function falsch(c, was) { if (!(c in schon)) { schon[c] = 1; fehler[++n_fehler] = "viewer " c ": " was } }
END {
    viewers = 0
    for (c in zahl) {
        viewers++
        if (zahl[c] + 1 != n_erwartet) falsch(c, "saw " zahl[c] + 1 " states, not " n_erwartet)
        for (k = 0; k <= zahl[c] && k < n_erwartet; k++)
            if (stand[folge[c, k]] != erwartet[k]) {
                falsch(c, "state " k " was [" stand[folge[c, k]] "], not [" erwartet[k] "]")
                break
            }
    }
    if (viewers != anzahl) fehler[++n_fehler] = "only " viewers " of " anzahl " viewers recorded anything"
    for (i = 1; i <= n_fehler && i <= 10; i++) print "FAIL: " fehler[i] > "/dev/stderr"
    if (n_fehler) exit 1
    for (k = 1; k < n_erwartet; k++) {
        spanne = spaet[k] - erst[k]; if (spanne > weiteste) weiteste = spanne
    }
    lauf = (erst[n_erwartet - 3] - erst[1]) / 1000
    printf "run from its first step to \"Halt\": %.0f ms (pauses %d ms); widest spread of one step over the viewers: %.1f ms\n", lauf, pausen, weiteste / 1000
    # Never shorter than the pauses (less the jitter of a receipt), and not
    # more than 3 s longer: a run that waited for its viewers would show here,
    # while the window itself, on two cores loaded ten times over, took up
    # to 1.3 s more.
    if (lauf < pausen - 200 || lauf > pausen + 3000) { print "FAIL: the run took " lauf " ms for " pausen " ms of pauses" > "/dev/stderr"; exit 1 }
}' "$ausgabe/erwartet.tsv" "$ausgabe/empfang.tsv" > "$ausgabe/urteil.txt" || {
    cat "$ausgabe/urteil.txt"
    fehler "the viewers did not all see the run as it was (record in $ausgabe/empfang.tsv)"
}
echo "ok   all $anzahl viewers got every step of the run in order; $(cat "$ausgabe/urteil.txt")"
