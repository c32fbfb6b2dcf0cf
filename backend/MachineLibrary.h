#pragma once

// The machine library as the scene sees it (the singleton Library of the module Velkord): the
// machines with their jobs, the trend of their vibration and their stored coefficients; a new
// research started from a machine (its start data filled in, and for a one-shot research the
// stored coefficients that pass the validity gates); and every saved research of a machine
// indexed into the library. The research file stays the source of truth: a library that
// cannot be reached says so and the research is saved all the same.

#include "LibraryStore.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

class ProgramSettings;
class ResearchList;
class BalancingSession;

// Global, as BalancerBackend: QML registers it (the singleton Library).
class MachineLibrary : public QObject
{
    Q_OBJECT
    // Whether the library could be opened; when not, `message` says why.
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // What the library holds changed (the views read machines, jobs and coefficients again).
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(QString location READ location NOTIFY changed)

public:
    MachineLibrary(ResearchList *researches, ProgramSettings *settings);
    ~MachineLibrary() override;

signals:
    void changed();
    void error(const QString &message);

public:
    // Opens the library the settings name (again); false with `message` when it cannot.
    Q_INVOKABLE bool open();
    // The machines: [{id, name, type, serial, site, jobs, lastJob}] by name.
    Q_INVOKABLE QVariantList machines();
    // A new machine from {name, type, serial, notes, ratedSpeed, speedTolerance, rotorMass,
    // balanceGrade, planes: [{radius, holes, firstHoleAngle, rotation}], points: [{location,
    // direction, sensorType, sensitivity, units}]}: its id, or -1 with an error.
    Q_INVOKABLE int addMachine(const QVariantMap &machine);
    // A machine with its planes, points and conditions; empty when unknown.
    Q_INVOKABLE QVariantMap machine(int id);
    // Its jobs, oldest first: [{id, date, method, engineer, initial, final, verdict,
    // projectFile, points: [{initial, final}]}].
    Q_INVOKABLE QVariantList jobs(int machineId);
    // Its coefficients: [{point, plane, magnitude, phase, magnitudeU, phaseU, ageDays,
    // measured, observations, sources: [dates], valid, reason}].
    Q_INVOKABLE QVariantList coefficients(int machineId);
    // The vibration per point over the jobs, with the ISO 20816-3 zone boundaries:
    // {points: [{name, series: [{date, initial, final}]}], zones: {ab, bc, cd}, group, foundation}.
    Q_INVOKABLE QVariantMap trend(int machineId, int machineGroup = 2, const QString &foundation = QStringLiteral("rigid"));
    // Whether the stored coefficients may serve a one-shot research now: {usable, mismatches}.
    Q_INVOKABLE QVariantMap coefficientOffer(int machineId, int planes);
    Q_INVOKABLE bool setCoefficientsValid(int machineId, bool valid, const QString &reason);
    // A new research on the machine (mode 1 or 2), its start data filled in; a one-shot one
    // takes the stored coefficients. The research's index, or -1 with an error naming why.
    Q_INVOKABLE int startResearch(int machineId, int mode, bool oneShot);
    // A machine with its history and coefficients to one exchange file; from one, merged
    // without duplicates: a line of what was added and the conflicts named, empty on failure
    // (with an error).
    Q_INVOKABLE bool exportMachine(int machineId, const QUrl &file);
    Q_INVOKABLE QString importMachine(const QUrl &file);
    // Opens a job's research file; its index, or -1.
    Q_INVOKABLE int openJob(int machineId, int jobId);

    // After a research was saved to `path`: its job (and the coefficients its runs measured)
    // into the library, when the research belongs to a machine. A failure is reported, never
    // the save's.
    void indexResearch(BalancingSession *session, const QString &path);

    bool available() const { return _available; }
    QString message() const { return _message; }
    int revision() const { return _revision; }
    QString location() const;

private:
    bool ensureOpen();
    void fail(const velkord::library::Status &status, bool report = true);
    void touch();

    ResearchList *_researches;
    std::unique_ptr<velkord::library::LibraryStore> _store;
    bool _available = false;
    QString _message;
    int _revision = 0;
};
