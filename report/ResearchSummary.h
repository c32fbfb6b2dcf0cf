#pragma once

#include "Units.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace velkord::session {
class ValueStore;
}

namespace velkord::report {

// A caption and its value, one line of a report section; `key` names the research value the
// line shows, where it shows one (the window finds the line by it).
struct Line
{
    QString caption;
    QString value;
    QString key = {};
};

// One section of the summary as the window and the PDF both show it: the job's head, lines of
// captioned values, or the table of runs (`ResearchSummary::runs`). `message` says what is
// missing or why, after the lines (shown muted).
struct Section
{
    enum Kind { Head, Lines, Runs };
    Kind kind = Lines;
    QString title;
    QList<Line> lines;
    QString message;
};

// The conclusion of a research: passed or failed against the permissible unbalance (or, for
// the method without phase, the threshold RMS), doubtful when it rests on refused readings,
// open while there is nothing to judge, with its text.
struct Verdict
{
    enum State { Open, Pass, Fail, Doubtful };
    State state = Open;
    QString text;
};

// The runs of a research, one row per run, as the report's table and the CSV export show it.
struct RunTable
{
    QStringList headers;
    QList<QStringList> rows;
    // Beside each cell the standard uncertainty of its reading ("± 0.050"), empty where it is
    // unknown or the cell is no reading; the report shows it, the CSV keeps plain numbers.
    QList<QStringList> spreads;
    // The column naming the causes of doubtful readings, -1 when no run is doubtful.
    int doubtfulColumn = -1;

    // UTF-8 (with a byte order mark) and a header row; fields with separators, quotes or line
    // breaks are quoted.
    QByteArray toCsv() const;
    // The table with a column more per line of `constants`, its value on every row (the job's
    // identity in an export that travels without the report).
    RunTable withColumns(const QList<Line> &constants) const;
};

// What a report says of one research: the research's calculations run again on a copy of
// its stored readings, every step whose inputs are present, and the sections they fill.
// Results of steps not reached are absent, never zeros. Every figure and unit name is in the
// display units given (the window's); the stored ones by default, as the CSV export keeps them.
// Numbers have the decimal separator given, by default the interface language's (a comma in
// Russian, a point in English); the CSV export asks for the point.
class ResearchSummary
{
    Q_DECLARE_TR_FUNCTIONS(ResearchSummary)

public:
    ResearchSummary(int mode, const QString &title, const QJsonObject &values,
        const velkord::session::Display &display = {}, const QString &decimalPoint = {});

    // The sections in order, as both views show them, and the conclusion.
    QList<Section> sections() const;
    Verdict conclusion() const;

    static QString methodName(int mode);
    // The decimal separator of the interface language.
    static QString languageDecimalPoint();

    int mode;
    QString title;
    // Who and what the job was for (the fields filled in) and the machine's ISO 20816-3 zone
    // before and after balancing: the head of the report.
    QList<Line> identity;
    QList<Line> startData;
    RunTable runs;
    QList<Line> coefficients;
    QList<Line> corrections;
    QList<Line> control;
    // The finished control runs of the trim loop and what the current one has on the rotor.
    QList<Line> trim;
    int trimRuns = 0; // the finished control runs of the trim loop
    bool hasVerdict = false;
    bool passed = false;
    // Readings of the research were kept although the run checks refused them: the verdict
    // rests on doubtful readings.
    bool doubtful = false;
    QString verdict;
    // Why the calculation stopped short (a refusal of the research's calculation), or empty.
    QString calculationMessage;
    QString note;
    // The values after the calculation, as the scene's scripts read them (stored units), and
    // as shown in the display units.
    QVariantMap values;
    QVariantMap shown;
    // The units the report is written in: those asked for, but a vibration unit that needs the
    // rotation frequency falls back to mm/s RMS for a research without a speed.
    velkord::session::Display display;
    // The separator every number of the summary is written with.
    QString decimalPoint;
    // The control run's spectrum (records with frequency and amplitude), or invalid.
    QVariant spectrum;
    bool correctionsReached = false;
    // The control run has been measured (at every point).
    bool controlMeasured = false;

    // The runs as the CSV export writes them: the table, and the job's identity and zones as
    // columns of their own when the research holds any identity field (older ones export as
    // they did).
    RunTable exportTable() const;

private:
    void collectIdentity(const velkord::session::ValueStore &store);
    void collectRuns();
    void collectMultiPlaneRuns();
    // The predicted residual vibration and the warning of too uncertain a correction.
    void collectForecast();
    void collectTrimLines(const velkord::session::ValueStore &store);
    void addToolkitLines();

    // A value of `key` already in the display units: rounded to `decimals` of its stored unit
    // (as many more as the shown unit is larger), with its ± when `spread`, and the unit.
    QString valueText(const QString &key, double shown, int decimals, bool spread = false) const;
    // A stored value of `key` as shown, and its text.
    double toShown(const QString &key, double stored) const;
    QString storedText(const QString &key, double stored, int decimals) const;
    QString numberText(const QString &key, double shown, int decimals) const;
    QString plusMinus(const QString &key, int decimals) const;
    int decimalsOf(const QString &key, int decimals) const;
    QString unitOf(const QString &key) const;
    QString angleText(const QString &key, double shown, bool spread = false) const;
    // `decimals` fixed decimals with the summary's separator.
    QString number(double value, int decimals) const;
    // `digits` significant digits (a whole number from that many integer digits on).
    QString significant(double value, int digits) const;
    QString percent(double share) const;
    // The caption of a value of the start data, as the window's fields name it.
    static QString caption(const QString &key);
};

} // namespace velkord::report
