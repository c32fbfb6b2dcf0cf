#pragma once

// Spectrum tools on a snapshot of a spectrum's lines (velkor.create_spec_tools): the base line
// (the lines themselves, scaled by factor percent), the peaks at or above a level, and harmonic
// rows picked with the harmonic picker. to_json() gives all of it as one object.

#include <QJSValue>
#include <QObject>
#include <vector>

namespace velkor::scr {

class engine;
class harms_object;

class spec_tools_object : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QJSValue harms READ harms CONSTANT)
    Q_PROPERTY(double df READ df CONSTANT)
public:
    struct params
    {
        std::vector<double> data;
        double df = 0.0;
        bool phaseData = false; // lines are values (a phase spectrum), not amplitudes
        double baseFactor = 100.0;
        bool baseVisible = true;
        int baseColor = 0;
        int peaksColor = 0;
        bool peaksVisible = true;
        double peaksLevel = 0.0;
        double tolerance = 0.0;
    };

    spec_tools_object(engine *owner, params p, QObject *parent = nullptr);

    QJSValue harms() const { return _harmsValue; }
    double df() const { return _p.df; }

    Q_INVOKABLE QJSValue to_json() const;

private:
    engine *_owner;
    params _p;
    harms_object *_harms;
    QJSValue _harmsValue;
};

} // namespace velkor::scr
