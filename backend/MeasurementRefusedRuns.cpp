// The backend's side of a run the run checks refused: its reading is held, not stored, until the
// operator drops it or keeps it as doubtful. Nothing is stored without that choice.
#include "Measurement.h"

#include "BalancingSession.h"
#include "RunVerdict.h"
#include "ValueCatalogue.h"

#include <QJsonArray>
#include <cmath>

void Measurement::onRunRefused(
    int operation, const QJsonObject &result, const QVariantList &causes)
{
    BalancingSession *session = _measuringSession;
    if (!session)
        return;
    // The run's recording is kept with the held reading, so that it can be examined and measured
    // again whatever the choice.
    QJsonObject held = result;
    if (!finishRecording(operation, &held))
        return;
    endMeasurement();
    _controller->stopEngine();
    holdRefused(session, operation, held, causes, false);
}

void Measurement::onReplayRefused(const QJsonObject &result, const QVariantList &causes)
{
    BalancingSession *session = _replaySession;
    const int operation = _replayOperation;
    endReplay();
    if (session)
        holdRefused(session, operation, result, causes, true);
}

void Measurement::holdRefused(BalancingSession *session, int operation,
    const QJsonObject &result, const QVariantList &causes, bool replayed)
{
    _refused = RefusedRun { session, operation, result, causes, replayed };
    emit refusedRunChanged();
    QStringList lines;
    for (const QVariant &c : causes)
        lines << c.toMap().value(QStringLiteral("message")).toString();
    // The page shows the causes with what to do; the message says at once that nothing was
    // stored.
    emit error(tr("Измерение не сохранено: %1").arg(lines.join(QLatin1Char(' '))));
}

QVariantMap Measurement::refusedRun() const
{
    if (!_refused.session)
        return {};
    return { { QStringLiteral("operation"), _refused.operation },
        { QStringLiteral("title"), _refused.session->title() },
        { QStringLiteral("session"), QVariant::fromValue<QObject *>(_refused.session.data()) },
        { QStringLiteral("replayed"), _refused.replayed },
        { QStringLiteral("causes"), _refused.causes } };
}

bool Measurement::keepRefusedRun()
{
    BalancingSession *session = _refused.session;
    if (!session || session->busy())
        return false;
    QJsonObject values = _refused.result.value(QStringLiteral("research_data")).toObject();
    // An uncertainty that could not be computed is stored as none.
    for (const QString &key : values.keys()) {
        const QJsonValue v = values.value(key);
        if (velkord::session::describe(key).partnerKind == velkord::session::Spread
            && (v.isNull() || (v.isDouble() && !std::isfinite(v.toDouble()))))
            values.remove(key);
    }
    values.insert(velkord::device::doubtfulKey(_refused.operation),
        QJsonArray::fromStringList(velkord::device::causeNames(_refused.causes)));
    QJsonObject stored = _refused.result;
    stored.insert(QStringLiteral("research_data"), values);
    stored.remove(QStringLiteral("run_checks"));
    const QString problem = resultProblem(_refused.operation, stored);
    const bool ok = problem.isEmpty() && session->mergeResearchData(stored);
    _refused = RefusedRun();
    emit refusedRunChanged();
    if (!problem.isEmpty())
        emit error(tr("Измерение не сохранено: %1").arg(problem));
    return ok;
}

void Measurement::dropRefusedRun()
{
    if (!_refused.session && _refused.causes.isEmpty())
        return;
    _refused = RefusedRun();
    emit refusedRunChanged();
}
