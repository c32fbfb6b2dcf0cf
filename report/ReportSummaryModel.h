#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

// The job summary of a research for the window's report page: the same sections and
// conclusion as the PDF (ResearchSummary), in the display units set here, as lists the page
// draws. Computed when read after a change of the values, the method or the units.
// (In the global namespace: the module Velkord names it unqualified, see scene/SceneTypes.h.)
class ReportSummaryModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap values READ values WRITE setValues NOTIFY changed)
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(QString vibration READ vibration WRITE setVibration NOTIFY changed)
    Q_PROPERTY(QString mass READ mass WRITE setMass NOTIFY changed)
    Q_PROPERTY(QString length READ length WRITE setLength NOTIFY changed)
    Q_PROPERTY(bool withRotation READ withRotation WRITE setWithRotation NOTIFY changed)
    // [{title, kind ("head", "lines", "runs"), rows: [{caption, key, text}], message}]; the
    // runs section carries its table as `columns` and `table`, the cells row by row with the
    // headers first (a reading with its ± after a line break).
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    // {state: "pass", "fail", "doubtful" or "open", text}.
    Q_PROPERTY(QVariantMap verdict READ verdict NOTIFY changed)

public:
    explicit ReportSummaryModel(QObject *parent = nullptr);

    QVariantMap values() const { return _values; }
    void setValues(const QVariantMap &values);
    int mode() const { return _mode; }
    void setMode(int mode);
    QString vibration() const { return _vibration; }
    void setVibration(const QString &unit);
    QString mass() const { return _mass; }
    void setMass(const QString &unit);
    QString length() const { return _length; }
    void setLength(const QString &unit);
    bool withRotation() const { return _withRotation; }
    void setWithRotation(bool on);

    QVariantList sections() const;
    QVariantMap verdict() const;

signals:
    void changed();

private:
    template <typename T> void _set(T &member, const T &value);
    void _update() const;

    QVariantMap _values;
    int _mode = 0;
    QString _vibration = QStringLiteral("mm/s rms");
    QString _mass = QStringLiteral("g");
    QString _length = QStringLiteral("mm");
    bool _withRotation = false;
    mutable bool _stale = true;
    mutable QVariantList _sections;
    mutable QVariantMap _verdict;
};
