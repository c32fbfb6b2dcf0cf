#include "ReportSummaryModel.h"

#include "ResearchSummary.h"

#include <QJsonObject>

using velkord::report::ResearchSummary;
using velkord::report::Section;
using velkord::report::Verdict;

ReportSummaryModel::ReportSummaryModel(QObject *parent)
    : QObject(parent)
{
}

template <typename T> void ReportSummaryModel::_set(T &member, const T &value)
{
    if (member == value)
        return;
    member = value;
    _stale = true;
    emit changed();
}

void ReportSummaryModel::setValues(const QVariantMap &values) { _set(_values, values); }
void ReportSummaryModel::setMode(int mode) { _set(_mode, mode); }
void ReportSummaryModel::setVibration(const QString &unit) { _set(_vibration, unit); }
void ReportSummaryModel::setMass(const QString &unit) { _set(_mass, unit); }
void ReportSummaryModel::setLength(const QString &unit) { _set(_length, unit); }
void ReportSummaryModel::setWithRotation(bool on) { _set(_withRotation, on); }

QVariantList ReportSummaryModel::sections() const
{
    _update();
    return _sections;
}

QVariantMap ReportSummaryModel::verdict() const
{
    _update();
    return _verdict;
}

void ReportSummaryModel::_update() const
{
    if (!_stale)
        return;
    _stale = false;
    velkord::session::Display display;
    display.vibration = _vibration;
    display.mass = _mass;
    display.length = _length;
    display.withRotation = _withRotation;
    const ResearchSummary summary(_mode, QString(), QJsonObject::fromVariantMap(_values), display);
    _sections.clear();
    for (const Section &section : summary.sections()) {
        QVariantList rows;
        for (const velkord::report::Line &line : section.lines)
            rows << QVariantMap { { QStringLiteral("caption"), line.caption },
                { QStringLiteral("key"), line.key }, { QStringLiteral("text"), line.value } };
        QVariantMap item { { QStringLiteral("title"), section.title },
            { QStringLiteral("kind"),
                section.kind == Section::Head     ? QStringLiteral("head")
                    : section.kind == Section::Runs ? QStringLiteral("runs")
                                                    : QStringLiteral("lines") },
            { QStringLiteral("rows"), rows }, { QStringLiteral("message"), section.message } };
        if (section.kind == Section::Runs) {
            // The table row by row, the headers first, each reading with its ± below it.
            QStringList table = summary.runs.headers;
            for (int r = 0; r < summary.runs.rows.size(); ++r)
                for (int c = 0; c < summary.runs.rows.at(r).size(); ++c) {
                    const QString spread = summary.runs.spreads.value(r).value(c);
                    table << summary.runs.rows.at(r).at(c)
                            + (spread.isEmpty() ? QString() : QLatin1Char('\n') + spread);
                }
            item.insert(QStringLiteral("columns"), int(summary.runs.headers.size()));
            item.insert(QStringLiteral("table"), summary.runs.rows.isEmpty() ? QStringList() : table);
        }
        _sections << item;
    }
    const Verdict v = summary.conclusion();
    static const char *const states[] = { "open", "pass", "fail", "doubtful" };
    _verdict = { { QStringLiteral("state"), QLatin1String(states[v.state]) },
        { QStringLiteral("text"), v.text } };
}
