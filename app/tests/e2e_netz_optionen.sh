#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The network view's page as large as the screen allows, and its options: the
# real program under Xvfb with --netz on a free port of the loopback, headless
# Chromium windows of a 16:9 TV in landscape and in portrait on the page
# without options, with ?ohneampel, ?uhr and both. In each, the page shows
# texts of a run one after the other, as its stream would bring them, and the
# test writes down where the digits' ink, the lights, the name and the time of
# day are. Judged afterwards:
# - the digits stay inside the window, clear of the lights and the corners;
# - in landscape, "10:00" stands at least 46 % of the screen's height (the
#   program's own projector view);
# - ?ohneampel shows no lights, its digits never smaller and, where the
#   lights took room, larger; ?uhr shows the viewer's time of day and
#   changes nothing else; without it there is none.
#
# usage: e2e_netz_optionen.sh PROGRAM OUTPUT-FOLDER PAGE-DRIVER
set -euo pipefail

# shellcheck source=e2e_gemeinsam.sh
. "$(dirname "$0")/e2e_gemeinsam.sh"
# shellcheck source=e2e_netz_browser.sh
. "$(dirname "$0")/e2e_netz_browser.sh"
programm=$(readlink -f "$1")
ausgabe_anlegen "$2"
lenker=$(readlink -f "$3")

brauche python3 chromium
xvfb_starten "$ausgabe/xvfb.log"
cd "$arbeit"

"$programm" --netz 127.0.0.1:0 --netz-name "Halle 2" > "$ausgabe/programm.out" 2> "$ausgabe/programm.log" &
app_pid=$!
url=$(netz_adresse_warten "$app_pid" "$ausgabe/programm.out" 60) ||
    fehler "the program printed no address: $(cat "$ausgabe/programm.out" "$ausgabe/programm.log")"

# Shows each text as a run's (the run begun anew twice, so that the page fits
# this text alone), and answers where everything is, as JSON.
messen='(() => {
  const element = id => document.getElementById(id);
  const rechteck = e => {
    if (!e || e.hidden || getComputedStyle(e).display === "none")
      return null;
    const r = e.getBoundingClientRect();
    return r.width && r.height ? [r.left, r.top, r.right, r.bottom] : null;
  };
  const tageszeit = element("tageszeit");
  const ergebnis = { w: innerWidth, h: innerHeight, tageszeit: rechteck(tageszeit) ? tageszeit.textContent : null,
    texte: {} };
  const text = element("text");
  const pinsel = document.createElement("canvas").getContext("2d");
  for (const t of ["10:00", "1:00", "59", "Halt", "Los"]) {
    const basis = { phase: "arbeit", farbe: "#ffff00", lichter: ["#808080", "#ffff00", "#808080"], schritt: 1,
      name: element("name").textContent, ende: null, text: t };
    for (const lauf of [false, true, false, true])
      zeigen(Object.assign({}, basis, { lauf }));
    // The ink within the box the text is laid out in, from the font its size and family.
    const r = text.getBoundingClientRect();
    const px = parseFloat(text.getAttribute("font-size")) * text.getScreenCTM().a;
    pinsel.font = "bold " + px + "px " + getComputedStyle(text).fontFamily;
    const m = pinsel.measureText(t);
    const grund = r.top + m.fontBoundingBoxAscent;
    ergebnis.texte[t] = { tinte: [r.left - m.actualBoundingBoxLeft, grund - m.actualBoundingBoxAscent,
      r.left + m.actualBoundingBoxRight, grund + m.actualBoundingBoxDescent],
      lichter: [0, 1, 2].map(i => rechteck(element("licht" + i))),
      ecken: [rechteck(element("name")), rechteck(tageszeit), rechteck(element("beitritt"))].filter(r => r) };
  }
  return JSON.stringify(ergebnis);
})()'

# Headless, the window's size includes what a browser window would have
# around the page: asked for once, and added.
browser_starten "$arbeit/chromium-probe" "$url"
seite_geladen_warten "$arbeit/chromium-probe" ""
read -r zu_breit zu_hoch < <(im_browser "$arbeit/chromium-probe" '(outerWidth - innerWidth) + " " +
    (outerHeight - innerHeight)')
kill "$browser_pid"
for lage in 1920x1080 1080x1920; do
    for option in "" "?ohneampel" "?uhr" "?uhr&ohneampel" "?adresse" "?adresse&ohneampel"; do
        profil="$arbeit/chromium-$lage-${option:-ohne}"
        browser_starten "$profil" "$url$option" "$((${lage%x*} + zu_breit)),$((${lage#*x} + zu_hoch))"
        seite_geladen_warten "$profil" "$option"
        # The time of day needs a moment after the load to be drawn.
        sleep 0.3
        # The joining corner takes its size once the page has its QR code.
        if [[ "$option" == *adresse* ]]; then
            im_browser "$profil" 'new Promise((fertig, fehlschlag) => { const ende = Date.now() + 20000;
              (function sehen() { if (document.getElementById("beitrittQr").width > 1) setTimeout(() => fertig("ja"), 100);
                else if (Date.now() > ende) fehlschlag("kein QR-Code"); else setTimeout(sehen, 50); })(); })' \
                > /dev/null || fehler "the page at $lage with \"$option\" drew no QR code"
        fi
        im_browser "$profil" "$messen" > "$ausgabe/masse-$lage-${option:-ohne}.json" ||
            fehler "the page could not be measured at $lage with \"$option\""
        date +%s > "$ausgabe/masse-$lage-${option:-ohne}.zeit"
        kill "$browser_pid"
    done
done
echo "ok   the page measured in landscape and portrait, with and without its options"

python3 - "$ausgabe" << 'EOF2'
import json, re, sys, time

ordner = sys.argv[1]


def laden(lage, option):
    name = "%s/masse-%s-%s" % (ordner, lage, option or "ohne")
    return json.load(open(name + ".json")), int(open(name + ".zeit").read())


def schneiden(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


fehler = []
for lage in ("1920x1080", "1080x1920"):
    w, h = map(int, lage.split("x"))
    masse = {}
    for option in ("", "?ohneampel", "?uhr", "?uhr&ohneampel", "?adresse", "?adresse&ohneampel"):
        m, zeit = laden(lage, option)
        masse[option] = m
        wo = "%s %s" % (lage, option or "(no option)")
        if (m["w"], m["h"]) != (w, h):
            fehler.append("%s: the window is %dx%d" % (wo, m["w"], m["h"]))
        if "uhr" in option:
            gezeigt = m["tageszeit"] or ""
            if not re.fullmatch(r"\d\d:\d\d:\d\d", gezeigt):
                fehler.append("%s: the time of day shows \"%s\"" % (wo, gezeigt))
            else:
                sekunden = lambda hh, mm, ss: hh * 3600 + mm * 60 + ss
                jetzt = time.localtime(zeit)
                abstand = abs(sekunden(*map(int, gezeigt.split(":"))) -
                              sekunden(jetzt.tm_hour, jetzt.tm_min, jetzt.tm_sec))
                if min(abstand, 86400 - abstand) > 5:
                    fehler.append("%s: the time of day %s is not the viewer's own (%s)" %
                                  (wo, gezeigt, time.strftime("%H:%M:%S", jetzt)))
        elif m["tageszeit"] is not None:
            fehler.append("%s: a time of day shown without ?uhr" % wo)
        for t, gemessen in m["texte"].items():
            tinte = gemessen["tinte"]
            lichter = [r for r in gemessen["lichter"] if r]
            if "ohneampel" in option and lichter:
                fehler.append("%s: lights shown with \"%s\"" % (wo, t))
            if "ohneampel" not in option and len(lichter) != 3:
                fehler.append("%s: %d lights shown with \"%s\"" % (wo, len(lichter), t))
            if tinte[0] < 0 or tinte[1] < 0 or tinte[2] > w or tinte[3] > h:
                fehler.append("%s: \"%s\" leaves the window: %s" % (wo, t, tinte))
            for r in lichter + gemessen["ecken"]:
                if schneiden(tinte, r):
                    fehler.append("%s: \"%s\" %s covers %s" % (wo, t, tinte, r))
            for licht in lichter:
                for r in gemessen["ecken"]:
                    if schneiden(licht, r):
                        fehler.append("%s: a light %s lies under the corner %s" % (wo, licht, r))
            if "adresse" in option and len(gemessen["ecken"]) < 2:
                fehler.append("%s: no joining corner with \"%s\"" % (wo, t))
        print("%s: digits' height in %% of the window's: %s" % (wo, ", ".join(
            "%s %.1f" % (t, 100 * (g["tinte"][3] - g["tinte"][1]) / h) for t, g in m["texte"].items())))
    hoehe = lambda option, t: masse[option]["texte"][t]["tinte"][3] - masse[option]["texte"][t]["tinte"][1]
    for t in masse[""]["texte"]:
        if hoehe("?ohneampel", t) < hoehe("", t) - 1:
            fehler.append("%s: \"%s\" is smaller without the lights" % (lage, t))
        for ohne, mit in (("", "?uhr"), ("?ohneampel", "?uhr&ohneampel")):
            if abs(hoehe(mit, t) - hoehe(ohne, t)) > 1:
                fehler.append("%s: ?uhr changes the size of \"%s\"" % (lage, t))
    if lage == "1920x1080":
        if hoehe("", "10:00") < 0.46 * h:
            fehler.append("%s: \"10:00\" is only %.1f %% of the height" % (lage, 100 * hoehe("", "10:00") / h))
        # Here the lights take room from a text that is not as wide as the window.
        if hoehe("?ohneampel", "1:00") < 1.05 * hoehe("", "1:00"):
            fehler.append("%s: \"1:00\" is not larger without the lights" % lage)
if fehler:
    sys.exit("FAIL: " + "\nFAIL: ".join(fehler))
print("ok   the digits fill the window, clear of the lights and the corners; the options do what they say")
EOF2
