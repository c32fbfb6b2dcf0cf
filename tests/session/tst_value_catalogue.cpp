// The catalogue of research values: what it says of each kind of key (expected values from the
// physics of each value: a phase is a direction in degrees, its uncertainty a spread, the
// two-plane "blnc_vibration_<j>" a mass), that no row hides another, and that every key the
// program spells (in its sources, the workflow table, the scripts, the stored example projects
// and what the calculations write) is one the catalogue knows.

#include "BalancingSession.h"
#include "MultiPlaneCalculation.h"
#include "Units.h"
#include "ValueCatalogue.h"
#include "ValueRules.h"
#include "ValueStore.h"
#include "WorkflowTable.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <complex>

using namespace velkord::session;

Q_DECLARE_METATYPE(velkord::session::Quantity)
Q_DECLARE_METATYPE(velkord::session::Role)

namespace {

QString sourceDir()
{
    return qEnvironmentVariable("VELKORD_SOURCE_DIR");
}

// A key as the program spells it whole: a quoted literal of the start data, a step, a flag or
// the weight tools (a prefix that code completes, ending in "_", is not a key).
const QRegularExpression keyLiteral(
    QStringLiteral("[\"']((?:start|step\\d+|flag|tools)_[a-z0-9_]*[a-z0-9])[\"']"));

QStringList unknown(const QStringList &keys)
{
    QStringList out;
    for (const QString &key : keys)
        if (!describe(key).known && !out.contains(key))
            out << key;
    return out;
}

// Every key of the pages of a mode, as the scene receives them.
QStringList pageKeys(const QVariantList &pages)
{
    QStringList keys;
    for (const QVariant &p : pages) {
        const QVariantMap page = p.toMap();
        for (const QVariant &f : page.value("fields").toList())
            keys << f.toMap().value("key").toString();
        keys << page.value("keys").toStringList() << page.value("plotKeys").toStringList();
    }
    return keys;
}

} // namespace

class tst_value_catalogue : public QObject
{
    Q_OBJECT

private slots:
    void describesKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Quantity>("quantity");
        QTest::addColumn<Role>("role");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("shownAs");
        QTest::addColumn<bool>("direction");
        // The file format's spellings, misspellings included.
        QTest::newRow("trial angle, _angel") << "step2_input_angel" << Quantity::Angle
                                             << Role::Input << true << "angle" << true;
        QTest::newRow("radius, _weigth") << "start_radius_weigth" << Quantity::Length
                                         << Role::Setting << true << "plain" << false;
        QTest::newRow("threshold as typed") << "start_rms" << Quantity::Vibration
                                            << Role::Setting << true << "plain" << false;
        QTest::newRow("permissible unbalance") << "start_acceptable_residual_imbalance"
                                               << Quantity::Unbalance << Role::Computed << true
                                               << "unbalance" << false;
        QTest::newRow("rotor mass") << "start_rotor_mass" << Quantity::RotorMass << Role::Setting
                                    << true << "plain" << false;
        // Readings of the runs, multi-plane points and speeds included.
        QTest::newRow("initial phase") << "step1_phase_a0" << Quantity::Angle << Role::Reading
                                       << true << "angle" << true;
        QTest::newRow("multi-plane reading, speed 2")
            << "step3_vibration_c1_s2" << Quantity::Vibration << Role::Reading << true
            << "vibration" << false;
        QTest::newRow("control reading at a point") << "step9_phase_d_result_s3" << Quantity::Angle
                                                    << Role::Reading << true << "angle" << true;
        QTest::newRow("instability") << "step3_instab_freq" << Quantity::Percent << Role::Reading
                                     << true << "percent" << false;
        QTest::newRow("speed of a run") << "step3_freq" << Quantity::Frequency << Role::Reading
                                        << true << "frequency" << false;
        QTest::newRow("spectrum") << "step1_spectrum_a" << Quantity::Plain << Role::Recording
                                  << false << "plain" << false;
        // Results whose words mislead: the one-plane effect "mass" is a vibration, the two-plane
        // "vibration" a mass.
        QTest::newRow("trial effect named mass") << "step3_da1_mass" << Quantity::Vibration
                                                 << Role::Computed << true << "vibration" << false;
        QTest::newRow("plane mass named vibration")
            << "step6_blnc_vibration_1" << Quantity::Mass << Role::Computed << true << "mass"
            << false;
        QTest::newRow("coefficient") << "step6_dci_b2" << Quantity::Coefficient << Role::Computed
                                     << true << "coefficient" << false;
        QTest::newRow("unbalance of plane 2") << "step7_disblnc_residual_2" << Quantity::Unbalance
                                              << Role::Computed << true << "unbalance" << false;
        QTest::newRow("predicted residual at a point")
            << "step8_residual_b_s2" << Quantity::Vibration << Role::Computed << false
            << "vibration" << false;
        QTest::newRow("its phase") << "step8_residual_phase_b" << Quantity::Angle
                                   << Role::Computed << false << "angle" << true;
        QTest::newRow("largest residual vibration") << "step8_largest_residual"
                                                    << Quantity::Vibration << Role::Computed
                                                    << false << "vibration" << false;
        QTest::newRow("compared angle") << "step8_compare_tikhonov_angle_2" << Quantity::Angle
                                        << Role::Computed << false << "angle" << true;
        QTest::newRow("weight tools' first place") << "tools_first_angle" << Quantity::Angle
                                                   << Role::Input << false << "angle" << true;
        QTest::newRow("weight tools' step") << "tools_weight_step" << Quantity::Mass
                                            << Role::Input << false << "mass" << false;
        QTest::newRow("flag") << "flag_trim_balancing" << Quantity::Plain << Role::Flag << false
                              << "plain" << false;
        // Partners: the spread of an angle is no direction; the range of a predicted vibration.
        QTest::newRow("phase spread") << "step1_phase_a0_u" << Quantity::Angle << Role::Computed
                                      << true << "angle" << false;
        QTest::newRow("too large") << "step4_blnc_mass_u_large" << Quantity::Plain << Role::Flag
                                   << false << "plain" << false;
        QTest::newRow("residual range") << "step4_residual_high" << Quantity::Vibration
                                        << Role::Computed << false << "vibration" << false;
    }

    void describesKeys()
    {
        QFETCH(QString, key);
        QFETCH(Quantity, quantity);
        QFETCH(Role, role);
        QFETCH(bool, checked);
        QFETCH(QString, shownAs);
        QFETCH(bool, direction);
        const ValueInfo info = describe(key);
        QVERIFY(info.known);
        QCOMPARE(info.quantity, quantity);
        QCOMPARE(info.role, role);
        QCOMPARE(info.checked, checked);
        QCOMPARE(info.shownAs(), shownAs);
        QCOMPARE(info.isDirection(), direction);
        QCOMPARE(isAngleKey(key), direction);
        QCOMPARE(kindOf(key), quantity);
    }

    void partnersOnlyWhereTheRowNamesThem()
    {
        // A start datum has no uncertainty; a reading does, its broadband RMS none.
        QVERIFY(!describe("start_rms_u").known);
        QVERIFY(describe("step1_vibration_a0_u").known);
        QCOMPARE(describe("step1_vibration_a0_u").partnerOf, QString("step1_vibration_a0"));
        QVERIFY(!describe("step1_rms_a0_u").known);
        QVERIFY(!describe("step1_vibration_a0_low").known);
        QVERIFY(describe("step6_residual_a_low").known);
        // A key of no row in a family of checked values stays held to the value rules.
        const ValueInfo family = describe("step1_vibration_extra_u");
        QVERIFY(!family.known);
        QVERIFY(isUncertaintyKey("step1_vibration_extra_u"));
        QVERIFY(!valueProblem("step1_vibration_extra_u", -1.0).isEmpty());
        QVERIFY(!describe("no_such_key").known);
        QVERIFY(!isNumericKey("no_such_key"));
    }

    // Each row is reached by a key of its own: no earlier pattern takes its keys.
    void noRowHidesAnother()
    {
        const QList<QPair<QString, QString>> samples { { "<n>", "12" }, { "<m>", "3" },
            { "<j>", "2" }, { "<d>", "240" }, { "<p>", "g" }, { "<s>", "_s2" },
            { "<method>", "minmax" }, { "<key>", "step4_blnc_mass" } };
        for (const QString &pattern : cataloguePatterns()) {
            QString key = pattern;
            for (const auto &[token, sample] : samples)
                key.replace(token, sample);
            QVERIFY2(!key.contains('<'), qPrintable(pattern));
            QCOMPARE(describe(key).pattern, pattern);
            QString first = pattern;
            first.replace("<s>", QString());
            for (const auto &[token, sample] : samples)
                first.replace(token, sample);
            QCOMPARE(describe(first).pattern, pattern);
        }
    }

    // What changed where the places that read keys used to disagree.
    void decidedDisagreements()
    {
        velkord::session::Display inches;
        inches.vibration = "in/s rms";
        // The largest residual vibration of the multi-plane fit is a vibration (it was converted
        // as an unbalance): 25.4 mm/s is 1 in/s.
        QCOMPARE(*toDisplay("step8_largest_residual", 25.4, inches, {}), 1.0);
        QCOMPARE(*toDisplay("step8_compare_lsq_largest", 25.4, inches, {}), 1.0);
        QCOMPARE(unitTextOf("step8_largest_residual", inches), unitText("in/s rms"));
        // "Too large to estimate" is a flag, not a number the value rules refuse as one.
        QVERIFY(valueProblem("step4_blnc_mass_u_large", QJsonValue(true)).isEmpty());
        // The weight tools' angles are directions: stored in [0, 360) whatever is typed.
        BalancingSession research(1);
        QVERIFY(research.setValue("tools_first_angle", -30.0));
        QCOMPARE(research.value("tools_first_angle").toDouble(), 330.0);
        QVERIFY(research.setValue("tools_angle_2", 725.0));
        QCOMPARE(research.value("tools_angle_2").toDouble(), 5.0);
        // The shown angle of a stored direction, with the rotation.
        velkord::session::Display turned;
        turned.withRotation = true;
        QCOMPARE(shownAngle(30.0, turned), 330.0);
        QCOMPARE(shownAngle(0.0, turned), 0.0);
    }

    void sourceKeysAreKnown()
    {
        if (sourceDir().isEmpty())
            QSKIP("VELKORD_SOURCE_DIR is not set: the sources cannot be read.");
        QStringList keys;
        int files = 0;
        for (const char *folder : { "session", "workflow", "scripts", "report", "scene", "backend",
                 "device", "library", "app" }) {
            QDirIterator it(sourceDir() + '/' + folder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (!QRegularExpression("\\.(cpp|h|js|qml)$|/STEP_\\d+$|/RUN$").match(path).hasMatch())
                    continue;
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                ++files;
                const QString text = QString::fromUtf8(file.readAll());
                for (auto m = keyLiteral.globalMatch(text); m.hasNext();)
                    keys << m.next().captured(1);
            }
        }
        // The stored example projects.
        QDirIterator projects(sourceDir() + "/tests/scene/data", { "*.json" }, QDir::Files);
        while (projects.hasNext()) {
            QFile file(projects.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QJsonObject project = QJsonDocument::fromJson(file.readAll()).object();
            keys << project.value("research_data").toObject().keys();
        }
        QVERIFY2(files > 100 && keys.size() > 500, qPrintable(QString::number(keys.size())));
        QVERIFY2(unknown(keys).isEmpty(), qPrintable(unknown(keys).join(", ")));
    }

    void workflowKeysAreKnown()
    {
        WorkflowTable table;
        QStringList keys;
        for (int mode = 0; mode < table.modeCount(); ++mode)
            keys << pageKeys(table.pages(mode)) << pageKeys(table.trimPages(mode));
        for (int planes = 1; planes <= 4; ++planes)
            for (int points = 1; points <= 8; points += 7)
                for (int speeds = 1; speeds <= 3; ++speeds)
                    for (const bool leftOn : { false, true })
                        keys << pageKeys(table.multiPlanePages(planes, points, speeds, leftOn));
        QVERIFY(keys.size() > 500);
        QVERIFY2(unknown(keys).isEmpty(), qPrintable(unknown(keys).join(", ")));
    }

    // What the calculations write: the results, their uncertainties and ranges, the solution
    // of several planes with the methods compared.
    void calculatedKeysAreKnown()
    {
        const auto run = [](int mode, const QVariantMap &values, QList<int> steps) {
            BalancingSession research(mode);
            ValueStore &store = research.store();
            store.set_value("start_speed", 3000);
            store.set_value("start_rotor_mass", 100);
            store.set_value("start_radius_weigth", 100);
            for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
                store.set_value(it.key(), it.value());
                if (describe(it.key()).partners & Spread)
                    store.set_value(spreadKey(it.key()), 0.1);
            }
            for (const int step : steps)
                research.calculate(step);
            return store.get_object().keys();
        };
        QStringList keys;
        // The four-run example: 10 mm/s, a 10 g trial weight, then 6.708, 10.632, 14.730 mm/s.
        keys << run(0,
            { { "step1_vibration_a0", 10 }, { "step2_input_mass", 10 },
                { "step3_vibration_a1", 6.708 }, { "step4_vibration_a2", 10.632 },
                { "step5_vibration_a3", 14.730 }, { "step7_vibration_result", 1 } },
            { 6, 7 });
        // One plane: V0 = 10 at 0°, 10 g at 0° gives 10 at 90°; the control run 2 at 0°.
        keys << run(1,
            { { "step1_vibration_a0", 10 }, { "step1_phase_a0", 0 }, { "step2_input_mass", 10 },
                { "step2_input_angel", 0 }, { "step3_vibration_a1", 10 },
                { "step3_phase_a1", 90 }, { "step4_input_mass", 7 }, { "step4_input_phase", 45 },
                { "step5_vibration_result", 2 }, { "step5_phase_result", 0 } },
            { 4, 5 });
        // Two planes, with a control run.
        keys << run(2,
            { { "step1_vibration_a0", 10 }, { "step1_phase_a0", 0 }, { "step1_vibration_b0", 10 },
                { "step1_phase_b0", 90 }, { "step2_input_mass", 10 }, { "step2_input_angel", 0 },
                { "step4_input_mass", 10 }, { "step4_input_phase", 0 },
                { "step3_vibration_a1", 20 }, { "step3_phase_a1", 0 },
                { "step3_vibration_b1", 5 * std::sqrt(5.0) },
                { "step3_phase_b1", std::atan(2.0) * 180 / M_PI }, { "step5_vibration_a2", 15 },
                { "step5_phase_a2", 0 }, { "step5_vibration_b2", 10 * std::sqrt(2.0) },
                { "step5_phase_b2", 45 }, { "step6_input_mass_1", 9 }, { "step6_input_angel_1", 150 },
                { "step6_input_mass_2", 9 }, { "step6_input_angel_2", 300 },
                { "step7_vibration_a_result", 1 }, { "step7_phase_a_result", 0 },
                { "step7_vibration_b_result", 1 }, { "step7_phase_b_result", 90 } },
            { 6, 7 });
        // Three planes, two points, two speeds; planes 2 and 3 nearly alike, so the solvers are
        // compared side by side.
        QVariantMap multi { { "start_planes", 3 }, { "start_points", 2 }, { "start_speeds", 2 },
            { "start_speed_2", 2400 } };
        using Phasor = std::complex<double>;
        const auto polar = [](double a, double d) { return std::polar(a, d * M_PI / 180); };
        const auto put = [&multi](const QString &a, const QString &p, Phasor z) {
            multi.insert(a, std::abs(z));
            multi.insert(p, std::fmod(std::arg(z) * 180 / M_PI + 360, 360));
        };
        const Phasor u[] = { polar(40, 30), polar(25, 200), polar(60, 310) };
        const Phasor t[] = { polar(20, 0), polar(20, 90), polar(30, 45) };
        const auto h = [&](int row, int j) {
            const Phasor column = polar(0.2 + 0.1 * ((row * 3 + std::min(j, 1)) % 5), 37.0 * row + 71.0 * std::min(j, 1));
            return j == 2 ? column * polar(1.02, 1.0) + polar(0.004, 50.0 * row) : column;
        };
        for (int plane = 0; plane <= 3; ++plane) {
            if (plane > 0)
                put(multiplane::trialMass(plane), multiplane::trialAngle(plane), t[plane - 1]);
            for (int s = 0; s < 2; ++s)
                for (int m = 0; m < 2; ++m) {
                    Phasor v;
                    for (int j = 0; j < 3; ++j)
                        v += h(s * 2 + m, j) * (u[j] + (plane == j + 1 ? t[j] : Phasor()));
                    if (plane == 0)
                        put(multiplane::initialVibration(m, s), multiplane::initialPhase(m, s), v);
                    else
                        put(multiplane::trialVibration(plane, m, s),
                            multiplane::trialPhase(plane, m, s), v);
                }
        }
        const QStringList multiKeys = run(3, multi, { 8 });
        QVERIFY2(multiKeys.contains("step8_compare_minmax_angle_3"), qPrintable(multiKeys.join(' ')));
        keys << multiKeys;
        QVERIFY(keys.contains("step6_residual_a_high"));
        QVERIFY(keys.contains("step4_blnc_mass_u"));
        QVERIFY2(unknown(keys).isEmpty(), qPrintable(unknown(keys).join(", ")));
    }
};

QTEST_GUILESS_MAIN(tst_value_catalogue)
#include "tst_value_catalogue.moc"
