#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Listens as assistive technology does (AT-SPI) to the program called
# "stoppfink" for SECONDS: prints every text change of its widgets as
# "MONOTONIC-SECONDS text TEXT", and asks the registry for the program's
# window every 250 ms, printing "MONOTONIC-SECONDS frage MILLISECONDS" with
# how long the answer took. Writes "bereit" once it listens.
#
# usage: hoerer.py SECONDS

import sys
import time

import pyatspi
from gi.repository import GLib


def ausgeben(*teile):
    print("%.3f" % time.monotonic(), *teile, flush=True)


def anwendung():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        kind = desktop.getChildAtIndex(i)
        if kind is not None and kind.name == "stoppfink":
            return kind
    return None


def textWechsel(ereignis):
    try:
        if ereignis.host_application is None or ereignis.host_application.name != "stoppfink":
            return
        text = ereignis.source.queryText()
        ausgeben("text", text.getText(0, -1))
    except Exception as fehler:  # a widget gone meanwhile
        ausgeben("fehler", repr(fehler))


def fragen():
    beginn = time.monotonic()
    try:
        app = anwendung()
        if app is not None and app.childCount > 0:
            app.getChildAtIndex(0).name
            ausgeben("frage", "%.0f" % ((time.monotonic() - beginn) * 1000))
    except Exception as fehler:
        ausgeben("fehler", repr(fehler))
    return True


def main():
    sekunden = float(sys.argv[1])
    pyatspi.Registry.registerEventListener(textWechsel, "object:text-changed:insert")
    GLib.timeout_add(250, fragen)
    GLib.timeout_add(int(sekunden * 1000), lambda: pyatspi.Registry.stop())
    GLib.idle_add(lambda: ausgeben("bereit") and False)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
