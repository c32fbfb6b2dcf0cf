#include "ReportPlots.h"

#include "PlotScripts.h"
#include "ResearchSummary.h"
#include "ValueCatalogue.h"
#include "Workflow.h"

#include <QCoreApplication>

#include <QJSValueIterator>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

namespace velkord::report {

namespace {

// The window's canvas sizes.
constexpr QSizeF polarCanvas(520, 360);
constexpr QSizeF spectrumCanvas(560, 350);
constexpr double titleBand = 34;

QPointF point(const QJSValue &v)
{
    return { v.property(QStringLiteral("x")).toNumber(),
        v.property(QStringLiteral("y")).toNumber() };
}

QList<QJSValue> items(const QJSValue &array)
{
    QList<QJSValue> list;
    const int n = array.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < n; ++i)
        list << array.property(quint32(i));
    return list;
}

QString text(const QJSValue &v, const char *name)
{
    return v.property(QLatin1String(name)).toString();
}

// Result keys of a page whose calculation was not reached are left out, whatever the project
// still holds of an earlier calculation.
bool isResultKey(const QString &key)
{
    return velkord::session::describe(key).role == velkord::session::Role::Computed;
}

} // namespace

QList<Plot> buildPlots(const ResearchSummary &summary, PlotScripts &scripts)
{
    const QString geometry = QStringLiteral("PlotGeometry");
    // The colours the window's canvases draw the grid, axes and labels in.
    const QJSValue palette = scripts.library(QStringLiteral("Palette"));
    const auto colour = [&palette](const char *name) {
        return QColor(palette.property(QLatin1String(name)).toString());
    };
    PlotColours colours { colour("gridLine"), colour("gridAxis"), colour("gridLabel"),
        colour("spectrumAxis"), colour("signalLine"), colour("ink"), colour("harmonicLabel") };
    QList<Plot> plots;
    // As the window draws them: the values, captions and rings in the display units, the
    // four-run construction turned with the angle convention.
    const QJSValue values = scripts.toScript(summary.shown);
    const QJSValue mirrored(summary.display.withRotation);
    const bool fourRun = summary.mode == velkord::workflow::Mode::SinglePlane;

    // The four-run method draws its construction on the result page; the methods with phase
    // draw the plots of their report pages.
    QList<const velkord::workflow::Page *> plotted;
    for (const velkord::workflow::Page &page : velkord::workflow::pages(summary.mode)) {
        if (!(page.flags & velkord::workflow::Graph))
            continue;
        if (!fourRun && (page.flags & velkord::workflow::Report))
            plotted << &page;
        else if (fourRun && (page.flags & velkord::workflow::OwnPlotKeys))
            plotted = { &page }; // the last of them, the result page
    }

    const QJSValue labelOf
        = scripts.library(QStringLiteral("Labels")).property(QStringLiteral("label"));
    for (const velkord::workflow::Page *page : plotted) {
        QStringList keys
            = (page->flags & velkord::workflow::OwnPlotKeys) ? page->plotKeys : page->keys;
        if (!summary.correctionsReached)
            keys.erase(std::remove_if(keys.begin(), keys.end(), isResultKey), keys.end());
        const QJSValue jsKeys = scripts.toScript(keys);
        QVariantMap captions;
        QVariantMap unitTexts;
        for (const QString &key : keys) {
            const QString caption
                = labelOf.call({ QJSValue(key), QJSValue(false), QJSValue(summary.mode) })
                      .toString();
            captions.insert(key, velkord::session::captionWithUnit(caption, key, summary.display));
            unitTexts.insert(key, velkord::session::unitTextOf(key, summary.display));
        }
        const QJSValue label = scripts.lookup(captions, labelOf);
        const QJSValue unitOfKey = scripts.lookup(unitTexts, QJSValue());

        // The same construction, rings and legend as the window's plot.
        const QJSValue circles = fourRun
            ? scripts.call(
                geometry, QStringLiteral("amplitudeCircles"), { values, jsKeys, mirrored })
            : scripts.toScript(QVariantList());
        const QJSValue effect = fourRun
            ? scripts.call(geometry, QStringLiteral("effectPoint"), { values, jsKeys })
            : QJSValue(QJSValue::NullValue);
        const QJSValue vectors = fourRun
            ? scripts.toScript(QVariantList())
            : scripts.call(geometry, QStringLiteral("vectors"), { values, jsKeys, label });
        const QJSValue scale
            = scripts.call(geometry, QStringLiteral("polarScale"), { circles, effect, vectors });
        const QString unit = fourRun
            ? velkord::session::unitTextOf(QStringLiteral("step1_vibration_a0"), summary.display)
            : scripts.call(geometry, QStringLiteral("vectorUnit"), { vectors, unitOfKey })
                  .toString();
        const QJSValue grid = scripts.call(geometry, QStringLiteral("polarGrid"),
            { polarCanvas.width(), polarCanvas.height(), scale, unit, mirrored });
        const double outer = scale.property(QStringLiteral("outer")).toNumber();
        const QJSValue legend = fourRun
            ? scripts.call(geometry, QStringLiteral("circleLegend"),
                { circles, effect, unit, values.property(QStringLiteral("step6_blnc_angel")) })
            : scripts.call(geometry, QStringLiteral("vectorLegend"), { vectors });
        Plot plot;
        plot.colours = colours;
        for (const QJSValue &entry : items(legend))
            plot.legend << qMakePair(text(entry, "text"), QColor(text(entry, "color")));
        plot.kind = Plot::Polar;
        plot.canvas = polarCanvas;
        plot.centre = { grid.property(QStringLiteral("cx")).toNumber(),
            grid.property(QStringLiteral("cy")).toNumber() };
        plot.radius = grid.property(QStringLiteral("r")).toNumber();
        for (const QJSValue &ring : items(grid.property(QStringLiteral("rings"))))
            plot.rings << ring.toNumber();
        const QJSValue rotation = grid.property(QStringLiteral("rotation"));
        for (const QJSValue &p : items(rotation.property(QStringLiteral("points"))))
            plot.rotationArc << point(p);
        for (const QJSValue &p : items(rotation.property(QStringLiteral("head"))))
            plot.rotationHead << point(p);
        for (const QJSValue &label : items(grid.property(QStringLiteral("labels"))))
            plot.texts << PlotText { text(label, "text"), point(label), colours.label, 14, false };

        for (const QJSValue &label : items(grid.property(QStringLiteral("ringLabels"))))
            plot.texts << PlotText { text(label, "text"), point(label), colours.label, 12, false };

        if (fourRun) {
            plot.title = ResearchSummary::tr("Геометрическое построение без измерения фазы");
            for (const QJSValue &c : items(scripts.call(
                     geometry, QStringLiteral("circleShapes"), { circles, grid, outer }))) {
                const QColor color(text(c, "color"));
                plot.circles << PlotCircle { point(c),
                    c.property(QStringLiteral("radius")).toNumber(), color,
                    c.property(QStringLiteral("lineWidth")).toNumber(),
                    c.property(QStringLiteral("marked")).toBool() };
                if (c.property(QStringLiteral("marked")).toBool()) {
                    plot.texts << PlotText { text(c, "label"),
                        { c.property(QStringLiteral("labelX")).toNumber(),
                            c.property(QStringLiteral("labelY")).toNumber() },
                        color, 16, false };
                }
            }
            if (plot.circles.isEmpty())
                continue;
        } else {
            const QString part = page->caption
                ? QCoreApplication::translate("Workflow", page->caption)
                : ResearchSummary::tr("График");
            plot.title
                = ResearchSummary::tr("Амплитуды и векторы (0° сверху): %1").arg(part.toLower());
            for (const QJSValue &end : items(scripts.call(
                     geometry, QStringLiteral("vectorShapes"), { vectors, grid, outer, mirrored })))
                plot.vectorEnds << qMakePair(point(end), QColor(text(end, "color")));
            if (plot.vectorEnds.isEmpty())
                continue;
        }
        plots << plot;
    }

    if (summary.spectrum.isValid()) {
        const QJSValue stored = scripts.toScript(summary.spectrum);
        const QJSValue points
            = scripts.call(geometry, QStringLiteral("spectrumPoints"), { stored });
        if (points.property(QStringLiteral("length")).toInt() > 0) {
            // As the window draws it: the line, its axes with their ticks, the harmonics marked.
            const QJSValue rotation
                = scripts.call(geometry, QStringLiteral("spectrumRotation"), { stored });
            QJSValue series = scripts.toScript(QVariantList { QVariantMap {} });
            QJSValue first = series.property(0);
            first.setProperty(QStringLiteral("name"), QString());
            first.setProperty(QStringLiteral("points"), points);
            first.setProperty(QStringLiteral("df"),
                scripts.call(geometry, QStringLiteral("pointSpacing"), { points }));
            first.setProperty(QStringLiteral("rotation"), rotation);
            const double harmonicsShown
                = scripts.library(geometry).property(QStringLiteral("maxHarmonics")).toNumber();
            const double upper
                = rotation.toNumber() > 0 ? (harmonicsShown + 0.5) * rotation.toNumber() : 0.0;
            const QJSValue shape = scripts.call(geometry, QStringLiteral("spectrumShape"),
                { series, rotation, spectrumCanvas.width(), spectrumCanvas.height(), upper });
            const QJSValue area = shape.property(QStringLiteral("area"));
            const auto at = [&area](const char *x, const char *y) {
                return QPointF(area.property(QLatin1String(x)).toNumber(),
                    area.property(QLatin1String(y)).toNumber());
            };
            Plot plot;
            plot.colours = colours;
            plot.kind = Plot::Spectrum;
            plot.title = ResearchSummary::tr("Спектр вибрации контрольного пуска");
            plot.canvas = spectrumCanvas;
            plot.axis = { at("left", "top"), at("left", "bottom"), at("right", "bottom") };
            const QList<QJSValue> lines = items(shape.property(QStringLiteral("lines")));
            if (!lines.isEmpty()) {
                for (const QJSValue &p : items(lines.first().property(QStringLiteral("points"))))
                    plot.curve << point(p);
            }
            const QJSValue title = shape.property(QStringLiteral("title"));
            plot.texts << PlotText { text(title, "text"), point(title), colours.label, 14, true };
            const QPointF origin = at("left", "bottom");
            for (const QJSValue &tick : items(shape.property(QStringLiteral("xTicks")))) {
                plot.texts << PlotText { text(tick, "text"),
                    { tick.property(QStringLiteral("x")).toNumber() - 8, origin.y() + 16 },
                    colours.label, 12, false };
            }
            for (const QJSValue &tick : items(shape.property(QStringLiteral("yTicks")))) {
                plot.texts << PlotText { text(tick, "text"),
                    { origin.x() - 46, tick.property(QStringLiteral("y")).toNumber() + 4 },
                    colours.label, 12, false };
            }
            for (const QJSValue &mark : items(shape.property(QStringLiteral("marks")))) {
                plot.texts << PlotText { text(mark, "label"),
                    { mark.property(QStringLiteral("x")).toNumber() - 6,
                        mark.property(QStringLiteral("labelY")).toNumber() },
                    colours.harmonic, 12, false };
            }
            plots << plot;
        }
    }
    return plots;
}

PlotObject::PlotObject(QList<Plot> plots, double scale, QObject *parent)
    : QObject(parent)
    , _plots(std::move(plots))
    , _scale(scale)
{
}

QSizeF PlotObject::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    const int index = format.intProperty(indexProperty);
    if (index < 0 || index >= _plots.size())
        return {};
    const Plot &plot = _plots.at(index);
    return QSizeF(plot.canvas.width(), plot.canvas.height() + titleBand) * _scale;
}

void PlotObject::drawObject(
    QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &format)
{
    const int index = format.intProperty(indexProperty);
    if (index < 0 || index >= _plots.size())
        return;
    painter->save();
    painter->translate(rect.topLeft());
    painter->scale(_scale, _scale);
    // The title is drawn with its plot, so a page break never parts them.
    const Plot &plot = _plots.at(index);
    QFont font = painter->font();
    font.setPixelSize(16);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(plot.colours.title);
    painter->drawText(QRectF(0, 0, plot.canvas.width(), titleBand),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, plot.title);
    font.setBold(false);
    painter->setFont(font);
    painter->translate(0, titleBand);
    draw(painter, plot);
    painter->restore();
}

void PlotObject::draw(QPainter *painter, const Plot &plot)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    if (plot.kind == Plot::Polar) {
        painter->setPen(QPen(plot.colours.ring, 1));
        for (double ring : plot.rings)
            painter->drawEllipse(plot.centre, ring, ring);
        painter->setPen(QPen(plot.colours.axis, 1));
        const QPointF c = plot.centre;
        painter->drawLine(QPointF(c.x() - plot.radius, c.y()), QPointF(c.x() + plot.radius, c.y()));
        painter->drawLine(QPointF(c.x(), c.y() - plot.radius), QPointF(c.x(), c.y() + plot.radius));
        painter->setPen(QPen(plot.colours.label, 2));
        painter->drawPolyline(plot.rotationArc.constData(), int(plot.rotationArc.size()));
        painter->drawPolyline(plot.rotationHead.constData(), int(plot.rotationHead.size()));
        for (const PlotCircle &circle : plot.circles) {
            painter->setPen(QPen(circle.color, circle.lineWidth));
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(circle.centre, circle.radius, circle.radius);
            if (circle.marked) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(circle.color);
                painter->drawEllipse(circle.centre, 3.0, 3.0);
            }
        }
        for (const auto &[end, color] : plot.vectorEnds) {
            painter->setPen(QPen(color, 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawLine(c, end);
            painter->setPen(Qt::NoPen);
            painter->setBrush(color);
            painter->drawEllipse(end, 4.0, 4.0);
        }
    } else {
        painter->setPen(QPen(plot.colours.spectrumAxis, 1));
        painter->drawPolyline(plot.axis.constData(), int(plot.axis.size()));
        painter->setPen(QPen(plot.colours.line, 2));
        painter->drawPolyline(plot.curve.constData(), int(plot.curve.size()));
    }
    for (const PlotText &label : plot.texts) {
        QFont font = painter->font();
        font.setPixelSize(label.pixelSize);
        painter->setFont(font);
        painter->setPen(label.color);
        QPointF at = label.at;
        if (label.centred)
            at.rx() -= painter->fontMetrics().horizontalAdvance(label.text) / 2.0;
        painter->drawText(at, label.text);
    }
}

} // namespace velkord::report
