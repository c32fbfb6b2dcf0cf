// The scene's colours come from its theme: no document or script library of the scene bundle
// but Theme.qml and Palette.js writes a colour literal.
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
        QDirIterator it(QStringLiteral(":/qml"),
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
};

QTEST_GUILESS_MAIN(TestTheme)
#include "tst_theme.moc"
