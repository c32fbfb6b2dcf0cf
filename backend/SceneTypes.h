#pragma once

// The types of the lower layers that the module Velkord shows the scene. Their own libraries
// do not link Qt QML, so they are registered here; the backend's own types carry their
// registration in their declarations (BalancerBackend.h, DisplayUnits.h, RecordingViewer.h).

#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "BalancingTools.h"
#include "WorkflowTable.h"

#include <QObject>
#include <QtQml/qqml.h>

// The singleton Balancer of an engine: the backend the program or a test runner published as
// its context property "balancer" (BalancerBackend::publishTo); it stays that backend's to
// delete. None, which the engine reports as an error, for an engine without one. (A factory
// of its own, since the engine would make a new backend of the class itself.)
struct SceneBalancer
{
    Q_GADGET
    QML_FOREIGN(BalancerBackend)
    QML_NAMED_ELEMENT(Balancer)
    QML_SINGLETON

public:
    static BalancerBackend *create(QQmlEngine *engine, QJSEngine *);
};

// A research, as the elements of Balancer.sessions and the researches the views show.
struct SceneBalancingSession
{
    Q_GADGET
    QML_FOREIGN(BalancingSession)
    QML_NAMED_ELEMENT(BalancingSession)
    QML_UNCREATABLE("Researches are opened by Balancer.createSession and Balancer.loadSession.")
};

// Balancer.tools.
struct SceneBalancingTools
{
    Q_GADGET
    QML_FOREIGN(BalancingTools)
    QML_NAMED_ELEMENT(BalancingTools)
    QML_UNCREATABLE("The weight tools are Balancer.tools.")
};

// The workflow table: one per engine, made by the engine.
struct SceneWorkflowTable
{
    Q_GADGET
    QML_FOREIGN(WorkflowTable)
    QML_NAMED_ELEMENT(WorkflowTable)
    QML_SINGLETON
};
