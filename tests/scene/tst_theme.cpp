// The scene's colours and spacing come from its theme: no document or script library of the
// scene bundle but Theme.qml and Palette.js writes a colour literal, and no document but
// Theme.qml writes a number for a margin, padding or spacing (0 and multiples of a token are
// fine).
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void colourLiteralsOnlyInTheTheme()
    {
        static const QRegularExpression literal(QStringLiteral(
            R"re("(#[0-9a-fA-F]{3,8}|white|black|red|green|blue|gray|grey|orange|yellow)")re"));
        static const QRegularExpression call(QStringLiteral(R"(Qt\.(rgba|hsla|hsva)\()"));
        QStringList found;
        int files = 0;
        QDirIterator it(QStringLiteral(":/qt/qml/Velkord"),
            { QStringLiteral("*.qml"), QStringLiteral("*.js") }, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            ++files;
            if (path.endsWith(QLatin1String("/Theme.qml"))
                || path.endsWith(QLatin1String("/Palette.js")))
                continue;
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                const QString line = lines.at(i).trimmed();
                if (line.startsWith(QLatin1String("//")))
                    continue;
                if (line.contains(literal) || line.contains(call))
                    found << QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(line);
            }
        }
        QVERIFY2(files > 20, "the scene bundle is not linked");
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    void spacingLiteralsOnlyInTheTheme()
    {
        static const QRegularExpression binding(QStringLiteral(
            R"(^(anchors\.|Layout\.)?(spacing|columnSpacing|rowSpacing|padding|leftPadding|rightPadding|topPadding|bottomPadding|margins|leftMargin|rightMargin|topMargin|bottomMargin)\s*:\s*(.*)$)"));
        // A factor of a token (Theme.spacing * 2) is no literal of its own.
        static const QRegularExpression factor(QStringLiteral(R"(\*\s*[0-9.]+)"));
        static const QRegularExpression number(QStringLiteral(R"((?<![\w.])[1-9][0-9]*(\.[0-9]+)?\b)"));
        QStringList found;
        int files = 0;
        int bindings = 0;
        QDirIterator it(QStringLiteral(":/qt/qml/Velkord"), { QStringLiteral("*.qml") },
            QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            ++files;
            if (path.endsWith(QLatin1String("/Theme.qml")))
                continue;
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                const QString line = lines.at(i).trimmed();
                const QRegularExpressionMatch m = binding.match(line);
                if (!m.hasMatch())
                    continue;
                ++bindings;
                QString value = m.captured(3);
                value = value.left(value.indexOf(QLatin1String("//"))).remove(factor);
                if (value.contains(number))
                    found << QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(line);
            }
        }
        QVERIFY2(files > 20, "the scene bundle is not linked");
        QVERIFY2(bindings > 100, "no margin or spacing read: the pattern has gone stale");
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestTheme)
#include "tst_theme.moc"
