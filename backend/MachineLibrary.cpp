/*
 * Connects the program's researches with the machine library: it lists machines, jobs and
 * coefficients as variant maps, adds, exports and imports machines, starts researches filled in
 * from a machine, and records saved researches as jobs. Work on the store opens it on demand
 * through ensureOpen(), and a failure that concerns the library as a whole goes through fail(),
 * which marks it unavailable. Changes end in touch(), so that views read again. A research and its
 * machine are tied by the uids that startResearch() writes into the research and indexResearch()
 * later reads back.
 */
#include "MachineLibrary.h"

#include "ProgramSettings.h"
#include "ResearchList.h"
#include "BalancingSession.h"
#include "CoefficientGates.h"
#include "MachineExchange.h"
#include "ResearchRecord.h"
#include "ValueStore.h"
#include "Verdicts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSettings>
#include <QUrl>
#include <QUuid>
#include <cmath>

using namespace velkord::library;

namespace {

QVariant number(double x)
{
    // NaN and infinity become an invalid QVariant, so an unknown quantity reaches the view as no
    // value and not as a number.
    return std::isfinite(x) ? QVariant(x) : QVariant();
}

double real(const QVariant &v, double fallback = kUnknown)
{
    bool ok = false;
    const double x = v.toDouble(&ok);
    // A missing, null or non-numeric entry gives the fallback: "abc" and an empty field do, while
    // "12.5" gives 12.5.
    return v.isValid() && !v.isNull() && ok ? x : fallback;
}

QString methodName(const Job &j)
{
    // Tested before the mode, because a job done from stored coefficients also has mode 1 or 2 and
    // would otherwise be named after its planes.
    if (j.method == QLatin1String("trim"))
        return QCoreApplication::translate("Library", "по сохранённым коэффициентам");
    if (j.mode == 2)
        return QCoreApplication::translate("Library", "две плоскости");
    if (j.mode == 1)
        return QCoreApplication::translate("Library", "одна плоскость");
    return QCoreApplication::translate("Library", "четыре пуска");
}

// An id of 0 takes the first condition. The pointer leads into m.conditions, so it is valid only
// while m lives unchanged; it is null when nothing matches.
const OperatingCondition *conditionOf(const Machine &m, qint64 id)
{
    for (const OperatingCondition &c : m.conditions) {
        if (c.id == id || id == 0)
            return &c;
    }
    return nullptr;
}

// The program's settings store, the one the backend keeps (group "library").
LibrarySettings librarySettings()
{
    // Organisation and application name must stay those of the program's main settings, or the
    // library's location would be looked up in another store. The settings are read anew at each
    // call, so an edited location is seen without a restart.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velkor"),
        QStringLiteral("velkord_balancer"));
    return LibrarySettings::load(store);
}

} // namespace

MachineLibrary::MachineLibrary(ResearchList *researches, ProgramSettings *settings)
    : _researches(researches)
{
    // Its texts (where the library is, why it is not open) follow the interface language.
    connect(settings, &ProgramSettings::languageChanged, this, &MachineLibrary::changed);
}

// Defined here, where LibraryStore is a complete type, which unique_ptr needs in order to delete
// it.
MachineLibrary::~MachineLibrary() = default;

QString MachineLibrary::location() const
{
    return librarySettings().describe();
}

void MachineLibrary::touch()
{
    ++_revision;
    emit changed();
}

void MachineLibrary::fail(const Status &status, bool report)
{
    // These failures concern the library as a whole, so it is marked unavailable and the message
    // is kept for later calls. Other failures concern one operation and leave the state alone.
    // Callers that have already shown their own text pass report as false.
    if (status.failure == Failure::Unreachable || status.failure == Failure::Corrupt
        || status.failure == Failure::TooNew || status.failure == Failure::NotLibrary
        || status.failure == Failure::Refused) {
        _available = false;
        _message = status.message;
        touch();
    }
    if (report)
        emit error(status.message);
}

bool MachineLibrary::open()
{
    // A new store replaces the old one and is built from the settings as they are now, so a
    // changed location takes effect here. touch() follows on failure as well, since the message
    // must become visible.
    _store = std::make_unique<LibraryStore>(librarySettings());
    const Status s = _store->open();
    _available = s.ok();
    _message = s.message;
    touch();
    return _available;
}

// Opens only when there is no store yet, or when the store is closed and the library was marked
// unavailable. After a success, a closed store is left to reconnect by itself.
bool MachineLibrary::ensureOpen()
{
    if (_store && _store->isOpen())
        return true;
    if (_store && _available)
        return true; // the store reconnects by itself on its next operation
    return open();
}

QVariantList MachineLibrary::machines()
{
    QVariantList out;
    if (!ensureOpen())
        return out;
    const Result<QVector<Machine>> all = _store->machines();
    if (!all.ok()) {
        fail(all.status);
        return out;
    }
    // Names are collected by id once, so the loop needs no site query for each machine. A machine
    // whose site is not in the map gets an empty name.
    QMap<qint64, QString> sites;
    for (const Site &s : _store->sites().value)
        sites.insert(s.id, s.name);
    for (const Machine &m : all.value) {
        // One query for each machine. "lastJob" takes the last element, so it relies on the store
        // returning jobs oldest first, as the history in startResearch() does.
        const QVector<Job> jobs = _store->jobs(m.id).value;
        out << QVariantMap { { "id", m.id }, { "name", m.name }, { "type", m.type },
            { "serial", m.serial }, { "site", sites.value(m.siteId) }, { "jobs", jobs.size() },
            { "lastJob", jobs.isEmpty() ? QVariant() : QVariant(jobs.last().date) } };
    }
    return out;
}

// Returns the id of the new machine, or -1 after an error signal. Only the name is required;
// numbers left out are stored as kUnknown.
int MachineLibrary::addMachine(const QVariantMap &v)
{
    if (!ensureOpen()) {
        emit error(_message);
        return -1;
    }
    Machine m;
    m.name = v.value("name").toString().trimmed();
    if (m.name.isEmpty()) {
        emit error(QCoreApplication::translate("Library", "Укажите название машины."));
        return -1;
    }
    m.type = v.value("type").toString();
    m.serial = v.value("serial").toString();
    m.notes = v.value("notes").toString();
    m.ratedSpeed = real(v.value("ratedSpeed"));
    m.rotorMass = real(v.value("rotorMass"));
    m.balanceGrade = real(v.value("balanceGrade"));
    int i = 0;
    for (const QVariant &p : v.value("planes").toList()) {
        const QVariantMap x = p.toMap();
        // The index is the position in the list and not something the caller supplies. A missing
        // radius stays unknown while a missing first hole angle means 0, and any rotation other
        // than "ccw" is taken as clockwise.
        m.planes.push_back({ i++, real(x.value("radius")), x.value("holes").toInt(),
            real(x.value("firstHoleAngle"), 0.0),
            x.value("rotation").toString() == QLatin1String("ccw") ? Rotation::CounterClockwise
                                                                  : Rotation::Clockwise });
    }
    i = 0;
    for (const QVariant &p : v.value("points").toList()) {
        const QVariantMap x = p.toMap();
        // Positions matter: indices 0 and 1 are the points that jobs() reports and that
        // startResearch() copies into the report fields a and b.
        m.points.push_back({ i++, x.value("location").toString(), x.value("direction").toString(),
            x.value("sensorType").toString(), real(x.value("sensitivity")),
            x.value("units", QStringLiteral("mm/s")).toString() });
    }
    // Every machine added here gets one operating condition. Without it coefficientOffer() could
    // only answer that the machine has none, and a one-shot research could not start.
    OperatingCondition c;
    c.name = QCoreApplication::translate("Library", "номинальный режим");
    c.speed = m.ratedSpeed;
    c.speedTolerance = real(v.value("speedTolerance"));
    m.conditions.push_back(c);
    const Status s = _store->saveMachine(m);
    if (!s.ok()) {
        fail(s);
        return -1;
    }
    touch();
    // The id is read from m after saveMachine() has succeeded.
    return int(m.id);
}

QVariantMap MachineLibrary::machine(int id)
{
    if (!ensureOpen())
        return {};
    const Result<Machine> r = _store->machine(id);
    // Answers with an empty map and no error signal, so the caller has to test for that.
    if (!r.ok())
        return {};
    const Machine &m = r.value;
    QVariantList planes, points, conditions;
    for (const Plane &p : m.planes) {
        planes << QVariantMap { { "index", p.index }, { "radius", number(p.radius) },
            { "holes", p.holes }, { "firstHoleAngle", p.firstHoleAngle },
            { "rotation", p.rotation == Rotation::CounterClockwise ? "ccw" : "cw" } };
    }
    for (const MeasurementPoint &p : m.points) {
        points << QVariantMap { { "index", p.index }, { "location", p.location },
            { "direction", p.direction }, { "sensorType", p.sensorType },
            { "sensitivity", number(p.sensitivity) }, { "units", p.units } };
    }
    for (const OperatingCondition &c : m.conditions) {
        // The tolerance is taken through speedTolerance() and not from the field directly, so the
        // view shows the value that function settles on.
        conditions << QVariantMap { { "id", c.id }, { "name", c.name }, { "speed", number(c.speed) },
            { "speedTolerance", number(speedTolerance(c)) }, { "load", c.load } };
    }
    return { { "id", m.id }, { "name", m.name }, { "type", m.type }, { "serial", m.serial },
        { "notes", m.notes }, { "ratedSpeed", number(m.ratedSpeed) },
        { "rotorMass", number(m.rotorMass) }, { "balanceGrade", number(m.balanceGrade) },
        { "planes", planes }, { "points", points }, { "conditions", conditions } };
}

QVariantList MachineLibrary::jobs(int machineId)
{
    QVariantList out;
    if (!ensureOpen())
        return out;
    const Result<QVector<Job>> r = _store->jobs(machineId);
    if (!r.ok()) {
        fail(r.status);
        return out;
    }
    for (const Job &j : r.value) {
        QVariantList points;
        // Condenses the runs of a job to a first and a last amplitude for points 0 and 1. Later
        // runs overwrite earlier ones: control runs of 4.0 and then 1.2 give a final value of 1.2.
        // Runs of other kinds are passed over.
        for (int p = 0; p < 2; ++p) {
            double initial = kUnknown, final = kUnknown;
            for (const Run &run : j.runs) {
                for (const Reading &x : run.readings) {
                    if (x.point != p)
                        continue;
                    if (run.kind == RunKind::Initial)
                        initial = x.amplitude;
                    else if (run.kind == RunKind::Control)
                        final = x.amplitude;
                }
            }
            // A point with neither reading gets no entry, so a job measured at point 0 alone has a
            // list of one.
            if (std::isfinite(initial) || std::isfinite(final))
                points << QVariantMap { { "initial", number(initial) }, { "final", number(final) } };
        }
        out << QVariantMap { { "id", j.id }, { "date", j.date.toLocalTime() },
            { "method", methodName(j) }, { "trim", j.method == QLatin1String("trim") },
            { "engineer", j.engineer }, { "initial", number(j.initialVibration) },
            { "final", number(j.finalVibration) }, { "verdict", j.verdict },
            { "projectFile", j.projectFile }, { "points", points } };
    }
    return out;
}

QVariantList MachineLibrary::coefficients(int machineId)
{
    QVariantList out;
    if (!ensureOpen())
        return out;
    const Result<QVector<Coefficient>> r = _store->coefficients(machineId);
    if (!r.ok()) {
        fail(r.status);
        return out;
    }
    // Coefficients name their source jobs by id, while the view needs dates. An id that is not in
    // the map gives an invalid date.
    QMap<qint64, QDateTime> jobDates;
    for (const Job &j : _store->jobs(machineId).value)
        jobDates.insert(j.id, j.date);
    // Taken once, so that all ages in the list refer to the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const Coefficient &c : r.value) {
        // The coefficient is a complex number, shown as length and angle. atan2 gives -180 to 180
        // degrees and negative angles are moved up by a full turn: re 0 and im -2 give magnitude 2
        // and phase 270, not -90.
        const double len = std::hypot(c.re, c.im);
        double phase = std::atan2(c.im, c.re) * 180.0 / M_PI;
        if (phase < 0)
            phase += 360.0;
        double mu = kUnknown, pu = kUnknown;
        // Turns the covariance of the real and imaginary parts into uncertainties along and across
        // the vector. With re 2, im 0, covRe 0.04, covReIm 0 and covIm 0.01, the magnitude
        // uncertainty is 0.2, and the phase uncertainty is 0.1 / 2 = 0.05 rad, about 2.9 degrees.
        // Both stay unknown without a covariance or for a zero vector, which has no direction.
        if (std::isfinite(c.covRe) && len > 0) {
            const double cs = c.re / len, sn = c.im / len;
            // max() is needed because rounding can push a variance that should be zero slightly
            // below it, and the square root would then be NaN.
            mu = std::sqrt(std::max(0.0, cs * cs * c.covRe + 2 * cs * sn * c.covReIm + sn * sn * c.covIm));
            pu = std::sqrt(std::max(0.0, sn * sn * c.covRe - 2 * cs * sn * c.covReIm + cs * cs * c.covIm)) / len * 180.0 / M_PI;
        }
        QVariantList sources;
        for (qint64 id : c.sourceJobs)
            sources << jobDates.value(id).toLocalTime();
        out << QVariantMap { { "point", c.point }, { "plane", c.plane },
            { "magnitude", number(len) }, { "phase", number(phase) }, { "magnitudeU", number(mu) },
            { "phaseU", number(pu) },
            { "ageDays", c.measured.isValid() ? QVariant(c.measured.daysTo(now)) : QVariant() },
            { "measured", c.measured.toLocalTime() }, { "observations", c.observations },
            { "sources", sources }, { "valid", c.valid }, { "reason", c.invalidReason },
            { "speed", number(c.speed) } };
    }
    return out;
}

QVariantMap MachineLibrary::trend(int machineId, int machineGroup, const QString &foundation)
{
    // Reuses jobs(), which opens the library and reports errors. If that yields nothing, the zones
    // are still returned, with no points.
    const QVariantList all = jobs(machineId);
    QVariantList points;
    for (int p = 0; p < 2; ++p) {
        QVariantList series;
        for (const QVariant &j : all) {
            const QVariantMap job = j.toMap();
            const QVariantList ps = job.value("points").toList();
            if (p >= ps.size())
                continue;
            const QVariantMap x = ps[p].toMap();
            series << QVariantMap { { "date", job.value("date") }, { "initial", x.value("initial") },
                { "final", x.value("final") } };
        }
        // A point without data gets no series at all, so the view receives no empty curve.
        if (!series.isEmpty())
            points << QVariantMap { { "name", p == 0 ? QStringLiteral("A") : QStringLiteral("B") },
                { "series", series } };
    }
    const velkord::session::ZoneBoundaries z = velkord::session::zoneBoundaries(machineGroup, foundation);
    return { { "points", points },
        { "zones", QVariantMap { { "ab", z.ab }, { "bc", z.bc }, { "cd", z.cd } } },
        { "group", machineGroup }, { "foundation", foundation } };
}

// Tells in advance whether a one-shot research could start, using the same offerCoefficients()
// check as startResearch(). It creates no research, and obstacles come back in "mismatches"
// instead of through error().
QVariantMap MachineLibrary::coefficientOffer(int machineId, int planes)
{
    if (!ensureOpen())
        return { { "usable", false }, { "mismatches", QStringList { _message } } };
    const Result<Machine> m = _store->machine(machineId);
    const Result<QVector<Coefficient>> cs = _store->coefficients(machineId);
    // Either read may have failed; the message is taken from the machine first and otherwise from
    // the coefficients.
    if (!m.ok() || !cs.ok())
        return { { "usable", false }, { "mismatches", QStringList { (m.ok() ? cs.status : m.status).message } } };
    const OperatingCondition *c = conditionOf(m.value, 0);
    if (!c)
        return { { "usable", false }, { "mismatches", QStringList { QCoreApplication::translate("Library", "у машины нет режима работы") } } };
    // value(0) gives a default point when the machine has none, where indexing would go out of
    // range. The order of the members is that of ResearchSetup and is repeated in startResearch().
    const ResearchSetup setup { planes, c->speed, m.value.points.value(0).units, m.value.planes, m.value.points };
    const CoefficientOffer offer = offerCoefficients(cs.value, *c, setup);
    return { { "usable", offer.usable() }, { "mismatches", offer.mismatches } };
}

bool MachineLibrary::setCoefficientsValid(int machineId, bool valid, const QString &reason)
{
    if (!ensureOpen())
        return false;
    const Status s = _store->setCoefficientsValid(machineId, 0, valid, reason);
    if (!s.ok()) {
        fail(s);
        return false;
    }
    // The validity appears in what coefficients() returns, so views have to read it again.
    touch();
    return true;
}

// Returns the index of the new research in the list, or -1. All checks come before create(), so a
// refusal leaves no half-filled research behind.
int MachineLibrary::startResearch(int machineId, int mode, bool oneShot)
{
    if (!ensureOpen()) {
        emit error(_message);
        return -1;
    }
    const Result<Machine> r = _store->machine(machineId);
    if (!r.ok()) {
        fail(r.status);
        return -1;
    }
    const Machine &m = r.value;
    // May be null for a machine without conditions. An ordinary research starts all the same, on
    // the rated speed; only a one-shot start needs a condition.
    const OperatingCondition *c = conditionOf(m, 0);
    CoefficientOffer offer;
    if (oneShot) {
        // Stored coefficients serve one or two planes only, so other modes stop here, without a
        // message.
        if (mode != 1 && mode != 2)
            return -1;
        const Result<QVector<Coefficient>> cs = _store->coefficients(m.id);
        if (!c || !cs.ok()) {
            emit error(cs.status.message);
            return -1;
        }
        // The offer is checked again even if the dialog asked coefficientOffer() before, since the
        // library may have changed in between.
        offer = offerCoefficients(cs.value, *c, { mode == 2 ? 2 : 1, c->speed, m.points.value(0).units, m.planes, m.points });
        if (!offer.usable()) {
            emit error(QCoreApplication::translate("Library", "Сохранённые коэффициенты не подходят: %1")
                           .arg(offer.mismatches.join(QStringLiteral("; "))));
            return -1;
        }
    }
    BalancingSession *session = _researches->create(mode);
    if (!session)
        return -1;
    const int index = _researches->indexOf(session);
    velkord::session::ValueStore &values = session->store();
    {
        // The inner block bounds the life of this object: it covers all the values written below
        // and ends before the title is set.
        const velkord::session::ValueStore::Batch once(values);
        // The speed of the condition goes first and the machine's rated speed stands in for it. If
        // neither is known nothing is written, and the field stays as create() left it; the other
        // numbers below follow the same rule.
        const double speed = c && std::isfinite(c->speed) ? c->speed : m.ratedSpeed;
        if (std::isfinite(speed))
            values.set_value("start_speed", speed);
        if (!m.planes.isEmpty() && std::isfinite(m.planes[0].radius))
            values.set_value("start_radius_weigth", m.planes[0].radius);
        if (std::isfinite(m.rotorMass))
            values.set_value("start_rotor_mass", m.rotorMass);
        if (std::isfinite(m.balanceGrade))
            values.set_value("start_balancing_accuracy", m.balanceGrade);
        // The tie back to the library: indexResearch() finds the machine and the condition by
        // these two uids, and does nothing for a research without the first.
        values.set_value("library_machine_uid", m.uid);
        if (c)
            values.set_value("library_condition_uid", c->uid);
        values.set_value("library_machine_name", m.name);
        // The report's head as the library knows the machine: its site, its name (type and
        // serial number beside it) and where its sensors sit. The library keeps no customer.
        for (const Site &site : _store->sites().value) {
            if (site.id == m.siteId && !site.name.trimmed().isEmpty())
                values.set_value("job_site", site.name.trimmed());
        }
        // Type and serial number go in brackets after the name, and an empty one leaves no stray
        // comma: a machine "Fan" of type "axial" with serial 12 becomes "Fan (axial, зав. № 12)",
        // and with neither it is just "Fan".
        QStringList about;
        if (!m.type.trimmed().isEmpty())
            about << m.type.trimmed();
        if (!m.serial.trimmed().isEmpty())
            about << QCoreApplication::translate("Library", "зав. № %1").arg(m.serial.trimmed());
        values.set_value("job_machine",
            about.isEmpty() ? m.name : QStringLiteral("%1 (%2)").arg(m.name, about.join(QStringLiteral(", "))));
        // Only the three known keys are translated; a direction entered in other words is copied
        // as it stands.
        const auto directionText = [](const QString &d) {
            return d == QLatin1String("vertical") ? QCoreApplication::translate("Library", "вертикальное")
                : d == QLatin1String("horizontal") ? QCoreApplication::translate("Library", "горизонтальное")
                : d == QLatin1String("axial")      ? QCoreApplication::translate("Library", "осевое")
                                                   : d;
        };
        for (const MeasurementPoint &p : m.points) {
            // The report has fields for two points only, so further points of the machine are
            // skipped.
            if (p.index < 0 || p.index > 1)
                continue;
            const QString letter = p.index == 0 ? QStringLiteral("a") : QStringLiteral("b");
            if (!p.location.trimmed().isEmpty())
                values.set_value(QStringLiteral("job_point_%1_location").arg(letter), p.location.trimmed());
            if (!p.direction.trimmed().isEmpty())
                values.set_value(QStringLiteral("job_point_%1_direction").arg(letter), directionText(p.direction.trimmed()));
        }
        // Both are set once, when the research starts. Saving does not pass through here, so a
        // research saved twice keeps the same uid and date.
        values.set_value("library_job_uid", QUuid::createUuid().toString(QUuid::WithoutBraces));
        values.set_value("library_job_date", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        // The history so far travels with the research (its report shows it without the library).
        QStringList history;
        const QVector<Job> before = _store->jobs(m.id).value;
        // Takes the last five jobs, oldest first: with 7 jobs it starts at index 2, with 3 jobs
        // max() turns -2 into 0. The cast gives std::max two arguments of the same type.
        for (int i = std::max(0, int(before.size()) - 5); i < before.size(); ++i) {
            const Job &j = before[i];
            const auto mm = [](double x) {
                // Three significant digits with a translatable decimal separator: 12.345 becomes
                // "12,3" where the separator is a comma. An unknown value shows as a dash.
                return std::isfinite(x)
                    ? QString::number(x, 'g', 3).replace(QLatin1Char('.'),
                          QCoreApplication::translate("Numbers", ",", "decimal separator"))
                    : QStringLiteral("—");
            };
            // The verdict brings its own leading comma, so a job without one leaves no gap before
            // the bracket. All texts go into a single arg() call, which replaces the markers in
            // one pass, so a percent sign inside a text is not taken for a marker.
            history << QCoreApplication::translate("Library", "%1: %2 → %3 мм/с (%4%5)")
                           .arg(j.date.toLocalTime().toString(QStringLiteral("dd.MM.yyyy")),
                               mm(j.initialVibration), mm(j.finalVibration), methodName(j),
                               j.verdict == QLatin1String("within")
                                   ? QCoreApplication::translate("Library", ", в допуске")
                                   : j.verdict == QLatin1String("outside")
                                   ? QCoreApplication::translate("Library", ", вне допуска")
                                   : QString());
        }
        values.set_value("library_history",
            history.isEmpty() ? QCoreApplication::translate("Library", "первая работа на машине")
                              : history.join(QStringLiteral("; ")));
        if (oneShot) {
            // The offer was found usable before the research was created, so what is written here
            // has passed the check.
            writeCoefficients(mode, offer, values);
            int observations = 0;
            QDateTime latest;
            for (const Coefficient &k : offer.coefficients) {
                // The source line gives one figure for all coefficients: the largest observation
                // count and the newest date. Counts of 2 and 3 are shown as 3. The first date is
                // accepted because latest starts out invalid.
                observations = std::max(observations, k.observations);
                latest = !latest.isValid() || k.measured > latest ? k.measured : latest;
            }
            values.set_value("library_coefficients_source",
                QCoreApplication::translate("Library", "библиотека: %1, измерено %2, работ: %3")
                    .arg(m.name, latest.toLocalTime().toString(QStringLiteral("dd.MM.yyyy")),
                        QString::number(observations)));
        }
    }
    // An ordinary research keeps the title create() gave it, placed after the machine's name; a
    // one-shot research is named after its method instead.
    session->setTitle(m.name + QStringLiteral(" — ")
        + (oneShot ? QCoreApplication::translate("Library", "по сохранённым коэффициентам")
                   : session->title()));
    return index;
}

bool MachineLibrary::exportMachine(int machineId, const QUrl &file)
{
    if (!ensureOpen() || !file.isLocalFile()) {
        emit error(_message);
        return false;
    }
    // Exporting only reads the library, so there is no touch() on this path.
    const Status s = writeMachineFile(*_store, machineId, file.toLocalFile());
    if (!s.ok())
        emit error(s.message);
    return s.ok();
}

// Returns a summary for the user; an empty string means that the import failed and error() has
// told why.
QString MachineLibrary::importMachine(const QUrl &file)
{
    if (!ensureOpen() || !file.isLocalFile()) {
        emit error(_message);
        return QString();
    }
    const Result<ImportReport> r = readMachineFile(*_store, file.toLocalFile());
    if (!r.ok()) {
        emit error(r.status.message);
        return QString();
    }
    // The import has changed the library by now, so views are told before the summary is put
    // together.
    touch();
    const ImportReport &x = r.value;
    // Each chained arg() fills the lowest marker still left, so the calls must keep the order of
    // the markers.
    QString line = QCoreApplication::translate("Library", "Загружено: работ %1 (уже были: %2), коэффициентов новых %3, заменено %4, объединено %5.")
                       .arg(x.jobsAdded).arg(x.jobsPresent).arg(x.coefficientsAdded)
                       .arg(x.coefficientsReplaced).arg(x.coefficientsCombined);
    if (x.machineAdded)
        line = QCoreApplication::translate("Library", "Машина добавлена. ") + line;
    // Conflicts do not make the import fail; they are listed on a line of their own below the
    // counts.
    if (!x.conflicts.isEmpty())
        line += QLatin1Char('\n') + QCoreApplication::translate("Library", "Расхождения: ") + x.conflicts.join(QStringLiteral("; "));
    return line;
}

int MachineLibrary::openJob(int machineId, int jobId)
{
    // Goes through jobs() because the path of the project file is part of what it returns. A job
    // that is not among those of this machine gives -1.
    for (const QVariant &j : jobs(machineId)) {
        const QVariantMap job = j.toMap();
        if (job.value("id").toInt() == jobId)
            return _researches->indexOf(
                _researches->open(QUrl::fromLocalFile(job.value("projectFile").toString())));
    }
    return -1;
}

// Enters a research into the library as a job of its machine. As the messages say, the project is
// already saved by then, so a failure here is reported but costs the user no data.
void MachineLibrary::indexResearch(BalancingSession *session, const QString &path)
{
    velkord::session::ValueStore &values = session->store();
    const QString uid = values.get_value("library_machine_uid").toString();
    if (uid.isEmpty())
        return; // a research of no machine
    if (!ensureOpen()) {
        emit error(QCoreApplication::translate("Library", "Проект сохранён, в библиотеку не внесён: %1").arg(_message));
        return;
    }
    // Looked up by uid, since that is what the research carries. A library that does not hold the
    // machine gives an error, and the machine is not created.
    const Result<Machine> m = _store->machineByUid(uid);
    if (!m.ok()) {
        emit error(QCoreApplication::translate("Library", "Проект сохранён, в библиотеку не внесён: %1").arg(m.status.message));
        return;
    }
    const QString conditionUid = values.get_value("library_condition_uid").toString();
    const OperatingCondition *c = nullptr;
    // With a uid stored in the research, c stays null until the matching condition is met: of u1,
    // u2 and u3 with u2 stored, it ends on u2. Without a stored uid the first condition is taken,
    // because the second test holds only while c is null.
    for (const OperatingCondition &x : m.value.conditions)
        c = x.uid == conditionUid || (!c && conditionUid.isEmpty()) ? &x : c;
    // The stored condition may no longer exist in the machine, in which case the first one stands
    // in for it. A machine with no conditions at all cannot take the job, and the method ends
    // without a message.
    if (!c)
        c = conditionOf(m.value, 0);
    if (!c)
        return;
    ResearchRecord record = recordOf(session->mode(), values, m.value, *c, path);
    const Status s = saveRecord(*_store, record, session->mode(), values);
    if (!s.ok()) {
        emit error(QCoreApplication::translate("Library", "Проект сохранён, в библиотеку не внесён: %1").arg(s.message));
        // The user has already been given the fuller text above, so this call only updates the
        // availability of the library.
        fail(s, false);
        return;
    }
    // The new job changes the lists, the trend and possibly the coefficients, so views read them
    // again.
    touch();
}
