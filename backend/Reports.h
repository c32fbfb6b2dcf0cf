#pragma once

#include "Units.h"

#include <QObject>
#include <QUrl>

class BalancingSession;
class DisplayUnits;

// The job report of a research: a PDF file and the platform's print dialog (both in the
// window's display units), and its runs as CSV (in the stored units: data for other programs).
// The singleton Reports of the module Velkord (scene/SceneTypes.h). An output is a regular file
// or a new one, and never the research's own project file.
// In the global namespace on purpose, as every type QML registers (see BalancerBackend.h).
class Reports : public QObject
{
    Q_OBJECT

public:
    explicit Reports(DisplayUnits *units, QObject *parent = nullptr);

    // The PDF report in the units given (the command line's choice).
    bool save(const BalancingSession *session, const QUrl &url,
        const velkord::session::Display &display);

signals:
    void error(const QString &message);

public:
    Q_INVOKABLE bool save(BalancingSession *session, const QUrl &url);
    // True once printed; false when the operator cancelled or printing failed (with the message).
    Q_INVOKABLE bool print(BalancingSession *session);
    Q_INVOKABLE bool exportRuns(BalancingSession *session, const QUrl &url);

private:
    DisplayUnits *_units;
};
