#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs what Stoppfink needs on Debian 12, builds it, and then either starts
# the program or runs every test.
#
# usage: scripts/setup.sh run|test      (as root)
set -eu

auftrag=${1:-}
case "$auftrag" in
run | test) ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

cd "$(dirname "$0")/.."

bauen="cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-httpserver-dev qt6-websockets-dev libqrencode-dev libcanberra-dev libcrypt-dev libfontconfig-dev
    libxcb-screensaver0-dev"
laufen="qt6-qpa-plugins qt6-wayland libcanberra-pulse sound-theme-freedesktop fonts-liberation"
pruefen="xvfb xauth x11-utils x11-xserver-utils xdotool imagemagick openbox weston dbus python3-pyatspi at-spi2-core pulseaudio-utils desktop-file-utils appstream
    dpkg-dev file clang libclang-rt-14-dev strace chromium curl zbar-tools"

# The tests start a private sound server of the kind the machine has, beside
# its own: PipeWire where PipeWire is installed and PulseAudio is not (Debian
# 12's desktops: installing pulseaudio there would remove PipeWire's sound
# packages, and with them the desktop's sound server), otherwise PulseAudio.
installiert() { dpkg-query -W -f='${db:Status-Status}' "$1" 2> /dev/null | grep -qx installed; }
if installiert pulseaudio || ! { installiert pipewire-pulse || installiert pipewire; }; then
    klangserver="pulseaudio"
else
    klangserver="pipewire pipewire-pulse wireplumber"
fi

pakete="$bauen $laufen"
[ "$auftrag" = test ] && pakete="$pakete $pruefen $klangserver"

export DEBIAN_FRONTEND=noninteractive

# apt-get, waiting up to five minutes for another package manager (an
# unattended upgrade, a second terminal) to let go of its locks.
apt_get() {
    protokoll=$(mktemp)
    versuch=0
    while :; do
        if apt-get -o DPkg::Lock::Timeout=300 "$@" 2>&1 | tee "$protokoll"; then
            # tee hides apt-get's status: its error lines tell.
            grep -q '^E: ' "$protokoll" || break
        fi
        versuch=$((versuch + 1))
        if [ "$versuch" -ge 60 ] || ! grep -q 'Could not get lock\|Unable to acquire\|Unable to lock' "$protokoll"; then
            rm -f "$protokoll"
            echo "apt-get $* failed" >&2
            exit 1
        fi
        echo "another package manager holds the lock; waiting" >&2
        sleep 5
    done
    rm -f "$protokoll"
}

apt_get update
# shellcheck disable=SC2086
apt_get install -y --no-install-recommends $pakete

# The build tree keeps its own password setting, apart from an installed one.
passwort="$(pwd)/build/passwort"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTOPPFINK_PASSWORT_DATEI="$passwort"
cmake --build build -j"$(nproc)"

if [ "$auftrag" = run ]; then
    if [ ! -e "$passwort" ]; then
        demo=$(tr -dc 'a-z' < /dev/urandom | head -c 6)
        printf '%s\n' "$demo" | ./build/stoppfink-passwort "$passwort"
        echo "Demo-Passwort für Einstellungen und Beenden: $demo"
        echo "Ändern: ./build/stoppfink-passwort $passwort"
    fi
    exec ./build/stoppfink
fi
# Every stage runs even when an earlier one failed, so one run tells all;
# the command fails at the end if any did.
gescheitert=
(cd build && ctest --output-on-failure -j2) || gescheitert="$gescheitert tests"

# The two ways outside input enters, fuzzed for a bounded time from the seed
# corpus (copied, so the checkout stays as it is).
cmake --preset fuzz
cmake --build build-fuzz -j"$(nproc)" --target fuzz_laden fuzz_zahl
for ziel in laden zahl; do
    korpus=$(mktemp -d)
    cp fuzz/korpus/"$ziel"/* "$korpus"/
    if ! build-fuzz/fuzz/fuzz_"$ziel" -max_total_time=20 -print_final_stats=1 -artifact_prefix=build-fuzz/ \
        "$korpus" > build-fuzz/fuzz_"$ziel".log 2>&1; then
        tail -n 40 build-fuzz/fuzz_"$ziel".log
        echo "fuzz_$ziel found a fault; the input is in build-fuzz/" >&2
        gescheitert="$gescheitert fuzz_$ziel"
    fi
    tail -n 6 build-fuzz/fuzz_"$ziel".log
    rm -rf "$korpus"
done

# Every test once more under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake --preset asan
cmake --build build-asan -j"$(nproc)"
ctest --preset asan || gescheitert="$gescheitert sanitizer-tests"

if [ -n "$gescheitert" ]; then
    echo "failed:$gescheitert" >&2
    exit 1
fi
