// SPDX-License-Identifier: GPL-3.0-or-later
//
// The line the view sends is the core's now; readers compare it byte for
// byte, so it must be the very line Qt's JSON writer made of the same state
// (the view's name and the last run's end included):
// for a table of hostile texts, for every code point as a text of its own,
// and for bytes that are no UTF-8 as Qt reads them.

#include "netz/stand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTest>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

using namespace netz;

namespace {

// The sweeps below compare kern's line with Qt's for millions of texts; under
// the sanitizers each costs twenty times as much (minutes on two cores), and
// what they add there is the memory check, which does not need every case.
// So there they take every 13th case (a prime, so no lead or continuation
// byte is skipped throughout); the plain build sweeps them all.
#ifdef __SANITIZE_ADDRESS__
constexpr std::uint32_t kJederWievielte = 13;
#else
constexpr std::uint32_t kJederWievielte = 1;
#endif

QString qtFarbe(quint32 farbe)
{
    return QStringLiteral("#%1%2%3")
        .arg(farbe & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((farbe >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((farbe >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

QString qtPhase(Phase phase)
{
    switch (phase) {
    case Phase::Vorbereitung:
        return QStringLiteral("vorbereitung");
    case Phase::Arbeit:
        return QStringLiteral("arbeit");
    case Phase::Halt:
        return QStringLiteral("halt");
    case Phase::Bereit:
        break;
    }
    return QStringLiteral("bereit");
}

/**
 * What Qt reads of @p bytes as UTF-8. A first U+FEFF is kept: the texts
 * reach the core from a QString, where it is a character like any other;
 * QString::fromUtf8() would take it for a byte order mark and drop it.
 */
QString qtGelesen(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8(bytes);
}

/** The line as QJsonDocument writes it for @p stand with the text @p text. */
QByteArray qtZeile(const Stand &stand, const QString &text, std::uint64_t schritt)
{
    QJsonArray lichter;
    for (const quint32 licht : stand.lichter)
        lichter.append(qtFarbe(licht));
    const QJsonValue ende = stand.ende ? QJsonValue(static_cast<qint64>(*stand.ende)) : QJsonValue();
    const QJsonObject objekt{
        {QStringLiteral("schritt"), static_cast<qint64>(schritt)},
        {QStringLiteral("text"), text},
        {QStringLiteral("farbe"), qtFarbe(stand.farbe)},
        {QStringLiteral("lichter"), lichter},
        {QStringLiteral("phase"), qtPhase(stand.phase)},
        {QStringLiteral("lauf"), stand.lauf},
        {QStringLiteral("name"), qtGelesen(QByteArray::fromStdString(stand.name))},
        {QStringLiteral("ende"), ende},
    };
    return QJsonDocument(objekt).toJson(QJsonDocument::Compact);
}

/** A state whose every field comes from @p n, so that neighbouring cases differ in all of them. */
Stand standAus(std::uint32_t n)
{
    Stand stand;
    const std::uint32_t gestreut = n * 2654435761u;
    stand.farbe = gestreut;
    stand.lichter = {gestreut ^ 0x00FF00FFu, n, ~gestreut};
    stand.phase = static_cast<Phase>(n % 4);
    stand.lauf = (n & 4) != 0;
    // A name now and then, and an end from the far past to the far future.
    if (n % 3 != 0)
        stand.name = n % 3 == 1 ? "Halle 2" : "Bühne \"Süd\" </b>";
    if (n % 5 != 0)
        stand.ende = static_cast<std::int64_t>(std::uint64_t(gestreut) * 0x9E3779B97F4A7C15ull);
    return stand;
}

QByteArray lesbar(const QByteArray &zeile)
{
    return zeile.toPercentEncoding(" {}[]:,\"#");
}

/** "" when kern's line for @p bytes is Qt's for what Qt reads of them, else both lines. */
QByteArray unterschiedBeiBytes(const QByteArray &bytes, std::uint32_t n)
{
    Stand stand = standAus(n);
    stand.text = bytes.toStdString();
    const QByteArray kern = alsJson(stand, n);
    const QByteArray qt = qtZeile(stand, qtGelesen(bytes), n);
    if (kern == qt)
        return {};
    return "bytes " + bytes.toHex(' ') + ":\n  kern " + lesbar(kern) + "\n  Qt   " + lesbar(qt);
}

/** The same for the text alone, as the only element of an array: for millions of cases. */
QByteArray textUnterschiedBeiBytes(const QByteArray &bytes)
{
    const QByteArray kern = '[' + QByteArray::fromStdString(kern::jsonText(bytes.toStdString())) + ']';
    const QByteArray qt = QJsonDocument(QJsonArray{qtGelesen(bytes)}).toJson(QJsonDocument::Compact);
    if (kern == qt)
        return {};
    return "bytes " + bytes.toHex(' ') + ":\n  kern " + lesbar(kern) + "\n  Qt   " + lesbar(qt);
}

/**
 * The first difference over every byte and every pair and, of three, every
 * one whose first byte is no ASCII and whose others are not below DEL: every
 * lead with every continuation, cut short or broken off at either place.
 */
QByteArray ersterUnterschiedBisDreiBytes()
{
    std::uint32_t n = 0;
    for (int a = 0; a < 0x100; ++a) {
        QByteArray unterschied = unterschiedBeiBytes(QByteArray(1, char(a)), ++n);
        for (int b = 0; b < 0x100 && unterschied.isEmpty(); ++b) {
            const char paar[] = {char(a), char(b)};
            unterschied = unterschiedBeiBytes(QByteArray(paar, 2), ++n);
            if (a < 0x80 || b < 0x7F)
                continue;
            for (int c = 0x7F; c < 0x100 && unterschied.isEmpty(); ++c) {
                if ((a * 0x10000 + b * 0x100 + c) % kJederWievielte != 0)
                    continue;
                const char drei[] = {char(a), char(b), char(c)};
                unterschied = textUnterschiedBeiBytes(QByteArray(drei, 3));
            }
        }
        if (!unterschied.isEmpty())
            return unterschied;
    }
    return {};
}

} // namespace

class TstStand : public QObject
{
    Q_OBJECT
private slots:
    void feindlicheTexte_data();
    void feindlicheTexte();
    void jedesZeichen();
    void keinUtf8_data();
    void keinUtf8();
    void jedeFolgeBisDreiBytes();
    void schritt_data();
    void schritt();
    void nameUndEnde_data();
    void nameUndEnde();
};

void TstStand::feindlicheTexte_data()
{
    QTest::addColumn<QString>("text");

    QString ascii;
    for (int c = 0; c < 0x80; ++c)
        ascii += QChar(c);
    QTest::newRow("empty") << QString();
    QTest::newRow("Los") << QStringLiteral("Los");
    QTest::newRow("Halt") << QStringLiteral("Halt");
    QTest::newRow("seconds, right-aligned") << QStringLiteral("     5");
    QTest::newRow("minutes and seconds") << QStringLiteral("1092:15");
    QTest::newRow("all of ASCII, NUL first") << ascii;
    QTest::newRow("quotes and backslashes") << QStringLiteral(R"(\"\\"\u0041\n"\)");
    QTest::newRow("the named escapes among text") << QStringLiteral("a\bb\fc\nd\re\tf");
    QTest::newRow("NUL inside") << QString::fromUtf16(u"Lo\0s", 4);
    QTest::newRow("DEL and C1 controls") << QString::fromUtf16(u"\x7f\x80\x85\x9f");
    QTest::newRow("line and paragraph separators") << QString::fromUtf16(u"\u2028\u2029");
    QTest::newRow("byte order mark first") << QString::fromUtf16(u"\uFEFFLos");
    QTest::newRow("replacement character") << QString::fromUtf16(u"\uFFFD");
    QTest::newRow("non-characters") << QString::fromUtf16(u"\uFDD0\uFFFE\uFFFF\U0010FFFE\U0010FFFF");
    QTest::newRow("Windows-1252 of the settings")
        << QString::fromUtf16(u"Vorbereitung läuft: 5 € – „Los“ ‰ ß");
    QTest::newRow("beyond the basic plane") << QString::fromUtf16(u"\U0001F600\U00010000 \U0001D11E");
    QTest::newRow("combining marks") << QString::fromUtf16(u"e\u0301\u0308\u20DD");
    QTest::newRow("right to left") << QString::fromUtf16(u"\u202EtlaH\u202C \u05E9\u05DC\u05D5\u05DD");
    QTest::newRow("a page's markup") << QStringLiteral("</script><script>alert('x')</script>&amp;");
    QTest::newRow("long, every kind")
        << QString::fromUtf16(u"a\"\\\x01\u00e4\u20ac\U0001F600\u2028").repeated(9000);
}

void TstStand::feindlicheTexte()
{
    QFETCH(QString, text);
    for (std::uint32_t n = 0; n < 8; ++n) {
        Stand stand = standAus(n);
        // As the program fills it from the window's display.
        stand.text = text.toStdString();
        QCOMPARE(alsJson(stand, n), qtZeile(stand, text, n));
    }
}

void TstStand::jedesZeichen()
{
    for (char32_t zeichen = 0; zeichen <= 0x10FFFF; ++zeichen) {
        // A lone surrogate is no text; QString::toUtf8() makes it a '?'.
        if ((zeichen >= 0xD800 && zeichen <= 0xDFFF) || zeichen % kJederWievielte != 0)
            continue;
        const QString text = QString::fromUcs4(&zeichen, 1);
        Stand stand = standAus(zeichen);
        stand.text = text.toStdString();
        const QByteArray kern = alsJson(stand, zeichen);
        const QByteArray qt = qtZeile(stand, text, zeichen);
        if (kern != qt)
            QFAIL(qPrintable(QStringLiteral("U+%1:\n  kern %2\n  Qt   %3")
                                 .arg(zeichen, 4, 16, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(lesbar(kern)), QString::fromLatin1(lesbar(qt)))));
    }
}

void TstStand::keinUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("a stray continuation") << QByteArray("\x80");
    QTest::newRow("continuations after a whole character") << QByteArray("\xc3\xa4\xbf\x80x");
    QTest::newRow("overlong NUL") << QByteArray("\xc0\x80");
    QTest::newRow("overlong slash, three bytes") << QByteArray("\xe0\x80\xaf");
    QTest::newRow("overlong, four bytes") << QByteArray("\xf0\x8f\xbf\xbf");
    QTest::newRow("the last three-byte one, then the first four-byte")
        << QByteArray("\xef\xbf\xbf\xf0\x90\x80\x80");
    QTest::newRow("surrogates, encoded") << QByteArray("\xed\xa0\x80\xed\xbf\xbf");
    QTest::newRow("a surrogate pair, encoded (CESU-8)") << QByteArray("\xed\xa0\xbd\xed\xb8\x80");
    QTest::newRow("the last before the surrogates") << QByteArray("\xed\x9f\xbf");
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80");
    QTest::newRow("U+10FFFF itself") << QByteArray("\xf4\x8f\xbf\xbf");
    QTest::newRow("leads that never begin one") << QByteArray("\xf5\xf8\xfc\xfe\xff");
    QTest::newRow("five and six bytes, as once allowed")
        << QByteArray("\xf8\x88\x80\x80\x80\xfc\x84\x80\x80\x80\x80");
    QTest::newRow("cut short at the end: two") << QByteArray("Los\xc3");
    QTest::newRow("cut short at the end: three") << QByteArray("Los\xe2\x82");
    QTest::newRow("cut short at the end: four") << QByteArray("Los\xf0\x9f\x98");
    QTest::newRow("cut short by ASCII") << QByteArray("\xe2\x82\"\xf0\x9f\\\xf0\x9f\x98\n");
    QTest::newRow("cut short by another lead") << QByteArray("\xe2\xc3\xa4\xf0\xe2\x82\xac");
    QTest::newRow("Windows-1252 bytes taken for UTF-8")
        << QByteArray("Vorbereitung l\xe4uft: 5 \x80 \x84Los\x93");
    QTest::newRow("a byte order mark, then a broken one") << QByteArray("\xef\xbb\xbf\xef\xbb");
    QTest::newRow("NUL among broken ones") << QByteArray("\xc3\0\xa4\0", 4);
}

void TstStand::keinUtf8()
{
    QFETCH(QByteArray, bytes);
    const QByteArray unterschied = unterschiedBeiBytes(bytes, 3);
    QVERIFY2(unterschied.isEmpty(), unterschied.constData());
}

void TstStand::jedeFolgeBisDreiBytes()
{
    const QByteArray unterschied = ersterUnterschiedBisDreiBytes();
    QVERIFY2(unterschied.isEmpty(), unterschied.constData());
}

void TstStand::schritt_data()
{
    QTest::addColumn<quint64>("schritt");
    QTest::newRow("the first") << quint64(0);
    QTest::newRow("one") << quint64(1);
    QTest::newRow("beyond what a double holds exactly") << quint64((1ull << 53) + 1);
    QTest::newRow("the largest signed") << quint64(std::numeric_limits<qint64>::max());
    QTest::newRow("one more") << quint64(std::numeric_limits<qint64>::max()) + 1;
    QTest::newRow("the largest") << std::numeric_limits<quint64>::max();
}

void TstStand::schritt()
{
    QFETCH(quint64, schritt);
    Stand stand = standAus(7);
    stand.text = "0:05";
    QCOMPARE(alsJson(stand, schritt), qtZeile(stand, QStringLiteral("0:05"), schritt));
}

void TstStand::nameUndEnde_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("mitEnde");
    QTest::addColumn<qint64>("ende");

    const qint64 jetzt = 1798891200250;
    QTest::newRow("no name, no end") << QByteArray() << false << qint64(0);
    QTest::newRow("a host name, an end now") << QByteArray("turnhalle-pc") << true << jetzt;
    QTest::newRow("markup and quotes") << QByteArray("</script>\"<b>&amp;\\") << true << qint64(0);
    QTest::newRow("controls and umlauts") << QByteArray("Halle\t2\n\x01 S\xc3\xbc"
                                                        "d")
                                          << true << qint64(-1);
    QTest::newRow("bytes that are no UTF-8") << QByteArray("\xff\xc3 \xed\xa0\x80") << true << jetzt;
    QTest::newRow("the smallest end") << QByteArray("a") << true << std::numeric_limits<qint64>::min();
    QTest::newRow("the largest end") << QByteArray("b") << true << std::numeric_limits<qint64>::max();
    QTest::newRow("beyond what a double holds exactly") << QByteArray("c") << true << qint64((1ll << 53) + 1);
}

void TstStand::nameUndEnde()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, mitEnde);
    QFETCH(qint64, ende);
    for (std::uint32_t n = 0; n < 4; ++n) {
        Stand stand = standAus(n);
        stand.text = "Halt";
        stand.name = name.toStdString();
        stand.ende = mitEnde ? std::optional<std::int64_t>(ende) : std::nullopt;
        QCOMPARE(alsJson(stand, n), qtZeile(stand, QStringLiteral("Halt"), n));
    }
}

QTEST_APPLESS_MAIN(TstStand)
#include "tst_stand.moc"
