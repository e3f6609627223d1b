#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The installed program: a staged install into a temporary prefix holds what
# the install rules promise, its desktop file and AppStream data validate, and
# started from another folder it finds its own sounds: a recording of a real
# run through a PulseAudio null sink holds the right signals at the right
# moments.
#
# usage: installation.sh BUILD-TREE SOUND-ANALYSER OUTPUT-FOLDER WATCHER APP-ID
set -euo pipefail

baum=$(readlink -f "$1")
analyse=$(readlink -f "$2")
ausgabe=$3
beobachter=$(readlink -f "$4")
id=$5
rm -rf "$ausgabe"
mkdir -p "$ausgabe"
ausgabe=$(readlink -f "$ausgabe")
app_pid=
aufnahme_pid=

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
beim_ende '[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null'
beim_ende '[ -n "$aufnahme_pid" ] && kill "$aufnahme_pid" 2>/dev/null'

brauche xdotool desktop-file-validate appstreamcli file
stufe="$arbeit/stufe"
cmake --install "$baum" --prefix "$stufe" > "$ausgabe/install.log"
for datei in bin/stoppfink bin/stoppfink-passwort \
    share/stoppfink/sounds/signal1.wav share/stoppfink/sounds/signal2.wav share/stoppfink/sounds/signal3.wav \
    "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
    "share/icons/hicolor/scalable/apps/$id.svg" "share/icons/hicolor/32x32/apps/$id.png" \
    share/man/man1/stoppfink.1 share/man/man1/stoppfink-passwort.1 share/doc/stoppfink/README.md; do
    [ -s "$stufe/$datei" ] || fehler "not installed: $datei"
done
[ -x "$stufe/bin/stoppfink" ] || fehler "stoppfink is not executable"
echo "ok   the staged install holds every file"

desktop-file-validate "$stufe/share/applications/$id.desktop" || fehler "desktop file"
appstreamcli validate --no-net "$stufe/share/metainfo/$id.metainfo.xml" || fehler "AppStream data"
file "$stufe/share/icons/hicolor/32x32/apps/$id.png" | grep -q "32 x 32" || fehler "the PNG icon is not 32 x 32"
echo "ok   desktop file, AppStream data and icon"

xvfb_starten "$ausgabe/xvfb.log"
pulse_starten "$ausgabe/pulse.log"

# Another folder, without WAV files of its own: preparation 3 s with its signal
# from 1, work 3 s with its signal from 1, WAV files.
mkdir "$arbeit/woanders"
cd "$arbeit/woanders"
einstellungen_schreiben Einstell.DAT vorb=3 vorb_signal=1 arbeit=3 arbeit_signal=1 faktor=2 anzeige=1 ton=2
"$stufe/bin/stoppfink" > "$ausgabe/stoppfink.log" 2>&1 &
app_pid=$!
hauptfenster_finden "$beobachter"

# Fragments of 50 ms: the recording is ended with a signal, and what the
# server holds back for a larger fragment (PipeWire's default is 2 s) would be
# lost with it, "Halt" included.
parec -d stille.monitor --latency-msec=50 --file-format=wav "$ausgabe/aufnahme.wav" &
aufnahme_pid=$!
sleep 0.5
xdotool mousemove $((X + 692)) $((Y + 448)) click 1
# Signals at 1.75 s, 2.55 s, 4.15 s and 4.95 s after the click; "Halt" sounds
# for 0.9 s from the moment it is shown.
mkdir "$arbeit/lauf"
"$beobachter" "$HAUPT" 120 "$arbeit/lauf" "r r--" > /dev/null || fehler "the run never reached Halt"
sleep 1.5
kill "$aufnahme_pid"
wait "$aufnahme_pid" || true
aufnahme_pid=

"$analyse" "$ausgabe/aufnahme.wav" > "$ausgabe/klaenge.txt" || fehler "cannot read the recording"
cat "$ausgabe/klaenge.txt"
arten=$(awk '{printf "%s ", $2}' "$ausgabe/klaenge.txt")
[ "$arten" = "S1 S2 S1 S3 " ] || fehler "heard '$arten', expected 'S1 S2 S1 S3 ' (X: the beep instead of a file)"
# The gaps between them: 0.8 s, 1.6 s, 0.8 s, each within 350 ms: a signal
# at the wrong count is 800 ms off, while a busy machine may start one
# sound a few hundred ms late.
awk 'NR > 1 { print $1 - vorher } { vorher = $1 }' "$ausgabe/klaenge.txt" | paste -sd' ' |
    awk '{ soll[1] = 0.8; soll[2] = 1.6; soll[3] = 0.8
           for (i = 1; i <= 3; i++) if ($i < soll[i] - 0.35 || $i > soll[i] + 0.35) { print "gap " i ": " $i; exit 1 } }' ||
    fehler "signals at the wrong moments"
echo "ok   the installed program plays its own signals at the right moments"
