#include "BalancingSession.h"

#include <QRegularExpression>

#include "DoubtfulReadings.h"
#include "Calculation.h"
#include "MeasuredRun.h"
#include "TrimLoop.h"
#include "ValueCatalogue.h"
#include "ValueRules.h"

#include <QMetaType>
#include <cmath>

namespace {

// The highest step calculated so far: every later change of the values recalculates it, and
// with it every step before. Kept in the values so that an opened project goes on doing so.
const QString calculatedStepKey = QStringLiteral("flag_calculated_step");
const QString completedKey = QStringLiteral("flag_completed_research");

} // namespace

BalancingSession::BalancingSession(int mode, QObject *parent)
    : QObject(parent)
    , _values(this)
    , _mode(mode)
{
    qRegisterMetaType<BalancingSession *>();
    _title = methodNames().value(mode);
    connect(&_values, &velkord::session::ValueStore::signal_data_changed, this, [this] { _valuesCached = false; });
    connect(&_values, &velkord::session::ValueStore::signal_values_changed, this, &BalancingSession::onValuesChanged);
    {
        const velkord::session::ValueStore::Batch defaults(_values);
        _values.set_value(QStringLiteral("start_balancing_accuracy"), 6.3);
        _values.set_value(QStringLiteral("start_rms"), 28);
        _values.set_value(QStringLiteral("start_tacho"), 0);
        _values.set_value(QStringLiteral("start_vibr_sign"), 0);
        // The multi-plane method starts as two planes, two points, one speed: the operator
        // chooses its layout on the start page.
        if (mode == 3) {
            _values.set_value(QStringLiteral("start_planes"), 2);
            _values.set_value(QStringLiteral("start_points"), 2);
            _values.set_value(QStringLiteral("start_speeds"), 1);
        }
    }
    // A new research with only its defaults has nothing to lose.
    connect(&_values, &velkord::session::ValueStore::signal_data_changed, this, &BalancingSession::onValueChanged);
    connect(this, &BalancingSession::titleChanged, this, [this] { setModified(true); });
}

void BalancingSession::onValueChanged(const QString &key)
{
    setModified(true);
    if (!_calculating && key != calculatedStepKey && key != completedKey)
        _inputsChanged = true;
}

void BalancingSession::onValuesChanged(const QStringList &keys)
{
    ++_revision;
    emit valuesChanged();
    emit valueKeysChanged(keys);
}

void BalancingSession::setModified(bool modified)
{
    if (modified == _modified)
        return;
    _modified = modified;
    emit modifiedChanged();
}

void BalancingSession::setStaleReason(const QString &reason)
{
    if (reason == _staleReason)
        return;
    _staleReason = reason;
    emit staleReasonChanged();
}

void BalancingSession::setPage(int page)
{
    if (page < -1 || page == _page)
        return;
    _page = page;
    emit pageChanged();
}

void BalancingSession::markSaved(const QUrl &fileUrl)
{
    if (fileUrl != _fileUrl) {
        _fileUrl = fileUrl;
        emit fileUrlChanged();
    }
    setModified(false);
}

// Runs the calculation of a step without a message of its own: the caller reports or keeps
// the reason. It runs on a copy, so that a result that is no number is never stored; the
// results then go in in the order the calculation wrote them.
velkord::session::CalculationResult BalancingSession::runCalculation(int step)
{
    const QJsonObject before = _values.get_object();
    // Readings from a file are held to the same bounds as typed ones (the calculations refuse
    // what is missing, negative or not finite with their own messages).
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        const double x = it.value().toDouble();
        if (velkord::session::isInputKey(it.key()) && it.value().isDouble() && std::isfinite(x)
            && std::abs(x) > velkord::session::kMaxMagnitude) {
            return { false,
                tr("Расчёт невозможен: %1")
                    .arg(velkord::session::valueProblem(it.key(), it.value())) };
        }
    }
    velkord::session::ValueStore scratch;
    scratch.load_research_data({ { QStringLiteral("research_data"), before } });
    QStringList written;
    connect(&scratch, &velkord::session::ValueStore::signal_data_changed,
        [&written](const QString &key) { written.append(key); });
    const velkord::session::CalculationResult result
        = velkord::session::calculate(_mode, step, scratch);
    const QJsonObject after = scratch.get_object();
    const auto finite = [](const QJsonValue &v) {
        return !v.isNull() && !(v.isDouble() && !std::isfinite(v.toDouble()));
    };
    // An uncertainty may be unknown (null): that is no failed result.
    // So may the predicted residual range that comes from them.
    const auto uncertainty = [](const QString &key) {
        return velkord::session::describe(key).partnerKind != velkord::session::NoPartner;
    };
    if (result.ok) {
        for (const QString &key : std::as_const(written)) {
            if (!finite(after.value(key)) && !uncertainty(key)) {
                return { false,
                    tr("Расчёт не дал числового результата (%1): проверьте введённые значения.")
                        .arg(key) };
            }
        }
    }
    _calculating = true;
    for (const QString &key : std::as_const(written)) {
        if (finite(after.value(key)) || uncertainty(key))
            _values.set_value(key, velkord::session::ValueStore::toVariant(after.value(key)));
    }
    _calculating = false;
    return result;
}

// The calculations are pure and quick: after any change of the values the steps already
// calculated are calculated again, so no page shows a result of values since changed. When
// that fails, the results left are marked as stale with the reason.
void BalancingSession::recalculateIfNeeded()
{
    if (!_inputsChanged)
        return;
    _inputsChanged = false;
    const int step = int(_values.get_double(calculatedStepKey, 0.0));
    if (step <= 0)
        return;
    const velkord::session::CalculationResult result = runCalculation(step);
    if (result.ok)
        setStaleReason(QString());
    else
        setStaleReason(result.message.isEmpty() ? tr("Расчёт не выполнен.") : result.message);
}

QStringList BalancingSession::methodNames()
{
    return { tr("Одна плоскость без фазы"), tr("Одна плоскость с фазой"),
        tr("Две плоскости с фазой"), tr("Многоплоскостная балансировка") };
}

QStringList BalancingSession::typeNames()
{
    return { QStringLiteral("single plane"), QStringLiteral("single plane phase"),
        QStringLiteral("dual plane phase"), QStringLiteral("multi plane") };
}

QVariantMap BalancingSession::values() const
{
    if (!_valuesCached) {
        _valuesCache = velkord::session::ValueStore::toVariantMap(_values.get_object());
        _valuesCached = true;
    }
    return _valuesCache;
}

void BalancingSession::setTitle(const QString &title)
{
    if (title == _title)
        return;
    _title = title;
    emit titleChanged();
}

void BalancingSession::setBusy(bool busy)
{
    if (busy == _busy)
        return;
    _busy = busy;
    emit busyChanged();
}

QJsonObject BalancingSession::valuesObject() const
{
    return _values.get_object();
}

// The steps ("step3_") whose values the object holds.
static QStringList measuredSteps(const QJsonObject &data)
{
    static const QRegularExpression step(QStringLiteral("^step\\d+_"));
    QStringList steps;
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        const QRegularExpressionMatch m = step.match(it.key());
        if (m.hasMatch() && !steps.contains(m.captured()))
            steps << m.captured();
    }
    return steps;
}

bool BalancingSession::mergeResearchData(const QJsonObject &object)
{
    // What a project file could not hold is never stored, so every research saves and opens.
    if (velkord::session::nestingDepth(object.value(QStringLiteral("research_data")))
        > velkord::session::kMaxNesting + 1)
        return false;
    // An uncertainty no calculation could rely on (not a number, negative, beyond the cap) is
    // left out, unknown, as opening a project leaves it out: what a merge stores always opens.
    QJsonObject accepted = object;
    QJsonObject data = object.value(QStringLiteral("research_data")).toObject();
    for (auto it = data.begin(); it != data.end();) {
        if (velkord::session::isUncertaintyKey(it.key())
            && !velkord::session::valueProblem(it.key(), it.value()).isEmpty())
            it = data.erase(it);
        else
            ++it;
    }
    if (object.value(QStringLiteral("research_data")).isObject())
        accepted.insert(QStringLiteral("research_data"), data);
    // The merge and the recalculation it causes are one change.
    const velkord::session::ValueStore::Batch group(_values);
    _values.load_research_data(accepted);
    // A reading stored without its uncertainty (a script that gives none) has none known: an
    // earlier one of a typed or measured value must not stay beside it.
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        const QString u = velkord::session::spreadKey(it.key());
        if (!data.contains(u) && _values.get_value(u).isValid()
            && velkord::session::isReadingKey(_mode, it.key()))
            _values.set_value(u, QVariant());
    }
    // A step measured again stores its reading afresh: it is doubtful only when the new one is.
    for (const QString &step : measuredSteps(data)) {
        const QString doubtful = step + QStringLiteral("doubtful");
        if (!data.contains(doubtful) && _values.get_value(doubtful).isValid())
            _values.set_value(doubtful, QVariant());
    }
    recalculateIfNeeded();
    return true;
}

QJsonObject BalancingSession::projectObject() const
{
    const QStringList names = typeNames();
    QJsonObject project;
    project.insert(QStringLiteral("project_name"), _title);
    project.insert(QStringLiteral("project_type"),
        (_mode >= 0 && _mode < names.size()) ? names.at(_mode) : QString());
    project.insert(QStringLiteral("research_data"), _values.get_object());
    if (_page >= 0)
        project.insert(QStringLiteral("project_page"), _page);
    return project;
}

bool BalancingSession::setValue(const QString &key, const QVariant &value)
{
    if (_busy)
        return false;
    QVariant stored = value;
    const int type = value.metaType().id();
    if (velkord::session::ValueStore::toJson(value).isDouble() && velkord::session::isAngleKey(key)) {
        // Angles of any sign and turn are the same direction: kept in [0, 360).
        const double degrees = value.toDouble();
        if (std::isfinite(degrees) && std::abs(degrees) <= velkord::session::kMaxMagnitude) {
            const double turned = std::fmod(degrees, 360.0);
            stored = turned < 0 ? turned + 360.0 : turned;
        }
    } else if (type != QMetaType::Bool && type != QMetaType::QString
        && !velkord::session::isNumericKey(key)) {
        bool ok = false;
        const double x = value.toDouble(&ok);
        if (!ok || !std::isfinite(x) || x < 0) {
            emit error(tr("Введите конечное неотрицательное число."));
            return false;
        }
    }
    const QString problem = velkord::session::valueProblem(key, velkord::session::ValueStore::toJson(stored));
    if (!problem.isEmpty()) {
        emit error(problem);
        return false;
    }
    const velkord::session::ValueStore::Batch group(_values);
    const QJsonValue before = velkord::session::ValueStore::toJson(_values.get_value(key));
    _values.set_value(key, stored);
    velkord::session::writeTypedUncertainty(_mode, key, _values, _typed);
    // A reading typed over a measured run: the run's speed, RMS, spectra and recording were
    // measured with the reading replaced and no longer describe it.
    if (velkord::session::isReadingKey(_mode, key)
        && velkord::session::ValueStore::toJson(stored) != before)
        velkord::session::clearMeasuredExtras(velkord::session::runOf(key), _values);
    // A reading typed over a doubtful measured one is the operator's: no longer doubtful.
    if (velkord::session::isReadingKey(_mode, key)) {
        for (const QString &step : measuredSteps(QJsonObject { { key, QJsonValue() } })) {
            if (_values.get_value(step + QStringLiteral("doubtful")).isValid())
                _values.set_value(step + QStringLiteral("doubtful"), QVariant());
        }
    }
    recalculateIfNeeded();
    return true;
}

bool BalancingSession::calculate(int step)
{
    if (_busy)
        return false;
    const velkord::session::ValueStore::Batch group(_values);
    const velkord::session::CalculationResult result = runCalculation(step);
    if (!result.ok) {
        if (!result.message.isEmpty())
            emit error(result.message);
        return false;
    }
    const int reached = int(_values.get_double(calculatedStepKey, 0.0));
    if (step >= reached) {
        _values.set_value(calculatedStepKey, step);
        setStaleReason(QString());
    }
    return true;
}

bool BalancingSession::runMeasured(int operation) const
{
    return !velkord::session::measuredExtras(operation, _values).isEmpty();
}

bool BalancingSession::measuredReading(const QString &key) const
{
    return velkord::session::isReadingKey(_mode, key) && runMeasured(velkord::session::runOf(key));
}

void BalancingSession::measure(int operation)
{
    if (_busy)
        return;
    _measuredSpeed = -1;
    emit measurementRequested(this, operation);
}

void BalancingSession::measureAtSpeed(int operation, int speed)
{
    if (_busy)
        return;
    _measuredSpeed = speed;
    emit measurementRequested(this, operation);
    _measuredSpeed = -1;
}

QString BalancingSession::doubtfulText(int step) const
{
    return velkord::session::causesText(velkord::session::doubtfulCauses(_values.get_object(), step));
}

static QVariantList weightList(const QList<velkord::session::Weight> &weights)
{
    QVariantList out;
    for (const velkord::session::Weight &w : weights)
        out << QVariantMap { { QStringLiteral("mass"), w.mass }, { QStringLiteral("angle"), w.angle } };
    return out;
}

QVariantMap BalancingSession::trimState() const
{
    const QVariantList combined = weightList(velkord::session::combinedWeights(_mode, _values));
    // What was on the rotor for the last finished control run: the weights to take off.
    QVariantList previous, previousFurther;
    const int steps = int(velkord::session::trimSteps(_values).size());
    if (steps > 0) {
        velkord::session::ValueStore before;
        before.load_research_data({ { QStringLiteral("research_data"),
            velkord::session::trimStepValues(_mode, _values, steps - 1) } });
        previous = weightList(velkord::session::mountedWeights(_mode, before));
        previousFurther = weightList(velkord::session::furtherCorrections(_mode, before));
    }
    return { { QStringLiteral("available"), !combined.isEmpty() },
        { QStringLiteral("steps"), int(velkord::session::trimSteps(_values).size()) },
        { QStringLiteral("mounted"), weightList(velkord::session::mountedWeights(_mode, _values)) },
        { QStringLiteral("further"),
            weightList(velkord::session::furtherCorrections(_mode, _values)) },
        { QStringLiteral("combined"), combined }, { QStringLiteral("previous"), previous },
        { QStringLiteral("previousFurther"), previousFurther } };
}

bool BalancingSession::startTrimStep()
{
    if (_busy)
        return false;
    const velkord::session::ValueStore::Batch group(_values);
    const QString problem = velkord::session::startTrimStep(_mode, _values);
    if (!problem.isEmpty()) {
        emit error(problem);
        return false;
    }
    recalculateIfNeeded();
    return true;
}

bool BalancingSession::undoTrimStep()
{
    if (_busy)
        return false;
    const velkord::session::ValueStore::Batch group(_values);
    const QString problem = velkord::session::undoTrimStep(_mode, _values);
    if (!problem.isEmpty()) {
        emit error(problem);
        return false;
    }
    // The control run taken back is calculated again, as it was.
    _inputsChanged = false;
    const int step = int(_values.get_double(calculatedStepKey, 0.0));
    const int control = velkord::session::trimModeKeys(_mode).controlStep;
    if (step < control)
        _values.set_value(calculatedStepKey, control);
    runCalculation(control);
    return true;
}
