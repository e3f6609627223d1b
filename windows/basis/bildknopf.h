// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A push button with a picture left of its caption, drawn by its owner: the
// main window's and the settings dialog's buttons look alike, as the
// platform's picture button draws them.

#include <windows.h>

namespace win {

/**
 * A picture button as laid out at 96 dpi: the picture's side, its distance
 * from the left edge and the space between picture and caption.
 */
struct Knopfbild
{
    int seite;
    int rand;
    int abstand;
};

/** One picture at 1, 2 and 4 times its size, with the grey twins a disabled button shows. */
class Knopfbilder
{
public:
    Knopfbilder() = default;
    ~Knopfbilder();
    Knopfbilder(const Knopfbilder &) = delete;
    Knopfbilder &operator=(const Knopfbilder &) = delete;

    /** Loads the bitmaps @p erstes, @p erstes + 1 and + 2 of @p instanz; a missing one stays empty. */
    void laden(HINSTANCE instanz, int erstes);
    /** The smallest picture at least @p breite wide (else the largest there is), grey for @p gesperrt. */
    HBITMAP fuer(int breite, bool gesperrt) const;

private:
    HBITMAP m_bild[3] = {};
    HBITMAP m_grau[3] = {};
};

/**
 * Draws the owner-drawn button of @p element at factor @p massstab: face,
 * the default button's frame while it has the focus, pressed, the picture
 * for the size it is drawn at, the caption in the button's font, engraved
 * when disabled, and the focus rectangle.
 */
void bildknopfZeichnen(const DRAWITEMSTRUCT &element, const Knopfbilder &bilder, const Knopfbild &art,
                       double massstab);

} // namespace win
