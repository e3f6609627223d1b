// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/aufruf.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSysInfo>

namespace {

// One shared object, built at the first call: the parser registers it and aufrufLesen() looks it
// up through it, so the option's name stands in a single place.
const QCommandLineOption &netzOption()
{
    static const QCommandLineOption option(
        QStringLiteral("netz"),
        QStringLiteral(
            "Zeigt die Uhr zusätzlich als Seite im Browser anderer Geräte im Netz: auf PORT an allen "
            "Adressen dieses Rechners, mit ADRESSE nur an dieser (etwa 127.0.0.1:4711 oder "
            "[::1]:4711). Port 0 wählt einen freien. Die Seite zeigt nur an, steuert nichts."),
        QStringLiteral("[ADRESSE:]PORT"));
    return option;
}

const QCommandLineOption &netzNameOption()
{
    static const QCommandLineOption option(
        QStringLiteral("netz-name"),
        QStringLiteral("Der Name, den die Seite im Browser klein zeigt, damit mehrere Uhren einer Halle "
                       "auseinanderzuhalten sind (höchstens %1 Zeichen). Ohne ihn: der Name dieses Rechners.")
            .arg(kNetzNameLaenge),
        QStringLiteral("NAME"));
    return option;
}

/** Whether @p name is one the pages can show on one line: some text, not too long, no control characters. */
bool netzNamePruefen(const QString &name, QString *fehler)
{
    const QList<uint> zeichen = name.toUcs4();
    if (zeichen.isEmpty()) {
        *fehler = QStringLiteral("Nach --netz-name fehlt der Name.");
        return false;
    }
    if (zeichen.size() > kNetzNameLaenge) {
        *fehler = QStringLiteral("Der Name nach --netz-name ist zu lang: %1 Zeichen, höchstens %2.")
                      .arg(zeichen.size())
                      .arg(kNetzNameLaenge);
        return false;
    }
    for (const uint z : zeichen) {
        if (QChar::category(z) == QChar::Other_Control) {
            *fehler = QStringLiteral("Der Name nach --netz-name enthält ein Steuerzeichen.");
            return false;
        }
    }
    return true;
}

/** This machine's name, as far as the pages show it. */
QString rechnerName()
{
    QString name = QSysInfo::machineHostName();
    const QList<uint> zeichen = name.toUcs4();
    if (zeichen.size() > kNetzNameLaenge)
        name = QString::fromUcs4(reinterpret_cast<const char32_t *>(zeichen.constData()), kNetzNameLaenge);
    return name;
}

void einrichten(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Countdown-Uhr: Vorbereitung bis „Los“, Arbeit bis „Halt“, mit Ampel und Signaltönen."));
    parser.addOption(netzOption());
    parser.addOption(netzNameOption());
    parser.addHelpOption();
    parser.addVersionOption();
}

} // namespace

std::optional<int> auskunftGeben(int argc, char **argv)
{
    bool auskunft = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        // What follows "--" is no option: "-- --help" prints no help here, and aufrufLesen() then
        // rejects "--help" as an unexpected argument.
        if (argument == "--")
            break;
        auskunft = auskunft || argument == "-h" || argument == "--help" || argument == "-?" ||
                   argument == "--help-all" || argument == "-v" || argument == "--version";
    }
    if (!auskunft)
        return std::nullopt;
    // No display is needed to print the help: a program without windows answers.
    QCoreApplication anwendung(argc, argv);
    // Must come before process(), which prints it for --version.
    QCoreApplication::setApplicationVersion(QStringLiteral(STOPPFINK_VERSION));
    QCommandLineParser parser;
    einrichten(parser);
    // Prints the help or the version and ends the program, or reports a wrong option.
    parser.process(anwendung);
    return 0;
}

std::optional<Aufruf> aufrufLesen(const QStringList &argumente, QString *fehler)
{
    // Also the version the network view names in its answers.
    QCoreApplication::setApplicationVersion(QStringLiteral(STOPPFINK_VERSION));
    QCommandLineParser parser;
    einrichten(parser);
    if (!parser.parse(argumente)) {
        // Qt's own sentences are English; the usual two are said in German.
        const QStringList unbekannt = parser.unknownOptionNames();
        if (!unbekannt.isEmpty())
            *fehler = QStringLiteral("Unbekannte Option „%1“.").arg(unbekannt.constFirst());
        else if (parser.errorText().startsWith(QLatin1String("Missing value")) &&
                 parser.errorText().contains(QLatin1String("netz-name")))
            *fehler = QStringLiteral("Nach --netz-name fehlt der Name.");
        else if (parser.errorText().startsWith(QLatin1String("Missing value")))
            *fehler = QStringLiteral("Nach --netz fehlt [ADRESSE:]PORT.");
        else
            *fehler = parser.errorText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *fehler =
            QStringLiteral("Unerwartetes Argument „%1“.").arg(parser.positionalArguments().constFirst());
        return std::nullopt;
    }
    Aufruf aufruf;
    if (parser.isSet(netzOption())) {
        const QStringList werte = parser.values(netzOption());
        if (werte.size() > 1) {
            *fehler = QStringLiteral("--netz ist nur einmal erlaubt.");
            return std::nullopt;
        }
        aufruf.netz = netz::ortLesen(werte.constFirst(), fehler);
        if (!aufruf.netz)
            return std::nullopt;
    }
    if (parser.isSet(netzNameOption())) {
        const QStringList namen = parser.values(netzNameOption());
        if (namen.size() > 1) {
            *fehler = QStringLiteral("--netz-name ist nur einmal erlaubt.");
            return std::nullopt;
        }
        if (!aufruf.netz) {
            *fehler = QStringLiteral("--netz-name gilt nur zusammen mit --netz.");
            return std::nullopt;
        }
        if (!netzNamePruefen(namen.constFirst(), fehler))
            return std::nullopt;
        aufruf.netzName = namen.constFirst();
    } else if (aufruf.netz) {
        aufruf.netzName = rechnerName();
    }
    return aufruf;
}
