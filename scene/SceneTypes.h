#pragma once

// The types the module Velkord shows the scene that are registered apart from their
// declarations: the backend's parts as singletons (each needs a factory of its own: the part of
// the backend the engine was given), the backend itself as the singleton Balancer for old
// documents, and the lower layers' types (among them the singletons WorkflowTable and
// ValueCatalogue), whose libraries do not link Qt QML. The backend's other types carry their
// registration in their declarations (DeviceSetup.h, RecordingViewer.h).

#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "BalancingTools.h"
#include "LiveInput.h"
#include "MachineLibrary.h"
#include "ReportSummaryModel.h"
#include "ValueCatalogue.h"
#include "WorkflowTable.h"

#include <QObject>
#include <QtQml/qqml.h>

// These registration types and the types they register stay in the global namespace: QML
// and moc name them unqualified (see the note at each registered class).

// The singleton Balancer of an engine: the backend the program or a test runner published as
// its context property "balancer" (BalancerBackend::publishTo); it stays that backend's to
// delete. None, which the engine reports as an error, for an engine without one. (A factory
// of its own, since the engine would make a new backend of the class itself.) The scene uses
// the parts below; Balancer is the compatibility object of documents written for "balancer".
struct SceneBalancer
{
    Q_GADGET
    QML_FOREIGN(BalancerBackend)
    QML_NAMED_ELEMENT(Balancer)
    QML_SINGLETON

public:
    static BalancerBackend *create(QQmlEngine *engine, QJSEngine *);
};

// The open researches (a list model, role "session"): Researches.create(mode), .open(url),
// .save(session, url), .close(session), .at(index), .count.
struct SceneResearches
{
    Q_GADGET
    QML_FOREIGN(ResearchList)
    QML_NAMED_ELEMENT(Researches)
    QML_SINGLETON

public:
    static ResearchList *create(QQmlEngine *engine, QJSEngine *);
};

// The device, runs, recordings and replays, refused runs.
struct SceneMeasurement
{
    Q_GADGET
    QML_FOREIGN(Measurement)
    QML_NAMED_ELEMENT(Measurement)
    QML_SINGLETON

public:
    static Measurement *create(QQmlEngine *engine, QJSEngine *);
};

// The job report: Reports.save(session, url), .print(session), .exportRuns(session, url).
struct SceneReports
{
    Q_GADGET
    QML_FOREIGN(Reports)
    QML_NAMED_ELEMENT(Reports)
    QML_SINGLETON

public:
    static Reports *create(QQmlEngine *engine, QJSEngine *);
};

// The settings store and the interface language: Settings.value(key, fallback),
// .setValue(key, value), .bounds(key), .language.
struct SceneSettings
{
    Q_GADGET
    QML_FOREIGN(ProgramSettings)
    QML_NAMED_ELEMENT(Settings)
    QML_SINGLETON

public:
    static ProgramSettings *create(QQmlEngine *engine, QJSEngine *);
};

// The units and angle convention the window shows values in.
struct SceneUnits
{
    Q_GADGET
    QML_FOREIGN(DisplayUnits)
    QML_NAMED_ELEMENT(Units)
    QML_SINGLETON

public:
    static DisplayUnits *create(QQmlEngine *engine, QJSEngine *);
};

// A research, as the rows of Researches and the researches the views show.
struct SceneBalancingSession
{
    Q_GADGET
    QML_FOREIGN(BalancingSession)
    QML_NAMED_ELEMENT(BalancingSession)
    QML_UNCREATABLE("Researches are made by Researches.create and Researches.open.")
};

// The weight tools, unit conversion and verdicts.
struct SceneTools
{
    Q_GADGET
    QML_FOREIGN(BalancingTools)
    QML_NAMED_ELEMENT(Tools)
    QML_SINGLETON

public:
    static BalancingTools *create(QQmlEngine *engine, QJSEngine *);
};

// The workflow table: one per engine, made by the engine.
struct SceneWorkflowTable
{
    Q_GADGET
    QML_FOREIGN(WorkflowTable)
    QML_NAMED_ELEMENT(WorkflowTable)
    QML_SINGLETON
};

// The value catalogue: what each research key holds (one per engine, made by the engine).
struct SceneValueCatalogue
{
    Q_GADGET
    QML_FOREIGN(ValueCatalogue)
    QML_NAMED_ELEMENT(ValueCatalogue)
    QML_SINGLETON
};

// Measurement.liveInput: the connected device's inputs as they come in.
struct SceneLiveInput
{
    Q_GADGET
    QML_FOREIGN(velkord::device::LiveInput)
    QML_NAMED_ELEMENT(LiveInput)
    QML_UNCREATABLE("The live input view is Measurement.liveInput.")
};

// The measuring device's state, compared by name: DeviceState.Disconnected, .Ready, .Working.
namespace SceneDeviceState {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(velkord::device)
QML_NAMED_ELEMENT(DeviceState)
} // namespace SceneDeviceState

// The machine library: the backend's (library() in C++), as the singleton Library.
struct SceneLibrary
{
    Q_GADGET
    QML_FOREIGN(MachineLibrary)
    QML_NAMED_ELEMENT(Library)
    QML_SINGLETON

public:
    static MachineLibrary *create(QQmlEngine *engine, QJSEngine *);
};

// The report page's summary, made by the page for its research (the PDF's sections).
struct SceneReportSummaryModel
{
    Q_GADGET
    QML_FOREIGN(ReportSummaryModel)
    QML_NAMED_ELEMENT(ReportSummaryModel)
};
