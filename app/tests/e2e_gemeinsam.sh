# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end tests: a private X server, a private sound server,
# and cleaning up after both. Source it first, before the test reads its
# arguments; it sets `arbeit`, a temporary folder, and ends the program whose
# process is in `app_pid` with the test.

arbeit=$(mktemp -d)
aufraeumen_befehle=()

aufraeumen() {
    local i
    for ((i = ${#aufraeumen_befehle[@]} - 1; i >= 0; i--)); do
        eval "${aufraeumen_befehle[$i]}" || true
    done
    rm -rf "$arbeit"
}
trap aufraeumen EXIT

beim_ende() {
    aufraeumen_befehle+=("$1")
}

# The state watcher of lauf_beginnen, while it looks.
beobachter_pid=
beim_ende '[ -n "$beobachter_pid" ] && kill "$beobachter_pid" 2>/dev/null'

# The program under test while it runs, ended with the test by SIGTERM or the
# signal named in app_signal.
# shellcheck disable=SC2034 # the tests that start it set it
app_pid=
# shellcheck disable=SC2034
app_signal=TERM
beim_ende '[ -n "$app_pid" ] && kill -"$app_signal" "$app_pid" 2>/dev/null'

# Makes the output folder $1 anew and empty, and sets `ausgabe` to its
# absolute path: the test works in another folder later.
ausgabe_anlegen() {
    rm -rf "$1"
    mkdir -p "$1"
    ausgabe=$(readlink -f "$1")
}

fehler() {
    echo "FAIL: $*" >&2
    exit 1
}

# Ends the test as skipped (CTest's SKIP_RETURN_CODE) when a tool it needs is
# missing, so that a developer's machine without it runs the rest.
brauche() {
    local werkzeug
    for werkzeug in "$@"; do
        command -v "$werkzeug" > /dev/null 2>&1 || {
            echo "skip: $werkzeug is not installed"
            exit 77
        }
    done
}

# Starts Xvfb on a display it picks itself (another X server may be running)
# and exports DISPLAY once the server answers. $1: its log file, $2 the
# screen's size (1280x800 unless given). -noreset: an X server that resets
# when its last client goes refuses the next one for a moment, and a test's
# short-lived tools are such clients.
xvfb_starten() {
    brauche Xvfb xdpyinfo
    exec 3> "$arbeit/display"
    Xvfb -displayfd 3 -screen 0 "${2:-1280x800}x24" -nolisten tcp -noreset > "$1" 2>&1 &
    local pid=$!
    exec 3>&-
    beim_ende "kill $pid 2>/dev/null"
    local ende=$((SECONDS + 60))
    # -displayfd writes the number and its newline once the server listens.
    until grep -q '^[0-9][0-9]*$' "$arbeit/display" 2> /dev/null; do
        kill -0 "$pid" 2> /dev/null || fehler "Xvfb ended: $(tail -n 3 "$1")"
        [ $SECONDS -ge $ende ] && fehler "Xvfb did not start"
        sleep 0.1
    done
    export DISPLAY=:$(head -n 1 "$arbeit/display")
    until xdpyinfo > /dev/null 2>&1; do
        [ $SECONDS -ge $ende ] && fehler "Xvfb on $DISPLAY does not answer"
        sleep 0.1
    done
}

# Skips the test (exit 77) unless Qt's Wayland platform plug-in is in the Qt
# plug-in folder $1.
qt_wayland_brauchen() {
    [ -e "$1/platforms/libqwayland-generic.so" ] || {
        echo "skip: Qt's Wayland platform (qt6-wayland) is not installed"
        exit 77
    }
}

# Starts openbox as the window manager of the X server, waiting until it
# manages; $1 is its log file.
openbox_starten() {
    brauche openbox xprop
    openbox --sm-disable > "$1" 2>&1 &
    beim_ende "kill $! 2>/dev/null"
    local ende=$((SECONDS + 30))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; do
        [ $SECONDS -ge $ende ] && fehler "openbox did not start"
        sleep 0.1
    done
}

# The projector view of the form (782 x 507 as laid out) on a screen of $1 x $2:
# prints the factor, the largest with which it fits, and where the form
# starts, centred: "F X Y".
projektor_massstab() {
    awk -v b="$1" -v h="$2" 'BEGIN {
        f = b / 782 < h / 507 ? b / 782 : h / 507
        printf "%.6f %d %d\n", f, int((b - 782 * f) / 2 + 0.5), int((h - 507 * f) / 2 + 0.5) }'
}

# Where Start is in a form scaled by $1 from $2,$3: "X Y".
projektor_start() {
    awk -v f="$1" -v x="$2" -v y="$3" 'BEGIN { printf "%d %d\n", x + 692 * f, y + 448 * f }'
}

# Width and height of the pixels of colour $2 in the picture $1.
ausmass() { convert "$1" -fill black +opaque "$2" -trim -format '%w %h\n' info: 2> /dev/null; }

# Fails unless the top light in the picture $1 of a form scaled by $2 is a
# circle of the scaled size: 120 px across as laid out with a 2 px outline
# inside, so 116 px of pure red. Says so when it is.
licht_rund_pruefen() {
    local breite hoehe rund
    read -r breite hoehe < <(ausmass "$1" '#FF0000')
    rund=$(convert "$1" -fill black +opaque '#FF0000' -fill white -opaque '#FF0000' -trim -format '%[fx:mean]' info:)
    awk -v b="$breite" -v h="$hoehe" -v f="$2" -v rund="$rund" 'BEGIN {
        soll = 116 * f
        exit !(b >= soll - 3 && b <= soll + 3 && h >= soll - 3 && h <= soll + 3 && rund > 0.75 && rund < 0.82) }' ||
        fehler "the top light is ${breite}x${hoehe} px, filling $rund of its square; wanted a circle" \
            "$(awk -v f="$2" 'BEGIN { printf "%.0f", 116 * f }') px across"
    echo "ok   the lights are scaled by $2 and round (${breite}x${hoehe} px, $rund of the square)"
}

# A runtime folder of the test's own for the servers it starts (sound,
# compositor, accessibility bus), exported as XDG_RUNTIME_DIR.
laufzeitordner() {
    export XDG_RUNTIME_DIR="$arbeit/laufzeit"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# Starts a sound server of its own that speaks the PulseAudio protocol (a
# private PulseAudio, or PipeWire with pipewire-pulse, whichever is installed;
# see platform/tests/klangserver.sh) with a null sink "stille", and exports
# PULSE_SERVER for the programs started after it; skips the test (77) where
# neither is installed. $1: its log file.
pulse_starten() {
    brauche pactl parec
    laufzeitordner
    local skript
    skript="$(dirname "${BASH_SOURCE[0]}")/../../platform/tests/klangserver.sh"
    "$skript" "$arbeit/klang" $$ > "$arbeit/klangserver" 2> "$1" &
    local pid=$!
    # Its own folder goes with the test's; it ends the server first.
    beim_ende "kill $pid 2>/dev/null; wait $pid 2>/dev/null"
    local art="" adresse="" status=0
    until [ -s "$arbeit/klangserver" ] || ! kill -0 "$pid" 2> /dev/null; do
        sleep 0.1
    done
    read -r art adresse < "$arbeit/klangserver" || true
    if [ "$art" = skip: ] || [ -z "$adresse" ]; then
        wait "$pid" || status=$?
        if [ "$status" = 77 ]; then
            cat "$arbeit/klangserver"
            exit 77
        fi
        fehler "the sound server did not start: $(tail -n 20 "$1")"
    fi
    export PULSE_SERVER=$adresse
    echo "ok   a sound server of the test's own: $art"
}

# Writes a 768-byte settings file $1 from the numbers named in the rest, the
# program's defaults for those not named:
#   vorb=10 vorb_signal=3 arbeit=60 arbeit_signal=3 faktor=2 anzeige=1 ton=2
# (seconds of preparation and work, the thresholds of their signals, the
# reset period in 2 s, 0 seconds or 1 minutes and seconds, 0 silent, 1 the
# system sound or 2 the WAV files), then the three default WAV names.
einstellungen_schreiben() {
    local datei=$1 vorb=10 vorb_signal=3 arbeit=60 arbeit_signal=3 faktor=2 anzeige=1 ton=2 paar zahl n
    shift
    for paar in "$@"; do
        case "${paar%%=*}" in
        vorb | vorb_signal | arbeit | arbeit_signal | faktor | anzeige | ton) local "$paar" ;;
        *) fehler "einstellungen_schreiben: unknown field ${paar%%=*}" ;;
        esac
    done
    {
        # Each number as two bytes, the low one first, in the file's order.
        for zahl in "$vorb" "$vorb_signal" "$arbeit_signal" "$arbeit" "$faktor" "$anzeige" "$ton"; do
            printf "\\$(printf '%03o' $((zahl & 255)))\\$(printf '%03o' $((zahl >> 8 & 255)))"
        done
        for n in 1 2 3; do
            printf '\x0bsignal%s.wav' "$n"
            head -c 239 /dev/zero
        done
        head -c 1 /dev/zero
    } > "$datei"
    [ "$(stat -c %s "$datei")" = 768 ] || fehler "settings file of the wrong size"
}

# Prints the id of a visible window whose name matches $1, waiting up to $2
# seconds; fails when none comes. Polls itself: a search that walks the window
# tree while another window goes away can fail or miss the new one.
fenster_warten() {
    local ende=$((SECONDS + $2)) fenster
    while :; do
        fenster=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -n 1) || true
        [ -n "$fenster" ] && {
            echo "$fenster"
            return 0
        }
        [ $SECONDS -ge $ende ] && return 1
        sleep 0.2
    done
}

# Makes window $1 the active one and waits until the window manager says it
# is, for at most $2 seconds: keys sent then go through the manager's own key
# bindings (Alt+F4) to that window. A key sent to a window that is not active
# would reach it as a synthetic event, past the manager.
aktivieren() {
    local ende=$((SECONDS + $2))
    while :; do
        xdotool windowactivate --sync "$1" 2> /dev/null || true
        [ "$(xdotool getactivewindow 2> /dev/null)" = "$1" ] && return 0
        [ $SECONDS -ge $ende ] && return 1
        sleep 0.2
    done
}

# Waits until the main window shows its idle state, an empty display and the
# red light, for at most $2 seconds; $1 is the state watcher.
leerlauf_abwarten() {
    "$1" "$HAUPT" "$2" "$arbeit" "_ r--" > /dev/null || return 1
    rm -f "$arbeit"/*.ppm
}

# Waits for the visible main window and sets X and Y to its client area and
# HAUPT to its id; it is ready for input once idle ($1, the state watcher).
hauptfenster_finden() {
    HAUPT=$(fenster_warten "Stoppfink" 60) || fehler "no window"
    eval "$(xdotool getwindowgeometry --shell "$HAUPT")"
    leerlauf_abwarten "$1" 60 || fehler "the window never showed its idle state"
}

# The states of a run up to "Halt" and the lights back at red, as the
# watcher writes them: display colour, then the lights top to bottom.
lauf_bis_halt=("_ r--" "y -y-" "g -y-" "g --g" "y -yg" "r r--")

# Options for the watcher of lauf_beginnen (--anzeige).
beobachter_optionen=()

# Clicks Start (at START_X, START_Y when the form is not where X and Y put it)
# with the watcher $beobachter already looking: $1 names its
# record in $ausgabe (NAME.txt, NAME.log, the pictures in NAME/), the rest are
# the states the run must show in this order. Sets beobachter_pid; the
# verdict comes with lauf_abwarten.
lauf_beginnen() {
    local name=$1
    shift
    mkdir "$ausgabe/$name"
    "$beobachter" "${beobachter_optionen[@]}" "$HAUPT" 120 "$ausgabe/$name" "$@" > "$ausgabe/$name.txt" 2> "$ausgabe/$name.log" &
    beobachter_pid=$!
    until [ -s "$ausgabe/$name.txt" ]; do
        kill -0 "$beobachter_pid" 2> /dev/null || fehler "$name: the watcher ended: $(cat "$ausgabe/$name.log")"
        sleep 0.05
    done
    xdotool mousemove "${START_X:-$((X + 692))}" "${START_Y:-$((Y + 448))}" click 1
}

# Waits until the watcher of lauf_beginnen has seen the run $1 begin: its
# first change after the idle state. Start is drawn disabled before the
# lights change.
lauf_begonnen_abwarten() {
    local ende=$((SECONDS + 30))
    until [ "$(wc -l < "$ausgabe/$1.txt")" -ge 2 ]; do
        kill -0 "$beobachter_pid" 2> /dev/null || fehler "$1: the watcher ended: $(cat "$ausgabe/$1.log")"
        [ $SECONDS -ge $ende ] && fehler "$1: the run did not begin"
        sleep 0.02
    done
}

# Waits for the watcher of lauf_beginnen: fails unless the run showed its
# states in order ($1: its name).
lauf_abwarten() {
    wait "$beobachter_pid" || fehler "$1: the run did not show its states in order: $(tr '\n' ' ' < "$ausgabe/$1.txt")"
    beobachter_pid=
}

# Starts Weston with its X11 backend on the X server of xvfb_starten, drawing
# with pixman into an output window of 1024x768 at 0,0 of the X screen, so
# that its output can be watched like any X window; its clients find it as
# WAYLAND_DISPLAY=stoppfink-test. $1: its log file. Sets `ausgang`, the output
# window.
weston_starten() {
    laufzeitordner
    weston --backend=x11-backend.so --use-pixman --no-config --idle-time=0 --socket=stoppfink-test \
        --width=1024 --height=768 > "$1" 2>&1 &
    local pid=$!
    beim_ende "kill $pid 2>/dev/null"
    ausgang=
    for _ in $(seq 300); do
        ausgang=$(xdotool search --classname weston 2> /dev/null | head -n 1) || true
        [ -n "$ausgang" ] && [ -S "$XDG_RUNTIME_DIR/stoppfink-test" ] && break
        kill -0 "$pid" 2> /dev/null || fehler "weston ended: $(tail -n 5 "$1")"
        sleep 0.1
    done
    [ -n "$ausgang" ] || fehler "weston's output window never came"
    # Weston follows the X pointer only after it has entered the output window; it
    # starts in the middle of the X screen, already inside, so it leaves first.
    xdotool mousemove 1270 790
    sleep 0.2
    xdotool mousemove 20 700
}

# Waits up to 30 s for the main window, in its ordinary size, to show in
# Weston's output and sets OX and OY to where the form starts in it: Wayland
# lets no window choose its place. The form is found by its top light, red
# while idle, 121 px across with its centre at (708, 76) of the form. $1: the
# program's process, $2 its log.
wayland_form_finden() {
    local rot rb rh rx ry
    OX= OY=
    for _ in $(seq 300); do
        kill -0 "$1" 2> /dev/null || fehler "the program ended: $(tail -n 5 "$2")"
        import -window "$ausgang" "$arbeit/ausgang.png" 2> /dev/null || true
        rot=$(convert "$arbeit/ausgang.png" -fill black +opaque '#FF0000' -trim -format '%w %h %X %Y' info: \
            2> /dev/null) || true
        read -r rb rh rx ry <<< "${rot:-0 0 0 0}"
        if [ "$rb" -ge 110 ] && [ "$rb" -le 122 ] && [ "$rh" -ge 110 ] && [ "$rh" -le 122 ]; then
            OX=$((${rx#+} + rb / 2 - 708))
            OY=$((${ry#+} + rh / 2 - 76))
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Gives the password setting $1 the test's password "zollstock" for as long as
# the test runs, when it lies in the build tree $2 (the password tool is
# beside the program $3); a setting outside the build tree is not touched and
# the test is skipped. Tests that call it hold the CTest lock "passwort".
testpasswort_setzen() {
    local gesichert="$1.e2e-vorher"
    case "$(readlink -m "$1")" in
    "$(readlink -m "$2")"/*) ;;
    *)
        echo "skip: the password setting $1 lies outside the build tree"
        exit 77
        ;;
    esac
    rm -f "$gesichert"
    [ -e "$1" ] && cp -p "$1" "$gesichert"
    beim_ende "if [ -e '$gesichert' ]; then mv -f '$gesichert' '$1'; else rm -f '$1'; fi"
    echo "zollstock" | "$(dirname "$3")/stoppfink-passwort" "$1" > /dev/null 2>&1 ||
        fehler "cannot set the test password"
}

# Opens the settings from the main window at X, Y (hauptfenster_finden) with
# the test password and confirms them with Enter, which saves them. Returns
# once the settings dialog has taken the Enter; no window manager needed.
einstellungen_bestaetigen() {
    local dialog
    xdotool mousemove $((X + 284)) $((Y + 444)) click 1
    dialog=$(fenster_warten "Passwort-Eingabe" 10) || fehler "no password dialog"
    xdotool windowfocus --sync "$dialog"
    sleep 0.3
    xdotool type --delay 20 zollstock
    xdotool key Return
    dialog=$(fenster_warten "^Einstellungen$" 10) || fehler "no settings dialog"
    xdotool windowfocus --sync "$dialog"
    sleep 0.3
    xdotool key Return
}

# Prints the first address of the network view that the program $1 wrote into
# its output file $2 ("Netzansicht: http://…/"), waiting up to $3 seconds;
# fails (returns 1) when none comes or the program ends.
netz_adresse_warten() {
    local ende=$((SECONDS + $3)) zeile
    while :; do
        if zeile=$(grep -m 1 '^Netzansicht: http://' "$2" 2> /dev/null); then
            echo "${zeile#Netzansicht: }"
            return 0
        fi
        kill -0 "$1" 2> /dev/null || return 1
        [ $SECONDS -ge $ende ] && return 1
        sleep 0.1
    done
}

# Prints the TCP sockets the process $1 listens on, a line each: "tcp" or
# "tcp6", the local address as the kernel writes it (hex) and the port. Its
# sockets are the inodes its descriptors point at; the kernel's tables tell
# which of them listen (state 0A).
lauschende_sockets() {
    local fd ziel inodes=" " art lokal zustand inode
    for fd in /proc/"$1"/fd/*; do
        ziel=$(readlink "$fd" 2> /dev/null) || continue
        case "$ziel" in
        socket:\[*\]) inodes+="${ziel//[^0-9]/} " ;;
        esac
    done
    for art in tcp tcp6; do
        # sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode
        while read -r _ lokal _ zustand _ _ _ _ _ inode _; do
            if [ "$zustand" = 0A ] && [[ "$inodes" == *" $inode "* ]]; then
                echo "$art ${lokal%:*} $((16#${lokal#*:}))"
            fi
        done < <(tail -n +2 "/proc/net/$art")
    done
}

# Prints the names of the threads of the process $1, a line each.
faeden() {
    cat /proc/"$1"/task/*/comm 2> /dev/null
}
