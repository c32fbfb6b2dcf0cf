#pragma once

#include "Units.h"

#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QVariant>

// The units and the angle convention the window shows values in (the singleton Units), kept in
// the settings store. Researches keep mm/s RMS, g, kg, mm and angles against the direction of
// rotation whatever is chosen here, so their project files do not depend on it.
// In the global namespace on purpose: QML registers this type (module Velkord) and the scene and
// moc name it unqualified in properties, invokables and metatypes; Qt 6.4's registration of
// namespaced QObject types is not a mechanical change, so it stays out of velkord::backend.
class DisplayUnits : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString vibration READ vibration WRITE setVibration NOTIFY changed)
    Q_PROPERTY(QString mass READ mass WRITE setMass NOTIFY changed)
    Q_PROPERTY(QString length READ length WRITE setLength NOTIFY changed)
    Q_PROPERTY(bool withRotation READ withRotation WRITE setWithRotation NOTIFY changed)
    // Grows on every change, for bindings that convert through the invokables.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(QStringList vibrationUnits READ vibrationUnits CONSTANT)
    Q_PROPERTY(QStringList massUnits READ massUnits CONSTANT)
    Q_PROPERTY(QStringList lengthUnits READ lengthUnits CONSTANT)

public:
    explicit DisplayUnits(QSettings *settings, QObject *parent = nullptr);

    QString vibration() const { return _display.vibration; }
    QString mass() const { return _display.mass; }
    QString length() const { return _display.length; }
    bool withRotation() const { return _display.withRotation; }
    int revision() const { return _revision; }
    QStringList vibrationUnits() const { return velkord::session::vibrationUnits(); }
    QStringList massUnits() const { return velkord::session::massUnits(); }
    QStringList lengthUnits() const { return velkord::session::lengthUnits(); }
    void setVibration(const QString &unit);
    void setMass(const QString &unit);
    void setLength(const QString &unit);
    void setWithRotation(bool withRotation);

    const velkord::session::Display &display() const { return _display; }
    // The unit names are read again: the interface language changed.
    void retranslate() { _changed(); }

signals:
    void changed();
    void error(const QString &message);

public:
    // Russian name of a unit, and the one a research value is shown in (empty for none).
    Q_INVOKABLE QString unitText(const QString &unit) const;
    Q_INVOKABLE QString unitOf(const QString &key) const;
    // The unit of a line of the job report (a stored unit by its short name: "мм/с", "г·мм").
    Q_INVOKABLE QString reportUnitOf(const QString &key) const;
    Q_INVOKABLE QString caption(const QString &caption, const QString &key) const;
    // A stored value as shown, and a shown one as stored; undefined when it cannot be
    // converted (a vibration unit that needs the speed of a research without one).
    Q_INVOKABLE QVariant toDisplay(
        const QString &key, const QVariant &value, const QVariantMap &values) const;
    Q_INVOKABLE QVariant fromDisplay(
        const QString &key, const QVariant &value, const QVariantMap &values) const;
    Q_INVOKABLE QVariantMap displayValues(const QVariantMap &values) const;
    // A weight angle as shown.
    Q_INVOKABLE double shownAngle(double storedAngle) const;

private:
    bool _set(QString &field, const QString &unit, const QStringList &known, const char *key);
    void _changed();

    QSettings *_settings;
    velkord::session::Display _display;
    int _revision = 0;
};
