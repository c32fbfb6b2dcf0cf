#pragma once

// A recording opened for viewing: its channels as time traces (the smallest and largest value
// per plotted column), the tachometer marks and the amplitude spectrum of each channel.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVector>
#include <QtQml/qqmlregistration.h>

// In the global namespace on purpose: QML registers this type (module Velkord) and the scene and
// moc name it unqualified in properties, invokables and metatypes; Qt 6.4's registration of
// namespaced QObject types is not a mechanical change, so it stays out of velkord::backend.
class RecordingViewer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The recording viewer is Measurement.recordingViewer.")
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString file READ file NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString startTime READ startTime NOTIFY changed)
    Q_PROPERTY(QString driver READ driver NOTIFY changed)
    Q_PROPERTY(double sampleRate READ sampleRate NOTIFY changed)
    Q_PROPERTY(double duration READ duration NOTIFY changed)
    Q_PROPERTY(QStringList channels READ channels NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    explicit RecordingViewer(QObject *parent = nullptr);

signals:
    void changed();

public:
    // Opens a recording; on failure keeps nothing and sets message.
    Q_INVOKABLE bool open(const QUrl &url);
    Q_INVOKABLE void close();
    // Per column between from and to (seconds): { min, max } of the channel's samples.
    Q_INVOKABLE QVariantList trace(int channel, double from, double to, int columns) const;
    // The smallest and largest value of the channel over the whole recording.
    Q_INVOKABLE QVariantList range(int channel) const;
    // Times (s) of the tachometer marks between from and to: the centres of its pulses.
    Q_INVOKABLE QVariantList marks(double from, double to) const;
    // Amplitude spectrum (RMS, Hann window, 0.5 Hz lines where the recording is long enough)
    // up to 1000 Hz: [{ frequency, amplitude }].
    Q_INVOKABLE QVariantList spectrum(int channel) const;

    bool loaded() const { return !_samples.isEmpty(); }
    QString file() const { return _file; }
    QString label() const { return _label; }
    QString startTime() const { return _startTime; }
    QString driver() const { return _driver; }
    double sampleRate() const { return _rate; }
    double duration() const;
    QStringList channels() const { return _captions; }
    QString message() const { return _message; }

private:
    void _findMarks(int tacho, double level);

    QString _file, _label, _startTime, _driver, _message;
    double _rate = 0.0;
    QStringList _captions;
    QVector<QVector<float>> _samples;
    QVector<double> _marks; // seconds
};
