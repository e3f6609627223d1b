# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the Windows program's end-to-end tests, on top of the Linux
# program's (app/tests/e2e_gemeinsam.sh: a private X server, a private sound
# server, cleaning up). Source it first; it reads the three arguments every
# such test gets and shifts them away:
#   BUILD-WINDOWS OUTPUT-FOLDER WINE-PREFIX-TO-COPY
# and sets `bau_windows` (absolute), `ausgabe` (made anew) and, once
# wine_starten ran, WINEPREFIX, a copy of its own that goes with the test.

# shellcheck source=../../app/tests/e2e_gemeinsam.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../app/tests/e2e_gemeinsam.sh"

bau_windows=$(readlink -m "$1")
ausgabe_anlegen "$2"
wine_vorlage=$3
shift 3

# Skips (77) unless the Windows program $1 (a name in the build folder) was
# built and Wine is there.
windows_programm_brauchen() {
    brauche wine wineserver
    local name
    for name in "$@"; do
        [ -f "$bau_windows/$name" ] || {
            echo "skip: $bau_windows/$name is not built (sh scripts/setup.sh windows)"
            exit 77
        }
    done
}

# A prefix of the test's own, copied from the prepared one, with its own
# wineserver, ended with the test. Exports WINEPREFIX and the settings that
# keep Wine quiet and free of install prompts.
wine_starten() {
    [ -f "$wine_vorlage/fertig" ] || fehler "no prepared Wine prefix in $wine_vorlage (test wine_vorlage)"
    export WINEPREFIX="$arbeit/wine" WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
    cp -a "$wine_vorlage" "$WINEPREFIX"
    beim_ende 'wineserver -k 2>/dev/null'
}

# Sets X, Y, WIDTH and HEIGHT to the client area of Wine's window $1 on the
# screen. Under a window manager xdotool counts the frame into the position
# once too often; the X server's own absolute position is the client area's.
client_platz() {
    local info
    info=$(xwininfo -id "$1")
    X=$(awk '/Absolute upper-left X:/ { print $4 }' <<< "$info")
    Y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<< "$info")
    WIDTH=$(awk '/Width:/ { print $2 }' <<< "$info")
    HEIGHT=$(awk '/Height:/ { print $2 }' <<< "$info")
}

# Prints the id of the window called $1 once it is active and holds the
# keyboard, or fails the test. Wine takes the focus itself when the window
# manager offers it (WM_TAKE_FOCUS), a moment after the window manager calls
# the window active: keys sent in between would go elsewhere.
fenster_aktiv() {
    local id ende=$((SECONDS + 10))
    id=$(fenster_warten "^$1\$" 30) || fehler "no window \"$1\""
    aktivieren "$id" 10 || fehler "window \"$1\" does not become active"
    until [ "$(xdotool getwindowfocus 2> /dev/null)" = "$id" ]; do
        [ $SECONDS -ge $ende ] && fehler "window \"$1\" does not get the keyboard"
        sleep 0.05
    done
    echo "$id"
}
