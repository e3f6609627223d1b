// SPDX-License-Identifier: GPL-3.0-or-later
//
// The core's Unicode table against Qt's, whose field the password is typed
// into: for every code point what it becomes in lower case, and which
// characters the setting refuses. A Qt built on another Unicode version, or
// a table generated wrong, shows here.

#include "kern/passwort.h"
#include "lock/passwortdatei.h"

#include <QStringList>
#include <QTest>

#include <iterator>
#include <string>
#include <string_view>

class TstUnicode : public QObject
{
    Q_OBJECT
private slots:
    void versionWieDieTabelle();
    void jedesZeichenWieQt();
    void textWieQt_data();
    void textWieQt();
    void gemischteTexteWieQt();
    void regelnWieMitQt();
    void meldungenByteFuerByte_data();
    void meldungenByteFuerByte();
};

namespace {

std::u16string_view ansicht(const QString &text)
{
    return std::u16string_view(QStringView(text).utf16(), static_cast<std::size_t>(text.size()));
}

QString alsQString(const std::u16string &text)
{
    // Unit by unit: fromUtf16 would read a leading U+FFFE as a byte order mark.
    return QString(reinterpret_cast<const QChar *>(text.data()), static_cast<qsizetype>(text.size()));
}

/** One code point as a field holds it: a surrogate as the lone unit it is. */
QString zeichenText(char32_t zeichen)
{
    if (zeichen >= 0xD800 && zeichen <= 0xDFFF)
        return QString(QChar(static_cast<char16_t>(zeichen)));
    return QString::fromUcs4(&zeichen, 1);
}

/**
 * Why Qt's own calls refuse @p passwort, as the program decided before the
 * core had the rule: the same order, QChar's classes and QString::toLower.
 */
kern::PasswortMangel mitQt(const QString &passwort)
{
    using M = kern::PasswortMangel;
    if (passwort.isEmpty())
        return M::Leer;
    if (passwort.contains(QLatin1Char('\n')) || passwort.contains(QLatin1Char('\r')) ||
        passwort.contains(QChar::LineSeparator) || passwort.contains(QChar::ParagraphSeparator))
        return M::Zeilenumbruch;
    if (passwort.contains(QChar(0)))
        return M::Nullzeichen;
    for (const QChar zeichen : passwort)
        if (zeichen.category() == QChar::Other_Control)
            return M::Steuerzeichen;
    for (qsizetype i = 0; i < passwort.size(); ++i) {
        const QChar zeichen = passwort[i];
        char32_t ucs4 = zeichen.unicode();
        if (zeichen.isHighSurrogate() && i + 1 < passwort.size() && passwort[i + 1].isLowSurrogate())
            ucs4 = QChar::surrogateToUcs4(zeichen, passwort[++i]);
        else if (zeichen.isSurrogate())
            return M::Surrogat;
        if (QChar::isNonCharacter(ucs4) || QChar::category(ucs4) == QChar::Other_NotAssigned)
            return M::NichtVergeben;
    }
    if (passwort != passwort.toLower())
        return M::Grossbuchstabe;
    if (passwort.toUtf8().size() > kern::kPasswortHoechstens)
        return M::ZuLang;
    return M::Keiner;
}

QString hex(char32_t zeichen)
{
    return QStringLiteral("U+%1").arg(uint(zeichen), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

void TstUnicode::versionWieDieTabelle()
{
    // The table is Unicode 14.0's (scripts/unicode_tabelle.py); a Qt on
    // another version needs a table made from that one.
    QCOMPARE(QChar::currentUnicodeVersion(), QChar::Unicode_14_0);
}

void TstUnicode::jedesZeichenWieQt()
{
    QStringList abweichungen;
    const auto abweichung = [&](char32_t zeichen, const char *was) {
        if (abweichungen.size() < 20)
            abweichungen << hex(zeichen) + QLatin1Char(' ') + QLatin1String(was);
        else if (abweichungen.size() == 20)
            abweichungen << QStringLiteral("...");
    };
    for (char32_t zeichen = 0; zeichen <= 0x10FFFF; ++zeichen) {
        const QString text = zeichenText(zeichen);
        const QString klein = text.toLower();
        const kern::KleinZeichen eigen = kern::kleinZeichen(zeichen);
        if (QString::fromUcs4(eigen.zeichen, eigen.laenge) != klein && !text.at(0).isSurrogate())
            abweichung(zeichen, "kleinZeichen");
        if (alsQString(kern::kleinSchreiben(ansicht(text))) != klein)
            abweichung(zeichen, "kleinSchreiben");
        if (kern::kleinGeschrieben(ansicht(text)) != (klein == text))
            abweichung(zeichen, "kleinGeschrieben");
        // Qt turns a lone half into U+FFFD once it has begun to change the
        // text: behind a code point it counts as changing, which it may do
        // even where the small letter is the same.
        const QString mitHaelfte = text + QChar(0xDC00);
        if (alsQString(kern::kleinSchreiben(ansicht(mitHaelfte))) != mitHaelfte.toLower())
            abweichung(zeichen, "kleinSchreiben, a lone half behind");
        const QChar::Category kategorie = QChar::category(zeichen);
        if (kern::steuerzeichen(zeichen) != (kategorie == QChar::Other_Control))
            abweichung(zeichen, "steuerzeichen");
        if (kern::nichtVergeben(zeichen) != (kategorie == QChar::Other_NotAssigned))
            abweichung(zeichen, "nichtVergeben");
        if (kern::nichtzeichen(zeichen) != QChar::isNonCharacter(zeichen))
            abweichung(zeichen, "nichtzeichen");
    }
    // A surrogate's small letter is itself, as one code point of its own.
    for (const char32_t zeichen : {U'\xD800', U'\xDBFF', U'\xDC00', U'\xDFFF'}) {
        const kern::KleinZeichen eigen = kern::kleinZeichen(zeichen);
        if (eigen.laenge != 1 || eigen.zeichen[0] != zeichen)
            abweichung(zeichen, "kleinZeichen");
    }
    // Beyond the last code point nothing is assigned, and nothing changes.
    for (const char32_t zeichen : {char32_t(0x110000), char32_t(0x7FFFFFFF), char32_t(0xFFFFFFFF)}) {
        if (!kern::nichtVergeben(zeichen) || QChar::category(zeichen) != QChar::Other_NotAssigned)
            abweichung(zeichen, "nichtVergeben");
        if (kern::kleinZeichen(zeichen).zeichen[0] != zeichen || kern::nichtzeichen(zeichen))
            abweichung(zeichen, "beyond U+10FFFF");
    }
    QVERIFY2(abweichungen.isEmpty(), qPrintable(abweichungen.join(QStringLiteral(", "))));
}

void TstUnicode::textWieQt_data()
{
    QTest::addColumn<QString>("text");
    const auto einheiten = [](std::initializer_list<char16_t> liste) {
        return QString(reinterpret_cast<const QChar *>(liste.begin()), static_cast<qsizetype>(liste.size()));
    };
    QTest::newRow("empty") << QString();
    QTest::newRow("German") << QStringLiteral("GRÜẞE AUS ÖSTERREICH");
    // Qt applies no context: the final sigma is a sigma as any other.
    QTest::newRow("Greek, final sigma") << QStringLiteral("ΟΔΥΣΣΕΥΣ");
    QTest::newRow("dotted I in a word") << QStringLiteral("İSTANBUL");
    QTest::newRow("Deseret and ASCII") << QStringLiteral("A\U00010400b\U00010427C");
    QTest::newRow("lone halves between letters")
        << einheiten({u'A', 0xD801, u'B', 0xDC00, u'C', 0xDC00, 0xD801});
    QTest::newRow("high half at the end") << einheiten({u'X', 0xD801});
    QTest::newRow("pair of a capital") << einheiten({0xD801, 0xDC00, 0xD801, 0xDC00});
}

void TstUnicode::textWieQt()
{
    QFETCH(QString, text);
    QCOMPARE(alsQString(kern::kleinSchreiben(ansicht(text))), text.toLower());
    QCOMPARE(kern::kleinGeschrieben(ansicht(text)), text == text.toLower());
}

void TstUnicode::gemischteTexteWieQt()
{
    // Texts of up to eight units from a few that meet Qt's special ways:
    // lone and paired halves, a letter that grows, a byte order mark.
    const char16_t bausteine[] = {u'a',   u'A',   u'\u00DF', u'\u1E9E', u'\u0130', u'\u03A3', 0xD801, 0xDC00,
                                  0xDC28, 0xD800, u'\uFEFF', u'\uFFFE', u'\u0378', u'\t',     u'1'};
    quint32 zufall = 20240611;
    QStringList abweichungen;
    for (int versuch = 0; versuch < 20000 && abweichungen.size() < 20; ++versuch) {
        zufall = zufall * 1664525u + 1013904223u;
        const int laenge = int(zufall >> 28) % 9;
        QString text;
        for (int i = 0; i < laenge; ++i) {
            zufall = zufall * 1664525u + 1013904223u;
            text += QChar(bausteine[(zufall >> 16) % std::size(bausteine)]);
        }
        if (alsQString(kern::kleinSchreiben(ansicht(text))) != text.toLower() ||
            kern::kleinGeschrieben(ansicht(text)) != (text == text.toLower())) {
            QString einheiten;
            for (const QChar einheit : text)
                einheiten += QStringLiteral("%1 ").arg(einheit.unicode(), 4, 16, QLatin1Char('0'));
            abweichungen << einheiten.trimmed();
        }
    }
    QVERIFY2(abweichungen.isEmpty(), qPrintable(abweichungen.join(QStringLiteral(", "))));
}

void TstUnicode::regelnWieMitQt()
{
    // Every code point within a password, and at its end, where a lone high
    // half has no partner to look at.
    QStringList abweichungen;
    for (char32_t zeichen = 0; zeichen <= 0x10FFFF && abweichungen.size() < 20; ++zeichen) {
        for (const QString &passwort : {QStringLiteral("kr") + zeichenText(zeichen) + QStringLiteral("eide"),
                                        QStringLiteral("kr") + zeichenText(zeichen)}) {
            if (kern::passwortMangel(ansicht(passwort)) != mitQt(passwort))
                abweichungen << hex(zeichen);
        }
    }
    // The limit in bytes of UTF-8, with characters of each length.
    for (const QString &baustein :
         {QStringLiteral("a"), QStringLiteral("ä"), QStringLiteral("€"), QStringLiteral("\U00010428")}) {
        for (int anzahl : {0, 1, 2, 3}) {
            QString passwort = baustein.repeated(kern::kPasswortHoechstens / baustein.toUtf8().size());
            passwort += QString(anzahl, QLatin1Char('x'));
            if (kern::passwortMangel(ansicht(passwort)) != mitQt(passwort))
                abweichungen << QStringLiteral("%1 bytes").arg(passwort.toUtf8().size());
        }
    }
    QVERIFY2(abweichungen.isEmpty(), qPrintable(abweichungen.join(QStringLiteral(", "))));
}

void TstUnicode::meldungenByteFuerByte_data()
{
    QTest::addColumn<QString>("passwort");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("fine") << QStringLiteral("kreide") << QString();
    QTest::newRow("empty") << QString() << QStringLiteral("Das Passwort darf nicht leer sein.");
    QTest::newRow("line break") << QStringLiteral("a\nb")
                                << QStringLiteral("Das Passwort darf keinen Zeilenumbruch enthalten.");
    QTest::newRow("NUL")
        << QString(QChar(0))
        << QStringLiteral("Das Passwort darf kein Nullzeichen (NUL) enthalten: Es ließe sich nie eingeben.");
    QTest::newRow("tab") << QStringLiteral("a\tb")
                         << QStringLiteral("Das Passwort darf keine Steuerzeichen enthalten (wie Tabulator, "
                                           "Escape oder DEL): Das Eingabefeld nimmt keines an, es könnte nie "
                                           "passen.");
    QTest::newRow("half a pair") << QString(QChar(0xDC00))
                                 << QStringLiteral(
                                        "Das Passwort darf keine halbe UTF-16-Folge (Surrogat) "
                                        "enthalten: Das Eingabefeld nimmt sie nicht an, es könnte nie "
                                        "passen.");
    QTest::newRow("unassigned") << QString(QChar(0x0378))
                                << QStringLiteral(
                                       "Das Passwort darf kein Zeichen, das Unicode nicht vergibt, "
                                       "enthalten (auch kein Nichtzeichen wie U+FFFF): Das "
                                       "Eingabefeld nimmt keines an, es könnte nie passen.");
    QTest::newRow("capital") << QStringLiteral("Kreide")
                             << QStringLiteral("Das Passwort darf keine Großbuchstaben enthalten: Das "
                                               "Eingabefeld macht aus jedem Großbuchstaben einen kleinen, es "
                                               "könnte nie passen.");
    QTest::newRow("too long") << QString(kern::kPasswortHoechstens + 1, QLatin1Char('a'))
                              << QStringLiteral("Das Passwort darf höchstens 511 Bytes lang sein.");
}

void TstUnicode::meldungenByteFuerByte()
{
    QFETCH(QString, passwort);
    QFETCH(QString, meldung);
    QCOMPARE(passwortFehler(passwort), meldung);
    QCOMPARE(QByteArray::fromStdString(kern::mangelText(kern::passwortMangel(ansicht(passwort)))),
             meldung.toUtf8());
}

QTEST_GUILESS_MAIN(TstUnicode)
#include "tst_unicode.moc"
