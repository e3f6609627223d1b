// SPDX-License-Identifier: GPL-3.0-or-later
//
// Left in the network view's page by e2e_netz.sh: writes down every change of
// what the page shows (the display's text and colour, the three lights, whether
// the clock or the lost-connection notice is visible) with the page's time,
// cheaply, to be judged afterwards. Evaluated as one expression; it answers
// "bereit".
//
// window.aufnahme.marke(NAME)      puts a named mark into the record
// window.aufnahme.warten(F, MS)    a promise: resolves once F(last entry, all
//                                  entries) holds, rejects after MS
// window.aufnahme.zeilen()         the record, a line an entry, fields split by tabs:
//                                  "MS STATE UV TEXT NOTICE SILENCE END NAME" or
//                                  "MS MARKE NAME"
//
// STATE is written as the window's watcher writes it ("y -yg"): the display's
// colour y/g/r/b, _ when it is empty, ? for another; then the lights top to
// bottom r/y/g, - for off, ? for another colour, ! when a light's data-farbe and
// the colour it is drawn in disagree. U and V are 1 when the clock and the
// notice can be seen. SILENCE: milliseconds since the page's last message
// from the program when the entry was made (the page's own "zuletzt"). END: the
// small "Ende HH:MM:SS" when it can be seen, else empty; NAME: the view's name
// as the page shows it.
(() => {
  if (window.aufnahme)
    return "bereit";
  const element = id => document.getElementById(id);
  const text = element("text"), uhr = element("uhr"), verloren = element("verloren");
  const lichter = [0, 1, 2].map(i => element("licht" + i));

  // "#rrggbb" or "rgb(r, g, b)" as [r, g, b]; null for anything else.
  const kanaele = wert => {
    let m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(wert || "");
    if (m)
      return m.slice(1).map(h => parseInt(h, 16));
    m = /^rgba?\((\d+),\s*(\d+),\s*(\d+)/.exec(wert || "");
    return m ? m.slice(1).map(Number) : null;
  };
  // Which signal colour a shade is, by its hue: the page may brighten the
  // window's colours for a dark room, but yellow must stay yellow.
  const farbklasse = wert => {
    const k = kanaele(wert);
    if (!k)
      return "?";
    const [r, g, b] = k;
    if (r >= 160 && g >= 160 && b < 120) return "y";
    if (r >= 160 && g < 120 && b < 120) return "r";
    if (g >= 100 && r < 120 && b < 120) return "g";
    if (b >= 160 && r < 140) return "b";
    return "?";
  };
  const fensterFarbe = { "#ff0000": "r", "#ffff00": "y", "#008000": "g", "#808080": "-" };
  const sichtbar = e => !e.hidden && getComputedStyle(e).display !== "none";

  const eintraege = [];
  let letzterSchluessel = "";
  const aufnehmen = () => {
    const t = text.textContent;
    let zustand = t === "" ? "_" : farbklasse(text.getAttribute("fill"));
    zustand += " ";
    for (const licht of lichter) {
      const soll = fensterFarbe[licht.dataset.farbe] || "?";
      const gemalt = farbklasse(getComputedStyle(licht).backgroundColor);
      // Off is drawn in no signal colour; on in its own.
      const stimmt = soll === "-" ? gemalt === "?" : gemalt === soll;
      zustand += stimmt ? soll : "!";
    }
    // How long the page had heard nothing from the program: read as the notice
    // comes, it tells a closed connection (short) from one gone silent.
    const still = typeof zuletzt === "number" ? Math.round(Date.now() - zuletzt) : -1;
    const eintrag = { t: performance.now(), zustand, text: t, uhr: sichtbar(uhr), verloren: sichtbar(verloren),
      meldung: sichtbar(verloren) ? element("meldung").textContent : "", still,
      ende: sichtbar(element("ende")) ? element("ende").textContent : "", name: element("name").textContent };
    const schluessel = [zustand, t, eintrag.uhr, eintrag.verloren, eintrag.meldung, eintrag.ende, eintrag.name]
      .join("\t");
    if (schluessel === letzterSchluessel)
      return;
    letzterSchluessel = schluessel;
    eintraege.push(eintrag);
    for (const w of [...wartende])
      w();
  };
  const wartende = new Set();

  window.aufnahme = {
    marke(name) {
      eintraege.push({ t: performance.now(), marke: name });
      return name;
    },
    warten(bedingung, ms) {
      return new Promise((erfuellt, verfehlt) => {
        const pruefen = () => {
          const alle = eintraege.filter(e => !e.marke);
          if (bedingung(alle[alle.length - 1], eintraege)) {
            wartende.delete(pruefen);
            clearTimeout(frist);
            erfuellt("ja");
          }
        };
        const frist = setTimeout(() => {
          wartende.delete(pruefen);
          const letzter = eintraege.filter(e => !e.marke).pop();
          verfehlt(new Error("not seen within " + ms + " ms; the page shows " + JSON.stringify(letzter)));
        }, ms);
        wartende.add(pruefen);
        pruefen();
      });
    },
    zeilen() {
      return eintraege.map(e => e.marke !== undefined
        ? [e.t.toFixed(1), "MARKE", e.marke].join("\t")
        : [e.t.toFixed(1), e.zustand, (e.uhr ? "1" : "0") + (e.verloren ? "1" : "0"), e.text, e.meldung,
          e.still, e.ende, e.name].join("\t")).join("\n");
    },
  };
  new MutationObserver(aufnehmen).observe(document.body,
    { subtree: true, childList: true, characterData: true, attributes: true });
  aufnehmen();
  return "bereit";
})()
