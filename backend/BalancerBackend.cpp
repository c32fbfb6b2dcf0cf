#include "BalancerBackend.h"

#include "BalancingSession.h"
#include "MachineLibrary.h"

#include <QQmlContext>
#include <QQmlEngine>

BalancerBackend::BalancerBackend(QObject *parent)
    : QObject(parent)
{
    _settings = new ProgramSettings(this);
    _units = new DisplayUnits(_settings->store(), this);
    _tools = new BalancingTools(this);
    _researches = new ResearchList(_settings, this);
    _measurement = new Measurement(_settings, _researches, this);
    _measurement->deviceSetup()->setDisplayUnits(_units);
    _reports = new Reports(_units, this);
    _library = new MachineLibrary(_researches, _settings);
    _library->setParent(this);

    // A change of language: the names the program gave researches follow it, then the units'.
    connect(_settings, &ProgramSettings::languageAboutToChange, _researches,
        &ResearchList::rememberGivenTitles);
    connect(_settings, &ProgramSettings::languageChanged, _researches, &ResearchList::retitle);
    connect(_settings, &ProgramSettings::languageChanged, _units, &DisplayUnits::retranslate);
    connect(_researches, &ResearchList::added, _measurement, &Measurement::watch);
    connect(_researches, &ResearchList::saved, _library, &MachineLibrary::indexResearch);

    for (QObject *part : std::initializer_list<QObject *> {
             _settings, _units, _tools, _researches, _measurement, _reports, _library })
        connect(part, SIGNAL(error(QString)), this, SIGNAL(error(QString)));

    connect(_researches, &ResearchList::countChanged, this, &BalancerBackend::sessionsChanged);
    connect(_measurement, &Measurement::deviceChanged, this, &BalancerBackend::deviceChanged);
    connect(_measurement, &Measurement::replayChanged, this, &BalancerBackend::replayChanged);
    connect(_measurement, &Measurement::devicesScanned, this, &BalancerBackend::devicesScanned);
    connect(_measurement, &Measurement::progressChanged, this,
        &BalancerBackend::measurementProgressChanged);
    connect(_measurement, &Measurement::refusedRunChanged, this,
        &BalancerBackend::refusedRunChanged);
    connect(_measurement, &Measurement::connectionNoticeChanged, this,
        &BalancerBackend::connectionNoticeChanged);
    connect(_settings, &ProgramSettings::languageChanged, this, &BalancerBackend::languageChanged);
}

// The measurement goes first: its controller stops a running script and releases the device
// while the researches and the settings store are still alive.
BalancerBackend::~BalancerBackend()
{
    delete _measurement;
}

void BalancerBackend::publishTo(QQmlEngine *engine)
{
    engine->rootContext()->setContextProperty(QStringLiteral("balancer"), this);
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    connect(_settings, &ProgramSettings::languageChanged, engine, &QQmlEngine::retranslate);
}

// ---- compatibility ----

QVariantList BalancerBackend::sessions() const
{
    QVariantList list;
    list.reserve(sessionList().size());
    for (BalancingSession *s : sessionList())
        list.append(QVariant::fromValue(s));
    return list;
}

int BalancerBackend::createSession(int mode)
{
    return _researches->indexOf(_researches->create(mode));
}

bool BalancerBackend::closeSession(int index)
{
    return _researches->close(_researches->at(index));
}

bool BalancerBackend::saveSession(int index, const QUrl &url)
{
    return _researches->save(_researches->at(index), url);
}

int BalancerBackend::loadSession(const QUrl &url)
{
    return _researches->indexOf(_researches->open(url));
}

int BalancerBackend::loadSessionText(const QByteArray &text)
{
    return _researches->indexOf(_researches->openText(text));
}

int BalancerBackend::indexOfFile(const QUrl &url) const
{
    return _researches->indexOf(_researches->openedFrom(url));
}

bool BalancerBackend::measureFromRecording(QObject *session, int operation)
{
    return _measurement->measureFromRecording(qobject_cast<BalancingSession *>(session), operation);
}

QString BalancerBackend::recordingFile(QObject *session, int operation) const
{
    return _measurement->recordingFile(qobject_cast<BalancingSession *>(session), operation);
}

bool BalancerBackend::saveReport(int index, const QUrl &url)
{
    return _reports->save(_researches->at(index), url);
}

bool BalancerBackend::saveReport(
    int index, const QUrl &url, const velkord::session::Display &display)
{
    return _reports->save(_researches->at(index), url, display);
}

bool BalancerBackend::printReport(int index)
{
    return _reports->print(_researches->at(index));
}

bool BalancerBackend::exportRuns(int index, const QUrl &url)
{
    return _reports->exportRuns(_researches->at(index), url);
}
