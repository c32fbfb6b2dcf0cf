#include "ResearchRecord.h"

#include "CoefficientEstimate.h"
#include "LibraryStore.h"
#include "TrimBalancing.h"
#include "TrimCalculation.h"
#include "ValueCatalogue.h"
#include "ValueStore.h"
#include "Verdicts.h"

#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace velkord::library {

namespace {

double number(const session::ValueStore &values, const QString &key)
{
    const QVariant v = values.get_value(key);
    bool ok = false;
    const double x = v.isValid() && !v.isNull() ? v.toDouble(&ok) : kUnknown;
    return ok ? x : kUnknown;
}

double number(const session::ValueStore &values, const char *key)
{
    return number(values, QString::fromLatin1(key));
}

Reading reading(const session::ValueStore &v, int point, const char *amplitude, const char *phase)
{
    const QString a = QString::fromLatin1(amplitude), p = QString::fromLatin1(phase);
    return { point, number(v, a), number(v, session::spreadKey(a)), number(v, p),
        number(v, session::spreadKey(p)) };
}

// A typed (installed) mass when there is one, else the calculated correction.
Weight mounted(const session::ValueStore &v, int plane, const char *mass, const char *angle,
    const char *computedMass, const char *computedAngle)
{
    const double m = number(v, mass);
    if (std::isfinite(m) && m > 0.0)
        return { plane, m, number(v, angle), false };
    return { plane, number(v, computedMass), number(v, computedAngle), false };
}

bool present(const Reading &r)
{
    return std::isfinite(r.amplitude);
}

void addRun(Job &job, int index, RunKind kind, double speed, QVector<Reading> readings,
    QVector<Weight> weights)
{
    readings.erase(std::remove_if(readings.begin(), readings.end(),
                       [](const Reading &r) { return !present(r); }),
        readings.end());
    if (readings.isEmpty())
        return;
    job.runs.push_back({ index, kind, speed, weights, readings });
}

double largest(const Job &job, RunKind kind)
{
    double out = kUnknown;
    for (const Run &r : job.runs) {
        if (r.kind != kind)
            continue;
        for (const Reading &x : r.readings)
            out = std::isfinite(out) ? std::max(out, x.amplitude) : x.amplitude;
    }
    return out;
}

} // namespace

ResearchRecord recordOf(int mode, session::ValueStore &values, const Machine &machine,
    const OperatingCondition &condition, const QString &projectFile)
{
    ResearchRecord out;
    Job &job = out.job;
    QString uid = values.get_value(QStringLiteral("library_job_uid")).toString();
    if (uid.isEmpty()) {
        uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        values.set_value(QStringLiteral("library_job_uid"), uid);
    }
    job.uid = uid;
    job.machineId = machine.id;
    job.conditionId = condition.id;
    job.projectFile = projectFile;
    job.mode = mode;
    out.trim = session::isTrimResearch(values);
    job.method = out.trim ? QStringLiteral("trim") : mode == 2 ? QStringLiteral("two planes")
        : mode == 1                                            ? QStringLiteral("one plane")
                                                               : QStringLiteral("four runs");
    const QString date = values.get_value(QStringLiteral("library_job_date")).toString();
    job.date = QDateTime::fromString(date, Qt::ISODateWithMs);
    if (!job.date.isValid()) {
        job.date = QDateTime::currentDateTimeUtc();
        values.set_value(QStringLiteral("library_job_date"), job.date.toString(Qt::ISODateWithMs));
    }
    job.engineer = values.get_value(QStringLiteral("library_engineer")).toString();
    const double speed = number(values, "start_speed");
    for (int i = 1; i <= 7; ++i) {
        const QString rec = values.get_value(QStringLiteral("step%1_recording").arg(i)).toString();
        if (!rec.isEmpty())
            job.recordings << rec;
    }

    if (mode == 1) {
        addRun(job, 1, RunKind::Initial, speed, { reading(values, 0, "step1_vibration_a0", "step1_phase_a0") }, {});
        if (!out.trim) {
            addRun(job, 3, RunKind::Trial, speed,
                { reading(values, 0, "step3_vibration_a1", "step3_phase_a1") },
                { { 0, number(values, "step2_input_mass"), number(values, "step2_input_angel"), true } });
        }
        const Weight w = mounted(values, 0, "step4_input_mass", "step4_input_phase", "step4_blnc_mass", "step4_blnc_phase");
        if (std::isfinite(w.mass))
            job.corrections.push_back({ 0, w.mass, w.angle });
        addRun(job, 5, RunKind::Control, speed,
            { reading(values, 0, "step5_vibration_result", "step5_phase_result") }, { w });
    } else if (mode == 2) {
        addRun(job, 1, RunKind::Initial, speed,
            { reading(values, 0, "step1_vibration_a0", "step1_phase_a0"),
                reading(values, 1, "step1_vibration_b0", "step1_phase_b0") },
            {});
        if (!out.trim) {
            addRun(job, 3, RunKind::Trial, speed,
                { reading(values, 0, "step3_vibration_a1", "step3_phase_a1"),
                    reading(values, 1, "step3_vibration_b1", "step3_phase_b1") },
                { { 0, number(values, "step2_input_mass"), number(values, "step2_input_angel"), true } });
            addRun(job, 5, RunKind::Trial, speed,
                { reading(values, 0, "step5_vibration_a2", "step5_phase_a2"),
                    reading(values, 1, "step5_vibration_b2", "step5_phase_b2") },
                { { 1, number(values, "step4_input_mass"), number(values, "step4_input_phase"), true } });
        }
        const Weight w1 = mounted(values, 0, "step6_input_mass_1", "step6_input_angel_1", "step6_blnc_vibration_1", "step6_blnc_phase_1");
        const Weight w2 = mounted(values, 1, "step6_input_mass_2", "step6_input_angel_2", "step6_blnc_vibration_2", "step6_blnc_phase_2");
        for (const Weight &w : { w1, w2 }) {
            if (std::isfinite(w.mass))
                job.corrections.push_back({ w.plane, w.mass, w.angle });
        }
        addRun(job, 7, RunKind::Control, speed,
            { reading(values, 0, "step7_vibration_a_result", "step7_phase_a_result"),
                reading(values, 1, "step7_vibration_b_result", "step7_phase_b_result") },
            { w1, w2 });
    } else {
        addRun(job, 1, RunKind::Initial, speed, { reading(values, 0, "step1_vibration_a0", "step1_phase_a0") }, {});
        addRun(job, 7, RunKind::Control, speed, { reading(values, 0, "step7_vibration_result", "step7_phase_result") }, {});
    }
    job.initialVibration = largest(job, RunKind::Initial);
    job.finalVibration = largest(job, RunKind::Control);
    const auto verdict = velkord::session::residualVerdict(mode, values);
    if (verdict.available)
        job.verdict = verdict.withinTolerance ? QStringLiteral("within") : QStringLiteral("outside");

    // Coefficients the trial runs measured (a research that typed or reused them measured none).
    const bool known = values.get_value(QStringLiteral("flag_input_dci_values")).toBool();
    if ((mode == 1 || mode == 2) && !known && !out.trim) {
        const auto keys = session::coefficientKeys(mode);
        const int n = mode == 2 ? 2 : 1;
        for (int i = 0; i < keys.size(); ++i) {
            const double a = number(values, keys[i].first), p = number(values, keys[i].second);
            if (!std::isfinite(a) || !std::isfinite(p))
                continue;
            const session::Phasor k = session::phasor(a, p);
            Coefficient c;
            c.machineId = machine.id;
            c.conditionId = condition.id;
            c.point = i / n;
            c.plane = i % n;
            c.re = k.real();
            c.im = k.imag();
            const double au = number(values, session::spreadKey(keys[i].first));
            const double pu = number(values, session::spreadKey(keys[i].second));
            if (std::isfinite(au) && std::isfinite(pu)) {
                const session::PartCovariance cov = session::readingCovariance(k, au, pu);
                c.covRe = cov.re;
                c.covReIm = cov.reIm;
                c.covIm = cov.im;
            }
            c.measured = job.date;
            c.speed = speed;
            for (const Plane &pl : machine.planes) {
                if (pl.index == c.plane) {
                    c.radius = pl.radius;
                    c.rotation = pl.rotation;
                }
            }
            for (const MeasurementPoint &pt : machine.points) {
                if (pt.index == c.point) {
                    c.direction = pt.direction;
                    c.sensorType = pt.sensorType;
                    c.units = pt.units;
                }
            }
            out.measured.push_back(c);
        }
    }
    return out;
}

Status saveRecord(LibraryStore &store, ResearchRecord &record, int mode, const session::ValueStore &values)
{
    Status s = store.saveJob(record.job);
    for (int i = 0; s.ok() && i < record.measured.size(); ++i)
        s = store.addCoefficientMeasurement(record.measured[i], record.job.id);
    if (!s.ok() || !record.trim || (mode != 1 && mode != 2))
        return s;
    const Run *control = nullptr;
    for (const Run &r : record.job.runs)
        control = r.kind == RunKind::Control ? &r : control;
    const int n = mode == 2 ? 2 : 1;
    if (!control || control->readings.size() != n || control->weights.size() != n)
        return s;
    const session::TrimInput fromResearch = session::trimInputOf(mode, values);
    std::vector<session::Phasor> mounted, measured;
    std::vector<session::PartCovariance> noise;
    for (const Weight &w : control->weights)
        mounted.push_back(session::phasor(w.mass, w.angle));
    for (const Reading &x : control->readings) {
        const session::Phasor v = session::phasor(x.amplitude, x.phase);
        measured.push_back(v);
        noise.push_back(session::readingCovariance(v, x.amplitudeU, x.phaseU));
    }
    const QDateTime when = record.job.date;
    return store.refineCoefficients(record.job.conditionId, record.job.id,
        [&](const QVector<Coefficient> &current) {
            QVector<Coefficient> out = current;
            if (current.size() != n * n)
                return QVector<Coefficient>();
            session::TrimInput in = fromResearch;
            in.coefficients.clear();
            for (const Coefficient &c : current)
                in.coefficients.push_back({ c.re, c.im, c.covRe, c.covReIm, c.covIm });
            const auto refined = session::refineByControl(in, mounted, measured, noise);
            for (int i = 0; i < out.size(); ++i) {
                out[i].re = refined[i].re;
                out[i].im = refined[i].im;
                out[i].covRe = refined[i].covRe;
                out[i].covReIm = refined[i].covReIm;
                out[i].covIm = refined[i].covIm;
                out[i].measured = when;
            }
            return out;
        });
}

} // namespace velkord::library
