#include "ResearchReport.h"

#include "PlotScripts.h"
#include "ReportPlots.h"
#include "ResearchSummary.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QBuffer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace velkord::report {

namespace {

const QColor textColor(0x20, 0x34, 0x4c);
const QColor mutedColor(0x64, 0x7b, 0x98);
const QColor passColor(0x19, 0x87, 0x54);
const QColor failColor(0xc4, 0x3d, 0x34);
const QColor ruleColor(0xb8, 0xc4, 0xd2);

// The report's one typeface: it carries Cyrillic, and the PDF embeds the subset it uses.
QFont reportFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QTextCharFormat charFormat(double points, bool bold = false, const QColor &color = textColor)
{
    QTextCharFormat format;
    format.setFont(reportFont(points, bold));
    format.setForeground(color);
    return format;
}

void paragraph(QTextCursor &cursor, const QString &text, const QTextCharFormat &format,
    double topMargin = 0.0, Qt::Alignment alignment = Qt::AlignLeft)
{
    QTextBlockFormat block;
    block.setTopMargin(topMargin);
    block.setAlignment(alignment);
    cursor.insertBlock(block, format);
    cursor.insertText(text, format);
}

void heading(QTextCursor &cursor, const QString &text)
{
    QTextBlockFormat block;
    block.setTopMargin(14);
    block.setBottomMargin(4);
    // A heading stays with what follows it.
    block.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    const QTextCharFormat format = charFormat(12, true);
    cursor.insertBlock(block, format);
    cursor.insertText(text, format);
}

QTextTableFormat tableFormat(const QList<double> &percents)
{
    QTextTableFormat format;
    format.setBorder(0.5);
    format.setBorderBrush(ruleColor);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellPadding(3);
    format.setCellSpacing(0);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QList<QTextLength> widths;
    for (double p : percents)
        widths << QTextLength(QTextLength::PercentageLength, p);
    format.setColumnWidthConstraints(widths);
    return format;
}

void cellText(
    QTextTable *table, int row, int column, const QString &text, const QTextCharFormat &format)
{
    QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
    cell.insertText(text, format);
}

void lines(QTextCursor &cursor, const QList<Line> &list)
{
    if (list.isEmpty())
        return;
    QTextTable *table = cursor.insertTable(int(list.size()), 2, tableFormat({ 55, 45 }));
    const QTextCharFormat caption = charFormat(9.5, false, mutedColor);
    const QTextCharFormat value = charFormat(9.5, true);
    for (int i = 0; i < list.size(); ++i) {
        cellText(table, i, 0, list.at(i).caption, caption);
        cellText(table, i, 1, list.at(i).value, value);
    }
    cursor.movePosition(QTextCursor::End);
}

// The runs, one row each, the standard uncertainty under a reading.
void runTable(QTextCursor &cursor, const RunTable &runs)
{
    if (runs.rows.isEmpty())
        return;
    const int columns = int(runs.headers.size());
    QList<double> widths;
    // The causes of a doubtful reading take a wider column of their own.
    const int doubtful = runs.doubtfulColumn;
    const double rest = doubtful >= 0 ? 42.0 / (columns - 3) : 60.0 / (columns - 2);
    for (int c = 0; c < columns; ++c)
        widths << (c == doubtful ? 22.0 : c == 0 ? (doubtful >= 0 ? 18.0 : 20.0)
                : c == 1 ? (doubtful >= 0 ? 18.0 : 20.0) : rest);
    QTextTableFormat format = tableFormat(widths);
    format.setHeaderRowCount(1);
    QTextTable *table = cursor.insertTable(int(runs.rows.size()) + 1, columns, format);
    const double points = columns > 6 ? 7.5 : 8.5;
    for (int c = 0; c < columns; ++c)
        cellText(table, 0, c, runs.headers.at(c), charFormat(points, true));
    for (int r = 0; r < runs.rows.size(); ++r) {
        for (int c = 0; c < columns; ++c) {
            const QString spread = runs.spreads.value(r).value(c);
            cellText(table, r + 1, c,
                runs.rows.at(r).value(c) + (spread.isEmpty() ? QString() : QStringLiteral("\n") + spread),
                charFormat(points));
        }
    }
    cursor.movePosition(QTextCursor::End);
}

} // namespace

ResearchReport::ResearchReport(int mode, const QString &title, const QJsonObject &values,
    const velkord::session::Display &display, const QDateTime &when, const QString &decimalPoint)
    : _program(
        QStringLiteral("Velkor Balancer %1").arg(QCoreApplication::applicationVersion()).trimmed())
    , _when(when)
    , _scripts(std::make_unique<PlotScripts>())
    , _summary(std::make_unique<ResearchSummary>(mode, title, values, display, decimalPoint))
{
    // The plots show masses as finely as the mass unit of the report needs.
    QJSValue units = _scripts->toScript(QVariantMap { { QStringLiteral("mass"), _summary->display.mass } });
    _scripts->call(QStringLiteral("Format"), QStringLiteral("useUnits"), { units });
}

ResearchReport::~ResearchReport() = default;

QString ResearchReport::documentTitle() const
{
    return tr("Отчёт о балансировке: %1").arg(_summary->title);
}

bool ResearchReport::pdf(QByteArray *document, QString *error) const
{
    QBuffer buffer(document);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
            QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
        writer.setTitle(documentTitle());
        writer.setCreator(_program);
        if (!render(&writer, error)) {
            document->clear();
            return false;
        }
    }
    return true;
}

bool ResearchReport::render(QPagedPaintDevice *device, QString *error) const
{
    const QList<Plot> plots = buildPlots(*_summary, *_scripts);
    if (!_scripts->error().isEmpty()) {
        *error = tr("Не удалось построить графики отчёта: %1").arg(_scripts->error());
        return false;
    }
    const int dpi = device->logicalDpiY();
    const QRectF paint = device->pageLayout().paintRectPixels(dpi);
    const double footerHeight = dpi * 0.3;
    QTextDocument document;
    document.documentLayout()->setPaintDevice(device);
    document.setDocumentMargin(0);
    document.setDefaultFont(reportFont(9.5));
    document.setPageSize(QSizeF(paint.width(), paint.height() - footerHeight));
    // The polar plot takes seven tenths of the text width.
    auto *plotObject = new PlotObject(plots, 0.7 * paint.width() / 520.0, &document);
    document.documentLayout()->registerHandler(PlotObject::type, plotObject);
    build(document, *plotObject);

    QPainter painter;
    if (!painter.begin(device)) {
        *error = tr("Не удалось начать вывод отчёта.");
        return false;
    }
    const int pages = document.pageCount();
    const double bodyHeight = document.pageSize().height();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device->newPage();
        painter.save();
        painter.translate(0, -page * bodyHeight);
        document.drawContents(&painter, QRectF(0, page * bodyHeight, paint.width(), bodyHeight));
        painter.restore();
        painter.setFont(reportFont(7.5));
        painter.setPen(mutedColor);
        const QRectF footer(
            0, paint.height() - footerHeight * 0.7, paint.width(), footerHeight * 0.7);
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom,
            QStringLiteral("%1 · %2").arg(_program, _summary->title));
        painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
            tr("Страница %1 из %2").arg(page + 1).arg(pages));
    }
    painter.end();
    return true;
}

void ResearchReport::build(QTextDocument &document, const PlotObject &plots) const
{
    const ResearchSummary &s = *_summary;
    QTextCursor cursor(&document);
    const QTextCharFormat body = charFormat(9.5);
    const QTextCharFormat muted = charFormat(9.5, false, mutedColor);

    cursor.setBlockCharFormat(charFormat(17, true));
    cursor.insertText(tr("Отчёт о балансировке"), charFormat(17, true));
    paragraph(cursor, s.title, charFormat(13, true), 2);
    for (const Section &section : s.sections()) {
        if (section.kind == Section::Head) {
            // The job's identity heads the page: whose machine, where, measured with what, by
            // whom, and when this report was made of it.
            lines(cursor,
                section.lines
                    + QList<Line> { { tr("Дата и время отчёта"),
                                        QLocale(QLocale::Russian)
                                            .toString(_when, QStringLiteral("dd.MM.yyyy HH:mm")) },
                        { tr("Программа"), _program } });
            continue;
        }
        heading(cursor, section.title);
        if (section.kind == Section::Runs)
            runTable(cursor, s.runs);
        else
            lines(cursor, section.lines);
        if (!section.message.isEmpty())
            paragraph(cursor, section.message, muted);
    }
    const Verdict verdict = s.conclusion();
    paragraph(cursor, tr("Заключение: %1").arg(verdict.text),
        charFormat(10.5, true,
            verdict.state == Verdict::Pass ? passColor
                : verdict.state == Verdict::Open ? mutedColor
                                                 : failColor),
        6);

    const QList<Plot> &list = plots.plots();
    for (int i = 0; i < list.size(); ++i) {
        const Plot &plot = list.at(i);
        QTextCharFormat object;
        object.setObjectType(PlotObject::type);
        object.setProperty(PlotObject::indexProperty, i);
        QTextBlockFormat block;
        block.setTopMargin(14);
        cursor.insertBlock(block);
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
        for (const auto &[text, color] : plot.legend)
            paragraph(cursor, text, charFormat(9, false, color));
    }

    if (!s.note.trimmed().isEmpty()) {
        heading(cursor, tr("Примечание"));
        for (const QString &line : s.note.split(QLatin1Char('\n')))
            paragraph(cursor, line, body);
    }

    heading(cursor, tr("Подпись"));
    paragraph(cursor,
        tr("Инженер: ______________________________   Подпись: ________________   "
           "Дата: ______________"),
        body, 18);
}

} // namespace velkord::report
