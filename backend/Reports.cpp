// The job report of a research as a PDF file or on a printer, and its runs as CSV.
#include "Reports.h"

#include "DisplayUnits.h"

#include "BalancingSession.h"
#include "OutputFile.h"
#include "ReportPrinter.h"
#include "ResearchReport.h"
#include "ResearchSummary.h"


static velkord::report::ResearchReport reportOf(const BalancingSession *session,
    const velkord::session::Display &display = {}, const QString &decimalPoint = {})
{
    return velkord::report::ResearchReport(session->mode(), session->title(),
        session->valuesObject(), display, QDateTime::currentDateTime(), decimalPoint);
}

// An output is a regular file or a new one, and never the research's own project file (the
// command line names both; a slip of order would replace the project).
static QString outputRefusal(const BalancingSession *session, const QString &path)
{
    const QUrl project = session->fileUrl();
    return velkord::backend::outputRefusal(
        path, project.isLocalFile() ? QStringList { project.toLocalFile() } : QStringList());
}

Reports::Reports(DisplayUnits *units, QObject *parent)
    : QObject(parent)
    , _units(units)
{
}

bool Reports::save(BalancingSession *session, const QUrl &url)
{
    return save(session, url, _units->display());
}

bool Reports::save(
    const BalancingSession *session, const QUrl &url, const velkord::session::Display &display)
{
    if (!session || !url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    QString reason = outputRefusal(session, path);
    QByteArray pdf;
    if (reason.isEmpty() && reportOf(session, display).pdf(&pdf, &reason))
        velkord::backend::writeWholeFile(path, pdf, &reason);
    if (!reason.isEmpty()) {
        emit error(tr("Не удалось сохранить отчёт: %1").arg(reason));
        return false;
    }
    return true;
}

bool Reports::print(BalancingSession *session)
{
    if (!session)
        return false;
    QString reason;
    const velkord::report::PrintOutcome outcome
        = velkord::report::printWithDialog(reportOf(session, _units->display()), &reason);
    if (outcome == velkord::report::PrintOutcome::Failed)
        emit error(tr("Не удалось напечатать отчёт: %1").arg(reason));
    return outcome == velkord::report::PrintOutcome::Printed;
}

bool Reports::exportRuns(BalancingSession *session, const QUrl &url)
{
    if (!session || !url.isLocalFile())
        return false;
    // Plain numbers (a decimal point) in the stored units, whatever the window shows.
    const QString path = url.toLocalFile();
    QString reason = outputRefusal(session, path);
    if (reason.isEmpty())
        velkord::backend::writeWholeFile(path,
            reportOf(session, {}, QStringLiteral(".")).summary().exportTable().toCsv(), &reason);
    if (!reason.isEmpty()) {
        emit error(tr("Не удалось сохранить таблицу пусков: %1").arg(reason));
        return false;
    }
    return true;
}
