# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the end-to-end tests of the network view's page: headless
# Chromium windows of the test's own, each with its own profile (so its own
# processes, and its own memory of failed connections), driven by the page
# driver. Source it after e2e_gemeinsam.sh; set `lenker` to the page driver.

# Starts a browser on the address $2 with the profile folder $1 (made anew),
# its window $3 in size ("1920,1080" unless given), and waits until its
# DevTools port is written; its process in `browser_pid`.
browser_starten() {
    local profil=$1 url=$2 groesse=${3:-1920,1080} pid
    mkdir "$profil"
    chromium --headless --no-sandbox --disable-gpu --disable-background-networking --no-first-run \
        --disable-extensions --user-data-dir="$profil" --remote-debugging-port=0 --window-size="$groesse" \
        "$url" > "$profil.log" 2>&1 &
    pid=$!
    # shellcheck disable=SC2034 # the tests that start one use it
    browser_pid=$pid
    # Its helpers may still write into the profile for a moment after it ended.
    beim_ende "kill $pid 2>/dev/null; wait $pid 2>/dev/null;
        for _ in \$(seq 50); do rm -rf '$profil' 2>/dev/null && break; sleep 0.1; done"
    for _ in $(seq 600); do
        # The port on the first line, the browser's path on the second, written last.
        grep -q '^/devtools/' "$profil/DevToolsActivePort" 2> /dev/null && return 0
        kill -0 "$pid" 2> /dev/null || fehler "chromium ended: $(tail -n 5 "$profil.log")"
        sleep 0.1
    done
    fehler "chromium opened no DevTools port"
}

# Evaluates $2 in the page of the browser with the profile $1, allowing it
# ${3:-30} seconds.
im_browser() {
    # shellcheck disable=SC2154 # set by the test
    "$lenker" "$1" "${3:-30}" "$2"
}

# Waits until the browser with the profile $1 has loaded a page whose query
# is $2 ("" for none) and shows the clock.
seite_geladen_warten() {
    local zustand='' soll
    soll="$2|complete|true"
    for _ in $(seq 150); do
        zustand=$(im_browser "$1" 'location.search + "|" + document.readyState + "|" +
            !!(document.getElementById("uhr") && !document.getElementById("uhr").hidden)' 10 2> /dev/null) ||
            zustand=
        [ "$zustand" = "$soll" ] && return 0
        sleep 0.2
    done
    fehler "chromium never showed the page ${2:-/} with the clock (last: $zustand)"
}
