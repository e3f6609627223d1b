#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Starts a private sound server that speaks the PulseAudio protocol, with one
# null sink "stille" as its default sink, for the tests that play or record
# sounds: PulseAudio where it is installed, otherwise PipeWire with
# pipewire-pulse and WirePlumber (what Debian 12's desktops run). Everything
# of it lives in FOLDER: its socket, runtime folder, configuration and state,
# and it is given no display and no session bus, so it never meets the user's
# own sound server, devices or settings. It owns no sound card either: the
# null sink is all it has.
#
# Once the server answers, prints one line "SERVER ADDRESS" (for example
# "pipewire unix:/tmp/x/native"; ADDRESS is for PULSE_SERVER) and stays until
# it gets SIGTERM or SIGINT, or until the process WATCHED (if given) has
# ended; then it stops the server and ends. Exits 77 when neither server (or
# pactl) is installed. STOPPFINK_KLANGSERVER=pulseaudio or =pipewire chooses
# one where both are installed.
#
# usage: klangserver.sh FOLDER [WATCHED]
set -euo pipefail

ordner=$1
beobachtet=${2:-}
mkdir -p "$ordner"
ordner=$(readlink -f "$ordner")
chmod 700 "$ordner"
adresse="unix:$ordner/native"
pids=()

ende() {
    local pid
    trap - TERM INT HUP EXIT
    for pid in "${pids[@]}"; do
        kill "$pid" 2> /dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2> /dev/null || true
    done
}
trap 'ende; exit 0' TERM INT HUP
trap ende EXIT

scheitern() {
    echo "klangserver: $*" >&2
    local log
    for log in "$ordner"/*.log; do
        [ -e "$log" ] && {
            echo "--- $log" >&2
            tail -n 15 "$log" >&2
        }
    done
    exit 1
}

hat() { command -v "$1" > /dev/null 2>&1; }

art=${STOPPFINK_KLANGSERVER:-}
if [ -z "$art" ]; then
    if hat pulseaudio; then
        art=pulseaudio
    elif hat pipewire && hat pipewire-pulse && hat wireplumber; then
        art=pipewire
    fi
fi
case "$art" in
pulseaudio) hat pulseaudio || art= ;;
pipewire) hat pipewire && hat pipewire-pulse && hat wireplumber || art= ;;
'') ;;
*) scheitern "unknown STOPPFINK_KLANGSERVER=$art (pulseaudio or pipewire)" ;;
esac
if [ -z "$art" ] || ! hat pactl; then
    echo "skip: no sound server to start${STOPPFINK_KLANGSERVER:+ of the kind STOPPFINK_KLANGSERVER asks}:" \
        "pactl and pulseaudio, or pactl and pipewire with pipewire-pulse and wireplumber, are needed"
    exit 77
fi

# The servers' whole environment: nothing of the user's session reaches them.
# A session bus that does not exist, so that nothing is started or asked on the
# user's; the servers start without it.
mkdir -p "$ordner/laufzeit" "$ordner/konfig" "$ordner/zustand" "$ordner/daten" "$ordner/cache"
chmod 700 "$ordner/laufzeit"
umgebung=(env -i PATH="$PATH" HOME="$ordner" LANG=C.UTF-8
    XDG_RUNTIME_DIR="$ordner/laufzeit" XDG_CONFIG_HOME="$ordner/konfig" XDG_STATE_HOME="$ordner/zustand"
    XDG_DATA_HOME="$ordner/daten" XDG_CACHE_HOME="$ordner/cache"
    DBUS_SESSION_BUS_ADDRESS="unix:path=$ordner/kein-bus")

# Starts a server in that environment, ended by the kernel if this script is
# killed before it can end it.
starten() {
    local log=$1
    shift
    "${umgebung[@]}" setpriv --pdeathsig TERM -- "$@" < /dev/null > "$ordner/$log" 2>&1 &
    pids+=($!)
}

case "$art" in
pulseaudio)
    starten pulseaudio.log pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no -F /dev/null \
        --load="module-null-sink sink_name=stille" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$ordner/native"
    ;;
pipewire)
    # The daemon with no device of its own: only the drivers that let a null
    # sink run on the clock, and the null sink.
    cat > "$ordner/pipewire.conf" << 'EOF'
context.properties = {
    core.daemon = true
    core.name   = pipewire-0
}
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.*       = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-spa-node-factory }
    { name = libpipewire-module-spa-device-factory }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-client-device }
    { name = libpipewire-module-access }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-link-factory }
    { name = libpipewire-module-session-manager }
]
context.objects = [
    { factory = spa-node-factory
        args = { factory.name = support.node.driver node.name = Dummy-Driver
                 node.group = pipewire.dummy priority.driver = 20000 } }
    { factory = spa-node-factory
        args = { factory.name = support.node.driver node.name = Freewheel-Driver
                 priority.driver = 19000 node.group = pipewire.freewheel node.freewheel = true } }
    { factory = adapter
        args = { factory.name = support.null-audio-sink node.name = stille node.description = stille
                 media.class = Audio/Sink object.linger = true audio.position = [ FL FR ]
                 monitor.channel-volumes = true } }
]
EOF
    cat > "$ordner/pipewire-pulse.conf" << EOF
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.*       = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-protocol-pulse
        args = { server.address = [ "$adresse" ] } }
]
EOF
    # WirePlumber links the streams to the sink; it looks for no sound card,
    # camera or Bluetooth device here and asks no portal on the session bus
    # (its configuration files after the installed ones that set these, before
    # those that act on them).
    mkdir -p "$ordner/konfig/wireplumber/main.lua.d" "$ordner/konfig/wireplumber/bluetooth.lua.d"
    cat > "$ordner/konfig/wireplumber/main.lua.d/60-nur-stille.lua" << 'EOF'
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
default_access.properties["enable-flatpak-portal"] = false
EOF
    echo 'bluez_monitor.enabled = false' > "$ordner/konfig/wireplumber/bluetooth.lua.d/60-nur-stille.lua"
    starten pipewire.log pipewire -c "$ordner/pipewire.conf"
    for _ in $(seq 100); do
        [ -S "$ordner/laufzeit/pipewire-0" ] && break
        kill -0 "${pids[0]}" 2> /dev/null || scheitern "pipewire ended"
        sleep 0.1
    done
    starten wireplumber.log wireplumber
    starten pipewire-pulse.log pipewire-pulse -c "$ordner/pipewire-pulse.conf"
    ;;
esac

# Ready once the sink is the server's default (for PipeWire: once WirePlumber
# has made it so, and so links streams to it).
for _ in $(seq 200); do
    [ "$(PULSE_SERVER=$adresse pactl get-default-sink 2> /dev/null)" = stille ] && break
    for pid in "${pids[@]}"; do
        kill -0 "$pid" 2> /dev/null || scheitern "$art: process $pid ended"
    done
    sleep 0.1
done
[ "$(PULSE_SERVER=$adresse pactl get-default-sink 2> /dev/null)" = stille ] ||
    scheitern "$art did not come up with the sink \"stille\" as its default"
echo "$art $adresse"

while :; do
    if [ -n "$beobachtet" ] && ! kill -0 "$beobachtet" 2> /dev/null; then
        exit 0
    fi
    for pid in "${pids[@]}"; do
        kill -0 "$pid" 2> /dev/null || scheitern "$art: process $pid ended"
    done
    sleep 1 &
    wait $! || true
done
