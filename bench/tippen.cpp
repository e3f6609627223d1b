// SPDX-License-Identifier: GPL-3.0-or-later
//
// Typing into the password field: the CPU time per typed character, in
// blocks of a tenth of the keys, so a cost that grows with the length of what
// is already in the field shows as rising figures. Each key goes the whole way
// of a real one: the dialog's key handler, the lower-case validator and the
// field's layout of its "*" echo.
//
// usage: bench_tippen [KEYS [BLOCK]]   (default 10000 keys in blocks of a tenth)
//
//     QT_QPA_PLATFORM=offscreen build-rel/bench/bench_tippen 10000
//     QT_QPA_PLATFORM=offscreen build-rel/bench/bench_tippen 512 64    # filling the field
//
// Figures (RelWithDebInfo, offscreen, 2 shared cores, Qt 6.4.2), microseconds
// per key in blocks of 1000 keys:
//
//   field without a length limit:  51, 163, 306, 505, 595, 537, 557, 628, 703, 784;
//                                  4.8 s for 10 000 keys, growing with the length
//   field of 512 characters:       23, 13, 13, 13, 14, 13, 13, 14, 13, 13; 0.14 s
//
// callgrind put 82 % of a key into QLineEdit laying out its whole echo again
// (QWidgetLineControl::updateDisplayText, HarfBuzz shaping), 1.4 % into the
// validator; a plain QLineEdit without validator or style costs the same. So
// the field's length is what bounds a key: filling the 512 characters costs
// 15 microseconds per key at the start and 51 at the end, 16 ms in all.

#include "lock/passwort.h"
#include "platform/komponenten/komponenten.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

double cpuSekunden()
{
    timespec zeit{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &zeit);
    return static_cast<double>(zeit.tv_sec) + static_cast<double>(zeit.tv_nsec) / 1e9;
}

void taste(QWidget *feld, Qt::Key code, const QString &text)
{
    QKeyEvent druck(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(feld, &druck);
    QKeyEvent los(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(feld, &los);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication anwendung(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    platform::schriftenEinrichten();
    const int tasten = argc > 1 ? std::max(10, atoi(argv[1])) : 10000;
    const int block = argc > 2 ? std::clamp(atoi(argv[2]), 1, tasten) : tasten / 10;

    TPasswortForm form;
    form.open();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;

    std::printf("keys %d, CPU microseconds per key in blocks of %d:\n", tasten, block);
    const double anfang = cpuSekunden();
    double vorher = anfang;
    for (int i = 1; i <= tasten; ++i) {
        // Capitals every other key, so the validator has something to change.
        if (i % 2)
            taste(form.Edit1, Qt::Key_K, QStringLiteral("K"));
        else
            taste(form.Edit1, Qt::Key_A, QStringLiteral("a"));
        if (i % block == 0) {
            const double jetzt = cpuSekunden();
            std::printf("  keys %6d-%6d: %8.1f\n", i - block + 1, i, (jetzt - vorher) * 1e6 / block);
            vorher = jetzt;
        }
    }
    std::printf("total %.3f s CPU; the field holds %lld characters\n", cpuSekunden() - anfang,
                static_cast<long long>(form.Edit1->text().size()));
    form.done(platform::mrCancel);
    return 0;
}
