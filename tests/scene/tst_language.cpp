// The English interface: every text of the sources has a finished English translation in the
// .ts file, and the window switched to English (at run time, as the settings dialog does) shows
// no Cyrillic on any page of the three methods or in its dialogs.
#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

struct Message
{
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty when finished
};

QList<Message> readTs(const QString &path)
{
    QList<Message> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&file);
    QString context;
    Message m;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("message"))
            m = Message { context, {}, {}, {} };
        else if (xml.name() == QLatin1String("source"))
            m.source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation")) {
            m.type = xml.attributes().value(QLatin1String("type")).toString();
            m.translation = xml.readElementText();
            out << m;
        }
    }
    return out;
}

const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));

QString lupdate()
{
    for (const QString &name : { QStringLiteral("lupdate6"), QStringLiteral("lupdate") }) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    const QString debian = QStringLiteral("/usr/lib/qt6/bin/lupdate");
    return QFile::exists(debian) ? debian : QString();
}

QString sourceDir()
{
    return qEnvironmentVariable("VELKORD_SOURCE_DIR");
}

} // namespace

class tst_language : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everySourceTextTranslated();
    void translationsKeepPlaceholders();
    void englishWindowShowsNoCyrillic();

private:
    std::unique_ptr<testsupport::TempSettings> _settings;
};

void tst_language::initTestCase()
{
    _settings = std::make_unique<testsupport::TempSettings>();
    QVERIFY2(!sourceDir().isEmpty(), "VELKORD_SOURCE_DIR is not set");
}

// The texts lupdate finds in the sources today, each with a finished translation in the
// committed file: a new text without one fails here, naming it.
void tst_language::everySourceTextTranslated()
{
    const QString tool = lupdate();
    if (tool.isEmpty())
        QSKIP("lupdate (qt6-l10n-tools) is not installed");
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.ts"));
    QProcess run;
    run.setWorkingDirectory(sourceDir());
    run.start(tool,
        { QStringLiteral("-silent"), QStringLiteral("-source-language"), QStringLiteral("ru"),
            QStringLiteral("-target-language"), QStringLiteral("en"), QStringLiteral("-locations"),
            QStringLiteral("none"), QStringLiteral("app"), QStringLiteral("backend"),
            QStringLiteral("device"), QStringLiteral("session"), QStringLiteral("report"),
            QStringLiteral("workflow"), QStringLiteral("scene"), QStringLiteral("acquisition"),
            QStringLiteral("-ts"), fresh });
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 0);

    QHash<QString, Message> committed;
    for (const Message &m :
        readTs(sourceDir() + QStringLiteral("/translations/velkord_balancer_en.ts")))
        committed.insert(m.context + QLatin1Char('\x1f') + m.source, m);
    const QList<Message> found = readTs(fresh);
    QVERIFY(found.size() > 400);
    QStringList missing;
    for (const Message &m : found) {
        const auto it = committed.constFind(m.context + QLatin1Char('\x1f') + m.source);
        if (it == committed.constEnd() || !it->type.isEmpty() || it->translation.isEmpty())
            missing << m.context + QStringLiteral(": ") + m.source;
    }
    QVERIFY2(missing.isEmpty(),
        qPrintable(QStringLiteral("untranslated (run tools/update-translations):\n")
            + missing.join(QLatin1Char('\n'))));
}

// Every translation is English and keeps the source's placeholders and outer blanks.
void tst_language::translationsKeepPlaceholders()
{
    const QList<Message> all
        = readTs(sourceDir() + QStringLiteral("/translations/velkord_balancer_en.ts"));
    QVERIFY(!all.isEmpty());
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    const auto placeholders = [](const QString &text) {
        QStringList list;
        for (auto it = placeholder.globalMatch(text); it.hasNext();)
            list << it.next().captured();
        list.sort();
        return list;
    };
    for (const Message &m : all) {
        QVERIFY2(!cyrillic.match(m.translation).hasMatch(), qPrintable(m.translation));
        QCOMPARE(placeholders(m.translation), placeholders(m.source));
        QCOMPARE(m.translation.startsWith(QLatin1Char(' ')), m.source.startsWith(QLatin1Char(' ')));
        QCOMPARE(m.translation.endsWith(QLatin1Char(' ')), m.source.endsWith(QLatin1Char(' ')));
    }
}

namespace {

// The texts an object shows.
void collectTexts(QObject *object, QStringList *texts)
{
    for (const char *name : { "text", "title", "placeholderText", "displayText" }) {
        const QVariant v = object->property(name);
        if (v.typeId() == QMetaType::QString && !v.toString().isEmpty())
            texts->append(QStringLiteral("%1 %2: %3")
                              .arg(QString::fromLatin1(object->metaObject()->className()),
                                  QString::fromLatin1(name), v.toString()));
    }
}

// Every object under the window: its object tree and its item tree (delegates are items of
// their views without being their objects' children, pop-ups objects of their owners).
void everyObject(QObject *object, QSet<QObject *> *seen)
{
    if (!object || seen->contains(object))
        return;
    seen->insert(object);
    for (QObject *child : object->children())
        everyObject(child, seen);
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems())
            everyObject(child, seen);
    }
    if (auto *window = qobject_cast<QQuickWindow *>(object))
        everyObject(window->contentItem(), seen);
}

QList<QObject *> objectsOf(QObject *root)
{
    QSet<QObject *> seen;
    everyObject(root, &seen);
    return seen.values();
}

QStringList shownTexts(QObject *root)
{
    QStringList texts;
    for (QObject *object : objectsOf(root))
        collectTexts(object, &texts);
    return texts;
}

QStringList withCyrillic(const QStringList &texts)
{
    QStringList out;
    for (const QString &t : texts) {
        if (cyrillic.match(t).hasMatch())
            out << t;
    }
    out.removeDuplicates();
    return out;
}

} // namespace

// The window starts in Russian; the language changes as the settings dialog changes it, and every
// page of every method and every dialog then reads English.
void tst_language::englishWindowShowsNoCyrillic()
{
    BalancerBackend backend;
    QQmlApplicationEngine engine;
    backend.publishTo(&engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Velkord/Main.qml")));
    QCOMPARE(engine.rootObjects().size(), 1);
    QObject *window = engine.rootObjects().first();
    QTRY_VERIFY(!withCyrillic(shownTexts(window)).isEmpty()); // Russian first

    ProgramSettings *settings = backend.settings();
    ResearchList *researches = backend.researches();
    settings->setValue(QStringLiteral("language"), QStringLiteral("en"));
    QCOMPARE(settings->value(QStringLiteral("language")).toString(), QStringLiteral("en"));

    // The researches' titles are their data, named in the language of their creation.
    // A research's page is built when its tab is shown (and only the last ones shown stay
    // built): each is shown in turn and read while shown.
    for (int mode = 0; mode < 3; ++mode)
        QCOMPARE(researches->indexOf(researches->create(mode)), mode);
    QStringList seen;
    int views = 0;
    for (int mode = 0; mode < 3; ++mode) {
        window->setProperty("selected", mode);
        QCoreApplication::processEvents();
        QVariant shown;
        QVERIFY(QMetaObject::invokeMethod(window, "researchView", Q_RETURN_ARG(QVariant, shown),
            Q_ARG(QVariant, QVariant(mode))));
        QObject *view = shown.value<QObject *>();
        QVERIFY2(view, "no page for the tab shown");
        ++views;
        const int pages = view->property("pages").toList().size();
        QVERIFY(pages > 0);
        for (int page = 0; page < pages; ++page) {
            view->setProperty("pageIndex", page);
            QCoreApplication::processEvents();
            seen << shownTexts(window);
        }
    }
    QCOMPARE(views, 3);
    for (const char *dialog : { "settingsDialog", "unitsDialog", "openDialog", "saveDialog",
             "closeDialog", "recordingFileDialog" }) {
        QObject *d = window->property(dialog).value<QObject *>();
        QVERIFY2(d, dialog);
        QMetaObject::invokeMethod(d, "open");
        // Read once it is open: a dialog still opening shows no text, and no text has no Russian.
        QTRY_VERIFY2(d->property("opened").toBool(), dialog);
        seen << shownTexts(window);
        QMetaObject::invokeMethod(d, "close");
        QTRY_VERIFY2(!d->property("visible").toBool(), dialog);
    }
    const QStringList russian = withCyrillic(seen);
    QVERIFY2(russian.isEmpty(), qPrintable(russian.join(QLatin1Char('\n'))));
    // English writes decimals with a point (the settings show the recordings' size, "0.0 MB").
    const QStringList commas = seen.filter(QRegularExpression(QStringLiteral("\\d,\\d")));
    QVERIFY2(commas.isEmpty(), qPrintable(commas.join(QLatin1Char('\n'))));

    // And back: the Russian interface is the source texts.
    settings->setValue(QStringLiteral("language"), QStringLiteral("ru"));
    QVERIFY(!withCyrillic(shownTexts(window)).isEmpty());
    while (researches->count() > 0)
        QVERIFY(researches->close(researches->at(0)));
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velkor"));
    QApplication::setApplicationName(QStringLiteral("velkord_balancer"));
    Q_INIT_RESOURCE(scripts);
    tst_language test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_language.moc"
