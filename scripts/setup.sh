#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs what Stoppfink needs on Debian 12 and builds it: for a developer,
# into build/, then either starts the program or runs every test; for a user,
# as a Debian package installed under /usr. Each stage also runs on its own.
#
# usage: scripts/setup.sh run|test|install|pakete|testpakete|bauen|pruefen|windows
#
#   run          pakete, bauen, then start build/stoppfink      (as root)
#   test         pakete, testpakete, bauen, pruefen             (as root)
#   install      the packages a build needs, a Release build without tests,
#                its .deb installed with apt-get                (as root)
#   pakete       the packages the program needs to build and run (as root)
#   testpakete   the tools the tests need                       (as root)
#   bauen        configure and build into build/, tests included
#   pruefen      every test of build/ (the Windows program cross-built first),
#                the Windows build's tests under Wine, fuzzing, the sanitizer
#                build and its tests
#   windows      the cross compiler and Wine, then the Windows program
#                cross-built into build-windows/ and its tests run under Wine
#                                                               (as root)
set -eu

nutzung="usage: $0 run|test|install|pakete|testpakete|bauen|pruefen|windows"
auftrag=${1:-}
case "$auftrag" in
run | test | install | pakete | testpakete | bauen | pruefen | windows) ;;
*)
    echo "$nutzung" >&2
    exit 2
    ;;
esac

cd "$(dirname "$0")/.."

# What a build needs; README's "Installing" names the same packages.
bauen="cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-httpserver-dev qt6-websockets-dev libqrencode-dev libcanberra-dev libcrypt-dev libfontconfig-dev
    libxcb-screensaver0-dev"
# What cpack needs for the .deb: dpkg-shlibdeps finds the library
# dependencies, and CPack tells with `file` which files to hand it.
paketbau="dpkg-dev file"
# What the program loads at run time; an installed package depends on them.
laufen="qt6-qpa-plugins qt6-wayland libcanberra-pulse sound-theme-freedesktop fonts-liberation"
pruefen="xvfb xauth x11-utils x11-xserver-utils xdotool imagemagick openbox weston dbus python3-pyatspi at-spi2-core pulseaudio-utils desktop-file-utils appstream
    clang libclang-rt-14-dev strace chromium curl zbar-tools python3 clang-format qt6-base-private-dev"

# The core's tests: doctest. Only the test stages install it.
kernpruefen="doctest-dev"
# The Windows program: the MinGW-w64 cross compiler (posix threads), Wine to
# run it, the fonts its form is drawn in under Wine ("Arial" is Liberation
# Sans there), NSIS for its installer, doctest for its tests (the core's
# among them), g++ for the generator of its signal sounds, and what its
# end-to-end tests drive it with.
windowspakete="cmake make g++ g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 libwine fonts-wine fonts-liberation nsis doctest-dev
    openbox xdotool unzip"

# The tests start a private sound server of the kind the machine has, beside
# its own: PipeWire where PipeWire is installed and PulseAudio is not (Debian
# 12's desktops: installing pulseaudio there would remove PipeWire's sound
# packages, and with them the desktop's sound server), otherwise PulseAudio.
# Decided before anything is installed.
installiert() { dpkg-query -W -f='${db:Status-Status}' "$1" 2> /dev/null | grep -qx installed; }
if installiert pulseaudio || ! { installiert pipewire-pulse || installiert pipewire; }; then
    klangserver="pulseaudio"
else
    klangserver="pipewire pipewire-pulse wireplumber"
fi

export DEBIAN_FRONTEND=noninteractive

als_root() {
    [ "$(id -u)" = 0 ] || {
        echo "$0 $auftrag installs packages: run it as root" >&2
        exit 1
    }
}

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

# Installs the packages named, once the package lists are fresh (once a call
# of this script: a fresh machine has none).
aktuell=
pakete_installieren() {
    als_root
    if [ -z "$aktuell" ]; then
        apt_get update
        aktuell=1
    fi
    apt_get install -y --no-install-recommends "$@"
}

stufe_pakete() {
    # shellcheck disable=SC2086
    pakete_installieren $bauen $laufen
}

stufe_testpakete() {
    # shellcheck disable=SC2086
    pakete_installieren $pruefen $kernpruefen $windowspakete $paketbau $klangserver
}

# The build tree keeps its own password setting, apart from an installed one.
passwort="$(pwd)/build/passwort"

# Warnings are errors here, as in CI. Debug information as line tables only:
# backtraces keep their functions and lines, and the build takes a quarter
# less time.
stufe_bauen() {
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTOPPFINK_PASSWORT_DATEI="$passwort" \
        -DSTOPPFINK_WERROR=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
    cmake --build build -j"$(nproc)"
}

# Every part runs even when an earlier one failed, so one run tells all; the
# stage fails at the end if any did.
stufe_pruefen() {
    [ -f build/CTestTestfile.cmake ] || {
        echo "build/ holds no build with tests: run $0 bauen first" >&2
        exit 1
    }
    gescheitert=
    # The Windows program first: build/'s Windows tests run it from build-windows/.
    windows_bauen || gescheitert="$gescheitert windows-build"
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

    # The Windows build's own tests, the core's among them, under Wine.
    windows_pruefen || gescheitert="$gescheitert windows-tests"

    # Every test once more under AddressSanitizer and UndefinedBehaviorSanitizer.
    cmake --preset asan
    cmake --build build-asan -j"$(nproc)"
    ctest --preset asan || gescheitert="$gescheitert sanitizer-tests"

    if [ -n "$gescheitert" ]; then
        echo "failed:$gescheitert" >&2
        exit 1
    fi
}

# The Windows program and the core's tests, cross-built with MinGW-w64.
windows_bauen() {
    cmake -S windows -B build-windows -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/mingw-w64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DSTOPPFINK_WERROR=ON || return 1
    cmake --build build-windows -j"$(nproc)"
}

# Its tests under Wine, in a Wine prefix of the build tree's own. In a
# subshell of its own, so that Wine's settings stay with it.
windows_pruefen() (
    WINEPREFIX="$(pwd)/build-windows/wine"
    WINEDEBUG=-all
    # No prompts to install Mono or Gecko: the tests need neither.
    WINEDLLOVERRIDES="mscoree,mshtml="
    export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY wineboot -i > build-windows/wineboot.log 2>&1 || {
            tail -n 20 build-windows/wineboot.log
            exit 1
        }
    fi
    # A program started before a new prefix has settled waits for it.
    wineserver -w
    cd build-windows && ctest --output-on-failure
)

stufe_windows() {
    # shellcheck disable=SC2086
    pakete_installieren $windowspakete
    windows_bauen
    windows_pruefen
}

stufe_starten() {
    if [ ! -e "$passwort" ]; then
        demo=$(tr -dc 'a-z' < /dev/urandom | head -c 6)
        printf '%s\n' "$demo" | ./build/stoppfink-passwort "$passwort"
        echo "Demo-Passwort für Einstellungen und Beenden: $demo"
        echo "Ändern: ./build/stoppfink-passwort $passwort"
    fi
    exec ./build/stoppfink
}

# For a user: the program alone (no tests, no benchmarks), as a package of
# its own under /usr, so that apt-get brings what it loads at run time and
# can remove it again.
stufe_install() {
    # shellcheck disable=SC2086
    pakete_installieren $bauen $paketbau
    cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr
    cmake --build build-deb -j"$(nproc)"
    rm -f build-deb/stoppfink_*.deb
    (cd build-deb && cpack -G DEB)
    set -- build-deb/stoppfink_*.deb
    if [ $# != 1 ] || [ ! -f "$1" ]; then
        echo "cpack made no single stoppfink_*.deb in build-deb/" >&2
        exit 1
    fi
    # --reinstall: a build of the same version after a change of the checkout
    # replaces the installed one.
    pakete_installieren --reinstall "$(pwd)/$1"
    installation_pruefen
    echo
    echo "Stoppfink $(dpkg-query -W -f='${Version}' stoppfink) ist installiert: im Menü unter Zubehör, im Terminal als stoppfink."
    if [ -e /etc/stoppfink/passwort ]; then
        echo "Ein Passwort ist schon gesetzt (/etc/stoppfink/passwort). Ändern, als root: stoppfink-passwort"
    else
        echo "Jetzt einmal das Passwort für Einstellungen und Beenden setzen, als root: stoppfink-passwort"
    fi
}

# The installed package: every file it lists is there, the program names the
# package's version, and it starts (without a display, on Qt's offscreen
# platform, in a folder of its own for its settings file) and ends on SIGTERM
# with status 0, as on a shutdown; started with --netz it loads the network
# view's module and prints where the view is.
installation_pruefen() {
    dpkg -L stoppfink > /dev/null || {
        echo "the package stoppfink is not installed" >&2
        exit 1
    }
    for datei in /usr/bin/stoppfink /usr/bin/stoppfink-passwort /usr/share/stoppfink/sounds/signal1.wav \
        /usr/share/stoppfink/sounds/signal2.wav /usr/share/stoppfink/sounds/signal3.wav; do
        dpkg -L stoppfink | grep -qx "$datei" || {
            echo "the package does not hold $datei" >&2
            exit 1
        }
    done
    # The setting is kept from other accounts; the helper that checks a
    # password for them may read it through its group.
    pruefer=/usr/libexec/stoppfink-pruefen
    ist=$(stat -c '%a %U %G' "$pruefer" 2> /dev/null || echo fehlt)
    [ "$ist" = "2755 root stoppfink" ] || {
        echo "$pruefer is '$ist', not '2755 root stoppfink'" >&2
        exit 1
    }
    if [ -f /etc/stoppfink/passwort ] && [ ! -L /etc/stoppfink/passwort ]; then
        ist=$(stat -c '%a %U %G' /etc/stoppfink/passwort)
        case "$ist" in
        "640 root stoppfink" | "600 root "*) ;;
        *)
            echo "/etc/stoppfink/passwort is '$ist': other accounts may read it; mend it with stoppfink-passwort" >&2
            exit 1
            ;;
        esac
    fi
    dpkg -L stoppfink | grep -qE '^/usr/lib(/[a-z0-9_-]+)?/stoppfink/netzansicht\.so$' || {
        echo "the package does not hold the network view's module" >&2
        exit 1
    }
    fehlt=$(dpkg -L stoppfink | while read -r datei; do [ -e "$datei" ] || echo "$datei"; done)
    [ -z "$fehlt" ] || {
        echo "files of the package are missing: $fehlt" >&2
        exit 1
    }
    soll="stoppfink $(dpkg-query -W -f='${Version}' stoppfink)"
    ist=$(stoppfink --version)
    [ "$ist" = "$soll" ] || {
        echo "stoppfink --version says '$ist', not '$soll'" >&2
        exit 1
    }
    probe=$(mktemp -d)
    (cd "$probe" && QT_QPA_PLATFORM=offscreen exec stoppfink > "$probe/log" 2>&1) &
    pid=$!
    sleep 3
    if ! kill -0 "$pid" 2> /dev/null; then
        cat "$probe/log" >&2
        rm -rf "$probe"
        echo "the installed stoppfink did not keep running" >&2
        exit 1
    fi
    kill -TERM "$pid"
    status=0
    wait "$pid" || status=$?
    if [ "$status" != 0 ]; then
        cat "$probe/log" >&2
        rm -rf "$probe"
        echo "the installed stoppfink ended on SIGTERM with status $status" >&2
        exit 1
    fi
    (cd "$probe" && QT_QPA_PLATFORM=offscreen exec stoppfink --netz 127.0.0.1:0 > "$probe/netz" 2>&1) &
    pid=$!
    for _ in $(seq 100); do
        grep -q '^Netzansicht: http://127\.0\.0\.1:' "$probe/netz" && break
        sleep 0.1
    done
    kill -TERM "$pid" 2> /dev/null || true
    wait "$pid" || true
    if ! grep -q '^Netzansicht: http://127\.0\.0\.1:' "$probe/netz"; then
        cat "$probe/netz" >&2
        rm -rf "$probe"
        echo "the installed stoppfink --netz started no network view" >&2
        exit 1
    fi
    rm -rf "$probe"
    echo "ok   $ist is installed, starts, ends on SIGTERM, and starts its network view"
}

case "$auftrag" in
run)
    stufe_pakete
    stufe_bauen
    stufe_starten
    ;;
test)
    stufe_pakete
    stufe_testpakete
    stufe_bauen
    stufe_pruefen
    ;;
install) stufe_install ;;
pakete) stufe_pakete ;;
testpakete) stufe_testpakete ;;
bauen) stufe_bauen ;;
pruefen) stufe_pruefen ;;
windows) stufe_windows ;;
esac
