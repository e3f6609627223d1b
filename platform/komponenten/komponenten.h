// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Widgets and a timer that behave as the program's windows expect where Qt's
// own behave differently.

#include <QDialog>
#include <QGroupBox>
#include <QObject>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <initializer_list>
#include <utility>

class QButtonGroup;
class QKeyEvent;
class QRadioButton;

namespace platform {

/**
 * A timer with an Enabled switch: enabling a running timer does not restart
 * its period, and a period of 0 never fires. It keeps its period to the
 * millisecond: Qt's default timer may come 5 % early or late, a fifth of a
 * second in the four seconds "Halt" stays on the screen.
 */
class TTimer : public QObject
{
    Q_OBJECT
public:
    explicit TTimer(QObject *parent = nullptr);

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    /** @return the period in milliseconds */
    int Interval() const { return m_interval; }
    /** Changing the period of an enabled timer starts the new period now. */
    void setInterval(int ms);
    /** True while a tick can come. */
    bool isActive() const { return m_timer.isActive(); }
    /** Milliseconds until the next tick is due; -1 while none can come. */
    int restzeit() const { return m_timer.remainingTime(); }
    /** How closely the period is kept: Qt::PreciseTimer, whatever was switched. */
    Qt::TimerType timerType() const { return m_timer.timerType(); }

signals:
    void OnTimer();

private:
    void neuStarten();
    void ticken();

    QTimer m_timer;
    bool m_gehalten = false; ///< a tick waits for the end of a run
    bool m_enabled = false;
    int m_interval = 1000;
};

/**
 * A push button with a picture on the left: the picture @c Margin pixels from
 * the left edge, the caption @c Spacing pixels after it, and a gray picture of
 * its own while disabled.
 */
class TBitBtn : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int Margin READ Margin WRITE setMargin)
    Q_PROPERTY(int Spacing READ Spacing WRITE setSpacing)
public:
    explicit TBitBtn(QWidget *parent = nullptr);

    int Margin() const { return m_margin; }
    void setMargin(int margin);
    int Spacing() const { return m_spacing; }
    void setSpacing(int spacing);
    /** Sets the picture; the disabled picture is a gray copy unless given. */
    void setGlyph(const QPixmap &bild, const QPixmap &grau = QPixmap());
    /**
     * Sets the picture by its name among the program's resources (see programmBild()).
     * It is loaded again whenever the window comes to a screen of another pixel
     * ratio, so that it stays sharp there.
     */
    void setGlyph(const QString &bildName);
    const QPixmap &Glyph() const { return m_bild; }
    /**
     * Draws the button @p massstab times as large as laid out: margin, spacing
     * and a named picture, made anew at that size. The font and the geometry
     * are the caller's. 1 by default.
     */
    void setMassstab(qreal massstab);
    qreal massstab() const { return m_massstab; }
    const QPixmap &GlyphDisabled() const { return m_grau; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void bildFuerBildschirm();

    QPixmap m_bild;
    QPixmap m_grau;
    QString m_bildName;
    /** The pixel ratio m_bild was made for. */
    qreal m_bildFuer = 0;
    qreal m_massstab = 1.0;
    int m_margin = -1;
    int m_spacing = 4;
};

/** A modal dialog's result when it was confirmed, as QDialog::exec() returns it. */
constexpr int mrOk = 1;
/** A modal dialog's result when it was closed or refused. */
constexpr int mrCancel = 2;

/**
 * A modal dialog without default or cancel button: Escape does nothing, Enter
 * presses the focused button and nothing else, and closing it ends it with
 * mrCancel. Centred on its window when first shown, it comes back where it
 * was last.
 */
class TDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TDialog(QWidget *parent = nullptr);
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

/**
 * A group box of radio buttons, one per item, arranged in columns. ItemIndex
 * is the checked item or -1; asking for an item beyond the last selects the
 * last. Click is emitted when the user picks an item.
 */
class TRadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE setItems)
    Q_PROPERTY(int Columns READ Columns WRITE setColumns)
public:
    explicit TRadioGroup(QWidget *parent = nullptr);

    QStringList Items() const { return m_items; }
    void setItems(const QStringList &items);
    int Columns() const { return m_columns; }
    void setColumns(int columns);
    int ItemIndex() const;
    void setItemIndex(int index);
    QRadioButton *Button(int index) const;

signals:
    void Click();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void anordnen();

    QStringList m_items;
    int m_columns = 1;
    QButtonGroup *m_gruppe;
    QList<QRadioButton *> m_knoepfe;
};

/**
 * The character a key press hands a window's key-press handler, or a null
 * character for a key that makes none. Character keys are letters, digits,
 * punctuation, space, Enter (either, as '\r'), Escape and Backspace, and a
 * letter held with Ctrl gives its control character. Delete, Tab, the
 * keypad without NumLock, the arrows, Home, End, the page keys, Insert,
 * the function keys, the modifiers, Menu and Print make none, though the
 * window system gives some of them a text (Delete DEL, Tab a tab, Clear a
 * vertical tab).
 */
QChar tastenZeichen(const QKeyEvent &taste);

/** Font heights in pixels, as the window layouts give them: {widget, pixels}. */
void pixelHoehen(std::initializer_list<std::pair<QWidget *, int>> hoehen);

/** Maps the font names the windows use onto the fonts installed here. */
void schriftenEinrichten();

/**
 * A picture of the program's resources by name ("start" for :/bilder/start.rgba),
 * the double-size one on a high-resolution screen. Stored as raw pixels:
 * reading an image file makes Qt look through every image plug-in it has.
 */
QPixmap programmBild(const QString &name, qreal pixelVerhaeltnis = 1.0);

/**
 * The picture @p massstab times its size, made at that size for a screen of
 * @p pixelVerhaeltnis from the stored rendering just larger; @p massstab 1
 * gives programmBild(name, pixelVerhaeltnis).
 */
QPixmap programmBild(const QString &name, qreal pixelVerhaeltnis, qreal massstab);

/** The pixel ratio of the picture programmBild() gives for a screen's pixel ratio. */
qreal bildStufe(qreal pixelVerhaeltnis);

/** A gray copy of a picture for a disabled control. */
QPixmap grauesBild(const QPixmap &bild);

} // namespace platform
