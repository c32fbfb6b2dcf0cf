// The rule by which a measured run says whether the rotor needs balancing (`needsBalancing` of
// the scripts' library, used by the scripts that send `step<n>_test_balance`), at its
// boundaries: the rotation harmonic carries at least 40 % of the RMS, and 40 % of the RMS
// reaches the threshold `start_rms` (scripts/README.md). Each boundary is met exactly and missed
// by a hundredth, so a factor moved by 0.01 either way, or ">=" turned into ">", fails a row.
// The rule runs as the built-in bundle defines it, and no step defines one of its own.
// Beside it, the library's rule for the speed of a run without a tachometer (`peakFrequency`):
// told only where the 1x stands far enough above the lines around it that their noise cannot
// move the interpolated frequency by more than a quarter of a percent.
#include <QDirIterator>
#include <QFile>
#include <QJSEngine>
#include <QtTest>

class tst_balancing_rule : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void boundaries_data();
    void boundaries();
    void speedWithoutTachometer_data();
    void speedWithoutTachometer();

private:
    QString _library;
};

void tst_balancing_rule::initTestCase()
{
    Q_INIT_RESOURCE(scripts);
    QFile library(QStringLiteral(":/scripts/Library.js"));
    QVERIFY(library.open(QIODevice::ReadOnly));
    _library = QString::fromUtf8(library.readAll());
    QVERIFY(_library.contains(QStringLiteral("function needsBalancing(")));

    QStringList sending;
    for (QDirIterator it(QStringLiteral(":/scripts"), QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QString text = QString::fromUtf8(file.readAll());
        if (!text.contains(QStringLiteral("_test_balance\"")))
            continue;
        sending << path;
        QVERIFY2(text.contains(QStringLiteral("needsBalancing(")),
            qPrintable(path + QStringLiteral(" sends _test_balance without needsBalancing")));
        QVERIFY2(!text.contains(QStringLiteral("function needsBalancing")),
            qPrintable(path + QStringLiteral(" defines a rule of its own")));
    }
    // Steps 1 and 7 of SINGLE and DUAL_PHASE, steps 1 and 5 of SINGLE_PHASE.
    QCOMPARE(sending.size(), 6);
}

void tst_balancing_rule::boundaries_data()
{
    QTest::addColumn<double>("f1");
    QTest::addColumn<double>("rms");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<bool>("expected");

    // The share of the rotation harmonic (threshold 0, so only the share decides).
    QTest::newRow("1x exactly 40 % of the RMS") << 0.40 << 1.0 << 0.0 << true;
    QTest::newRow("1x 39 % of the RMS") << 0.39 << 1.0 << 0.0 << false;
    QTest::newRow("1x 41 % of the RMS") << 0.41 << 1.0 << 0.0 << true;
    QTest::newRow("1x 40 % of a larger RMS") << 4.0 << 10.0 << 0.0 << true;
    QTest::newRow("1x 39 % of a larger RMS") << 3.9 << 10.0 << 0.0 << false;
    // The threshold against 40 % of the RMS (a pure 1x, so the share passes).
    QTest::newRow("40 % of the RMS exactly the threshold") << 1.0 << 1.0 << 0.40 << true;
    QTest::newRow("40 % of the RMS below the threshold") << 1.0 << 1.0 << 0.41 << false;
    QTest::newRow("40 % of the RMS above the threshold") << 1.0 << 1.0 << 0.39 << true;
    QTest::newRow("no vibration, no threshold") << 0.0 << 0.0 << 0.0 << true;
    QTest::newRow("no vibration, a threshold") << 0.0 << 0.0 << 0.01 << false;
}

void tst_balancing_rule::boundaries()
{
    QFETCH(double, f1);
    QFETCH(double, rms);
    QFETCH(double, threshold);
    QFETCH(bool, expected);
    QJSEngine engine;
    const QJSValue defined = engine.evaluate(_library, QStringLiteral("Library.js"));
    QVERIFY2(!defined.isError(), qPrintable(defined.toString()));
    const QJSValue result = engine.globalObject()
                                .property(QStringLiteral("needsBalancing"))
                                .call({ QJSValue(f1), QJSValue(rms), QJSValue(threshold) });
    QVERIFY2(result.isBool(), qPrintable(result.toString()));
    QCOMPARE(result.toBool(), expected);
}

void tst_balancing_rule::speedWithoutTachometer_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("peak");
    QTest::addColumn<bool>("told");

    // Lines of 0.5 Hz over a floor of 1. The frequency sits between the peak line and its larger
    // neighbour by their ratio, d = b / (a + b) lines for a rectangular window: a neighbour at the
    // floor moves an on-line 1x by 0.5 / (1 + peak) Hz. At 10 Hz a peak of 5 is 0.083 Hz off
    // (0.8 %, 595 rpm read for 600), above the quarter percent (0.025 Hz): the speed goes untold;
    // a peak of 25 moves it 0.019 Hz. At 50 Hz the quarter percent is 0.125 Hz.
    QTest::newRow("10 Hz, peak 5 times the floor") << 10.0 << 5.0 << false;
    QTest::newRow("10 Hz, peak 25 times the floor") << 10.0 << 25.0 << true;
    QTest::newRow("50 Hz, peak 5 times the floor") << 50.0 << 5.0 << true;
    QTest::newRow("50 Hz, peak 3 times the floor") << 50.0 << 3.0 << false;
}

void tst_balancing_rule::speedWithoutTachometer()
{
    QFETCH(double, hz);
    QFETCH(double, peak);
    QFETCH(bool, told);
    QJSEngine engine;
    const QJSValue defined = engine.evaluate(_library, QStringLiteral("Library.js"));
    QVERIFY2(!defined.isError(), qPrintable(defined.toString()));
    const double df = 0.5;
    QJSValue lines = engine.newArray(240);
    for (int i = 0; i < 240; ++i)
        lines.setProperty(quint32(i), i == int(hz / df) ? peak : 1.0);
    QJSValue spectrum = engine.newObject();
    spectrum.setProperty(QStringLiteral("resolution"), df);
    spectrum.setProperty(QStringLiteral("data"), lines);
    QJSValue harmonic = engine.newObject();
    harmonic.setProperty(QStringLiteral("found"), true);
    harmonic.setProperty(QStringLiteral("freq"), hz);
    const QJSValue result = engine.globalObject()
                                .property(QStringLiteral("peakFrequency"))
                                .call({ spectrum, harmonic });
    QVERIFY2(result.isNumber(), qPrintable(result.toString()));
    QCOMPARE(result.toNumber(), told ? hz : 0.0);
}

QTEST_GUILESS_MAIN(tst_balancing_rule)
#include "tst_balancing_rule.moc"
