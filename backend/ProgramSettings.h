#pragma once

#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QVariant>

class QTranslator;

// The program's settings store and the interface language: the singleton Settings of the module
// Velkord (scene/SceneTypes.h). Every other part reads and writes the same store through
// store(); the values the operator sets go through setValue, which refuses a value no reader
// could use.
// In the global namespace on purpose, as every type QML registers (see BalancerBackend.h).
class ProgramSettings : public QObject
{
    Q_OBJECT
    // The interface language, "ru" or "en": the setting "language", or "--lang" for one run.
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(QStringList languages READ languages CONSTANT)

public:
    explicit ProgramSettings(QObject *parent = nullptr);
    ~ProgramSettings() override;

    QSettings *store() const { return &_settings; }
    QString language() const { return _language; }
    // The languages offered, by code.
    static QStringList languages() { return { QStringLiteral("ru"), QStringLiteral("en") }; }
    // The language of this run only ("--lang"), not stored; false for a language not offered.
    bool setLanguageForRun(const QString &language);

signals:
    void error(const QString &message);
    // Around a change of the interface language: before it, the texts in the old language are
    // still those tr() gives (the research list reads the names it gave in them).
    void languageAboutToChange();
    void languageChanged();
    // A value was stored through setValue.
    void valueChanged(const QString &key);

public:
    Q_INVOKABLE QVariant value(const QString &key, const QVariant &fallback = QVariant()) const;
    // False (with the message) for a channel port, sensitivity, speed limit or language that is
    // no valid value; nothing is stored then.
    Q_INVOKABLE bool setValue(const QString &key, const QVariant &value);
    // The bounds {min, max} a number setting is stored within (empty for a key without bounds).
    Q_INVOKABLE QVariantMap bounds(const QString &key) const;

private:
    void writeDefaults();
    void applyLanguage(const QString &language);

    mutable QSettings _settings;
    QTranslator *_translator = nullptr;
    QString _language = QStringLiteral("ru");
};
