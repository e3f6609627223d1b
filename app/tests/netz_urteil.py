#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Judges afterwards what e2e_netz.sh captured: the page's record (written by
# netz_aufnahme.js), the window watcher's record and the program's log of the
# texts it showed.
#
# usage: netz_urteil.py lauf PAGE-RECORD FROM-MARK TO-MARK WATCHER-RECORD PROGRAM-LOG EMPTIED
#   Between the two marks the page showed the same sequence of display colours
#   and lights as the window (from the watcher with --anzeige: a line for each
#   change of the display's pixels too, so one for each text) and the same sequence of texts
#   (from the log; EMPTIED 1: the run ends with the reset timer's empty display,
#   which the program does not log). The clock was visible throughout.
#   EMPTIED "halt" also: the window emptied its display, and the page kept
#   "Halt" in red with the idle lights, beneath it END (the small "Ende …").
# usage: netz_urteil.py neustart PAGE-RECORD MARK
#   After MARK the page still showed the last run's "Halt" with its end, and
#   from the first change of the lights (the next Start) on no end and no
#   "Halt" until the new run's own.
# usage: netz_urteil.py verlust PAGE-RECORD MARK MILLISECONDS STATE TEXT
#   After MARK (just before the program was ended) the page says it lost the
#   connection within MILLISECONDS, with the clock hidden, and keeps it hidden
#   until it is back; back, its first view is STATE with TEXT (the program's
#   state now) and differs from the one shown before the loss.
# usage: netz_urteil.py zurueck PAGE-RECORD MARK TIME-ORIGIN SINCE MILLISECONDS NAME
#   After MARK (just before the program was ended) the page said it lost the
#   connection within 2 s, with the clock hidden, and kept it hidden until it
#   showed the program named NAME (started again) within MILLISECONDS of
#   SINCE, the time it listened again. TIME-ORIGIN and SINCE in ms since 1970:
#   the page's performance.timeOrigin, to put its record on the same clock.

import sys

# A state that lasts less than this between two others is one of the steps
# the window makes one after the other without a pause (the lights before the
# first count, "Halt" before the lights go back to red); the window's watcher
# may or may not catch it between two looks, and the page shows it only until
# the next message. Every state of a run the room is meant to see lasts 800 ms
# at least.
KURZ_MS = 250
MELDUNG = "Keine Verbindung zu Stoppfink"


def lesen(pfad):
    eintraege = []
    with open(pfad, encoding="utf-8") as datei:
        for zeile in datei.read().split("\n"):
            if not zeile:
                continue
            felder = zeile.split("\t")
            if felder[1] == "MARKE":
                eintraege.append({"t": float(felder[0]), "marke": felder[2]})
            else:
                eintraege.append({"t": float(felder[0]), "zustand": felder[1], "uhr": felder[2][0] == "1",
                                  "verloren": felder[2][1] == "1", "text": felder[3], "meldung": felder[4],
                                  "still": felder[5] if len(felder) > 5 else "",
                                  "ende": felder[6] if len(felder) > 6 else "",
                                  "name": felder[7] if len(felder) > 7 else ""})
    return eintraege


def markenstelle(eintraege, name):
    for i, eintrag in enumerate(eintraege):
        if eintrag.get("marke") == name:
            return i
    sys.exit("FAIL: the page's record has no mark %s" % name)


def abschnitt(eintraege, von, bis):
    """The entries between the marks, beginning with what the page showed at the first."""
    a, b = markenstelle(eintraege, von), markenstelle(eintraege, bis)
    vorher = [e for e in eintraege[:a] if "marke" not in e]
    if not vorher:
        sys.exit("FAIL: the page showed nothing before the mark %s" % von)
    erster = dict(vorher[-1], t=eintraege[a]["t"])
    return [erster] + [e for e in eintraege[a + 1:b] if "marke" not in e], eintraege[b]["t"]


def zusammenfassen(folge):
    """(time, value) in order: each value with how long it stood, repeats merged."""
    ergebnis = []
    for t, wert in folge:
        if not ergebnis or ergebnis[-1][1] != wert:
            ergebnis.append((t, wert))
    return [(wert, (ergebnis[i + 1][0] if i + 1 < len(ergebnis) else float("inf")) - t)
            for i, (t, wert) in enumerate(ergebnis)]


def ohne_kurze(folge):
    """The states that stood: the first, the last, and those between lasting KURZ_MS or more."""
    behalten, weg = [], []
    for i, (wert, dauer) in enumerate(folge):
        if 0 < i < len(folge) - 1 and dauer < KURZ_MS:
            weg.append(wert)
        elif not behalten or behalten[-1] != wert:
            behalten.append(wert)
    return behalten, weg


def lauf(seite, von, bis, beobachter, protokoll, geleert, ende_text=None):
    eintraege, ende = abschnitt(lesen(seite), von, bis)

    # One entry for each picture the room saw: on the window each change of the
    # lights or of the display's pixels (the watcher's hash of them), on the
    # page each change of the lights or of the text with its colour. So each
    # count is matched with its own colour, not only the order of colours.
    fenster = []
    with open(beobachter, encoding="utf-8") as datei:
        for zeile in datei:
            teile = zeile.split()
            if len(teile) >= 4:
                fenster.append((int(teile[0]), (teile[1] + " " + teile[2], teile[3])))

    # The page must keep its clock through the run. Only when the program
    # itself stood still (a loaded machine; its own step came that much late
    # in the window too) may the page have said, rightly, that it heard
    # nothing; then it must be back for the next step.
    unsichtbar = [e for e in eintraege if not e["uhr"] or e["verloren"]]
    if unsichtbar:
        # The run's own steps: from its first picture to "Halt" (the click
        # before it and the reset period after it are no steps).
        bis_halt = []
        for t, (zustand, _) in fenster[1:]:
            if zustand.startswith("r"):
                break
            bis_halt.append(t)
        luecke = max((b - a for a, b in zip(bis_halt, bis_halt[1:])), default=0)
        for e in unsichtbar:
            still = int(e["still"]) if e["still"].lstrip("-").isdigit() else -1
            if still < 1500 or luecke < still:
                sys.exit("FAIL: %s: the page lost its clock during the run (%s ms without a message; the "
                         "window's longest step %d ms): %s" % (von, e["still"], luecke, e))
        print("note %s: the program stood still (a step of %d ms in the window); the page said so %d time(s)" %
              (von, luecke, len(unsichtbar)))
        eintraege = [e for e in eintraege if e["uhr"] and not e["verloren"]]
    if ende_text is not None:
        # The window emptied its display; the page keeps the end instead.
        letzter = eintraege[-1]
        if (letzter["zustand"], letzter["text"], letzter["ende"]) != ("r r--", "Halt", ende_text):
            sys.exit("FAIL: %s: after the display was emptied the page shows %s \"%s\" \"%s\", not "
                     "r r-- \"Halt\" \"%s\"" % (von, letzter["zustand"], letzter["text"], letzter["ende"], ende_text))
        if not fenster or not fenster[-1][1][0].startswith("_"):
            sys.exit("FAIL: %s: the window never emptied its display" % von)
        fenster = fenster[:-1]
        frueh = [e for e in eintraege if e["ende"] and e["zustand"] != "r r--"]
        if frueh:
            sys.exit("FAIL: %s: the page showed an end during the run: %s" % (von, frueh[0]))
        print("ok   %s: the window emptied its display, the page keeps \"Halt\" and \"%s\"" % (von, ende_text))
    fenster_zustaende, fenster_kurz = ohne_kurze(zusammenfassen(fenster))
    seiten_zustaende, seiten_kurz = ohne_kurze(
        zusammenfassen([(e["t"], (e["zustand"], e["text"])) for e in eintraege]))
    fenster_zustaende = [zustand for zustand, _ in fenster_zustaende]
    fenster_kurz = [zustand for zustand, _ in fenster_kurz]
    seiten_zustaende = [zustand for zustand, _ in seiten_zustaende]
    seiten_kurz = [zustand for zustand, _ in seiten_kurz]

    fenster_texte = [""]
    with open(protokoll, encoding="utf-8", errors="replace") as datei:
        for zeile in datei:
            if zeile.startswith("stoppfink.anzeige gezeigt "):
                fenster_texte.append(zeile[len("stoppfink.anzeige gezeigt "):].rstrip("\n").strip())
    if geleert:
        fenster_texte.append("")
    seiten_texte = [text for text, _ in zusammenfassen([(e["t"], e["text"]) for e in eintraege])]
    if len(fenster_texte) < 12:
        sys.exit("FAIL: %s: the program logged too few steps: %s" % (von, fenster_texte))

    print("window states: %s (left aside: %s)" % (" | ".join(fenster_zustaende), " | ".join(fenster_kurz) or "-"))
    print("page states:   %s (left aside: %s)" % (" | ".join(seiten_zustaende), " | ".join(seiten_kurz) or "-"))
    print("window texts:  %s" % " | ".join(fenster_texte))
    print("page texts:    %s" % " | ".join(seiten_texte))
    if fenster_zustaende != seiten_zustaende:
        sys.exit("FAIL: %s: the page showed other colours or lights than the window" % von)
    if fenster_texte != seiten_texte:
        sys.exit("FAIL: %s: the page showed other texts than the window" % von)
    print("ok   %s: the page showed the window's %d pictures and %d texts in the same order" %
          (von, len(fenster_zustaende), len(fenster_texte)))


def neustart(seite, marke):
    eintraege = lesen(seite)
    i = markenstelle(eintraege, marke)
    davor = [e for e in eintraege[:i] if "marke" not in e][-1]
    danach = [e for e in eintraege[i + 1:] if "marke" not in e]
    if davor["text"] != "Halt" or not davor["ende"]:
        sys.exit("FAIL: before the next Start the page showed %s" % davor)
    start = next((k for k, e in enumerate(danach) if e["zustand"][2:] != "r--"), None)
    if start is None:
        sys.exit("FAIL: the page never showed the next run")
    halt = next((k for k in range(start, len(danach)) if danach[k]["text"] == "Halt"), len(danach))
    if halt == start or halt == len(danach):
        sys.exit("FAIL: the page did not show the next run up to its own \"Halt\": %s" % danach[start:])
    noch = [e for e in danach[start:halt + 1] if e["ende"]]
    if noch:
        sys.exit("FAIL: the page kept the last run's end after the next Start: %s" % noch[0])
    print("ok   the next Start took \"Halt\" and \"%s\" away; the page showed %s \"%s\" first" %
          (davor["ende"], danach[start]["zustand"], danach[start]["text"]))


def verlust(seite, marke, ms, zustand, text):
    eintraege = lesen(seite)
    i = markenstelle(eintraege, marke)
    t0 = eintraege[i]["t"]
    davor = [e for e in eintraege[:i] if "marke" not in e][-1]
    danach = [e for e in eintraege[i + 1:] if "marke" not in e]
    weg = next((k for k, e in enumerate(danach) if e["verloren"]), None)
    if weg is None:
        sys.exit("FAIL: the page never said it lost the connection")
    verzug = danach[weg]["t"] - t0
    if danach[weg]["uhr"]:
        sys.exit("FAIL: the page shows the clock beside its notice: %s" % danach[weg])
    if danach[weg]["meldung"] != MELDUNG:
        sys.exit("FAIL: the page's notice is \"%s\"" % danach[weg]["meldung"])
    if verzug > float(ms):
        sys.exit("FAIL: the page said it lost the connection only %.0f ms after the program was ended" % verzug)
    print("ok   the page said \"%s\" %.0f ms after the program was ended, the clock hidden" % (MELDUNG, verzug))
    zurueck = next((k for k in range(weg, len(danach)) if danach[k]["uhr"]), None)
    if zurueck is None:
        sys.exit("FAIL: the page never came back")
    offen = [e for e in danach[weg:zurueck] if not e["verloren"]]
    if offen:
        sys.exit("FAIL: the page took the notice away before it was back: %s" % offen[0])
    wieder = danach[zurueck]
    if wieder["verloren"] or wieder["zustand"] != zustand or wieder["text"] != text:
        sys.exit("FAIL: back, the page showed %s \"%s\" first; the program shows %s \"%s\"" %
                 (wieder["zustand"], wieder["text"], zustand, text))
    if (davor["zustand"], davor["text"]) == (wieder["zustand"], wieder["text"]):
        sys.exit("FAIL: the test ended the program in the state it starts in: nothing tells a stale page")
    print("ok   back %.0f ms after the loss, at once with the program's state %s \"%s\" (before: %s \"%s\")" %
          (wieder["t"] - danach[weg]["t"], zustand, text, davor["zustand"], davor["text"]))


def zurueck(seite, marke, ursprung, seit, ms, name):
    eintraege = lesen(seite)
    i = markenstelle(eintraege, marke)
    t0 = eintraege[i]["t"]
    danach = [e for e in eintraege[i + 1:] if "marke" not in e]
    weg = next((k for k, e in enumerate(danach) if e["verloren"]), None)
    if weg is None:
        sys.exit("FAIL: the page never said it lost the connection")
    if danach[weg]["uhr"] or danach[weg]["meldung"] != MELDUNG:
        sys.exit("FAIL: losing the connection the page showed %s" % danach[weg])
    if danach[weg]["t"] - t0 > 2000:
        sys.exit("FAIL: the page said it lost the connection only %.0f ms after the program was ended" %
                 (danach[weg]["t"] - t0))
    zurueck = next((k for k in range(weg, len(danach)) if danach[k]["uhr"]), None)
    if zurueck is None:
        sys.exit("FAIL: the page never came back")
    offen = [e for e in danach[weg:zurueck] if not e["verloren"]]
    if offen:
        sys.exit("FAIL: the page took the notice away before it was back: %s" % offen[0])
    wieder = danach[zurueck]
    if wieder["verloren"] or wieder["name"] != name:
        sys.exit("FAIL: back, the page showed %s first, not the program named %s" % (wieder, name))
    verzug = float(ursprung) + wieder["t"] - float(seit)
    if verzug > float(ms):
        sys.exit("FAIL: the page came back only %.0f ms after the program listened again" % verzug)
    print("ok   the page said \"%s\" %.0f ms after the program was ended; back with the new program's state "
          "%.0f ms after it listened again" % (MELDUNG, danach[weg]["t"] - t0, verzug))


if __name__ == "__main__":
    if len(sys.argv) == 8 and sys.argv[1] == "lauf":
        lauf(*sys.argv[2:7], sys.argv[7] == "1")
    elif len(sys.argv) == 9 and sys.argv[1] == "lauf" and sys.argv[7] == "halt":
        lauf(*sys.argv[2:7], False, sys.argv[8])
    elif len(sys.argv) == 4 and sys.argv[1] == "neustart":
        neustart(*sys.argv[2:])
    elif len(sys.argv) == 7 and sys.argv[1] == "verlust":
        verlust(*sys.argv[2:])
    elif len(sys.argv) == 8 and sys.argv[1] == "zurueck":
        zurueck(*sys.argv[2:])
    else:
        sys.exit(__doc__ if __doc__ else "usage: see the head of netz_urteil.py")
