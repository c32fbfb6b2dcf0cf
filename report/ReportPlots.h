#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTextObjectInterface>

namespace velkord::report {

class PlotScripts;
class ResearchSummary;

// A text in canvas units, where the window's canvases draw it.
struct PlotText
{
    QString text;
    QPointF at;
    QColor color;
    int pixelSize = 14;
    bool centred = false;
};

struct PlotCircle
{
    QPointF centre;
    double radius = 0.0;
    QColor color;
    double lineWidth = 1.0;
    bool marked = false;
};

// The colours of a plot's grid, axes, labels, curve and title (plots/Palette.js).
struct PlotColours
{
    QColor ring;
    QColor axis;
    QColor label;
    QColor spectrumAxis;
    QColor line;
    QColor title;
    QColor harmonic; // the labels of the rotation's harmonics on a spectrum
};

// One plot of the report in the units of the window's canvas (its size, its shapes), taken
// from the plot geometry library the window draws with, so the page shows what the window shows.
struct Plot
{
    enum Kind { Polar, Spectrum };
    Kind kind = Polar;
    QString title;
    PlotColours colours;
    QSizeF canvas;
    // Polar: rings about the centre, the axes, circles or vector ends.
    QPointF centre;
    double radius = 0.0;
    QList<double> rings;
    QList<PlotCircle> circles;
    QList<QPair<QPointF, QColor>> vectorEnds;
    // Polar: the direction of rotation, an arc from its start and its arrow head.
    QList<QPointF> rotationArc;
    QList<QPointF> rotationHead;
    // Spectrum: axis polyline and curve.
    QList<QPointF> axis;
    QList<QPointF> curve;
    QList<PlotText> texts;
    // Lines under the plot (legend, radii), each in its colour.
    QList<QPair<QString, QColor>> legend;
};

// The plots of a research: the polar plots of the window's report pages (for the four-run
// method the circle construction of its result page) and the control run's spectrum.
QList<Plot> buildPlots(const ResearchSummary &summary, PlotScripts &scripts);

// Draws plots inline in a text document as vector graphics; the document holds an object
// replacement character whose format names the plot by its index.
class PlotObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int type = QTextFormat::UserObject + 1;
    static constexpr int indexProperty = QTextFormat::UserProperty + 1;

    // `scale`: document units per canvas unit.
    PlotObject(QList<Plot> plots, double scale, QObject *parent = nullptr);

    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
        const QTextFormat &format) override;

    const QList<Plot> &plots() const { return _plots; }

    static void draw(QPainter *painter, const Plot &plot);

private:
    QList<Plot> _plots;
    double _scale;
};

} // namespace velkord::report
