#include "CoefficientGates.h"

#include "TrimCalculation.h"
#include "ValueCatalogue.h"
#include "ValueStore.h"

#include <QCoreApplication>
#include <cmath>

namespace velkord::library {

namespace {

QString pointName(int index)
{
    return index == 0 ? QStringLiteral("А") : index == 1 ? QStringLiteral("B")
                                                         : QString::number(index + 1);
}

QString rotationName(Rotation r)
{
    return r == Rotation::Clockwise ? QCoreApplication::translate("Library", "по часовой стрелке") : QCoreApplication::translate("Library", "против часовой стрелки");
}

// Radii differ when by more than half a percent (a weight's screw hole, not another circle).
bool sameRadius(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return std::isfinite(a) == std::isfinite(b);
    return std::fabs(a - b) <= 0.005 * std::max(std::fabs(a), std::fabs(b));
}

} // namespace

double speedTolerance(const OperatingCondition &condition)
{
    if (std::isfinite(condition.speedTolerance) && condition.speedTolerance >= 0.0)
        return condition.speedTolerance;
    return std::isfinite(condition.speed) ? 0.02 * condition.speed : kUnknown;
}

CoefficientOffer offerCoefficients(const QVector<Coefficient> &stored,
    const OperatingCondition &condition, const ResearchSetup &setup)
{
    CoefficientOffer offer;
    QStringList &why = offer.mismatches;
    const auto note = [&why](const QString &s) {
        if (!why.contains(s))
            why << s;
    };
    const int n = setup.planes;
    const double tolerance = speedTolerance(condition);
    bool speedNamed = false;
    if (std::isfinite(condition.speed) && std::isfinite(setup.speed) && std::isfinite(tolerance)
        && std::fabs(setup.speed - condition.speed) > tolerance) {
        note(QCoreApplication::translate("Library", "скорость %1 об/мин вне режима «%2»: %3 ± %4 об/мин")
                 .arg(setup.speed)
                 .arg(condition.name)
                 .arg(condition.speed)
                 .arg(tolerance));
        speedNamed = true;
    }
    for (int p = 0; p < n; ++p) {
        for (int j = 0; j < n; ++j) {
            const Coefficient *found = nullptr;
            for (const Coefficient &c : stored) {
                if (c.conditionId == condition.id && c.point == p && c.plane == j)
                    found = &c;
            }
            if (!found) {
                note(QCoreApplication::translate("Library", "нет сохранённого коэффициента: точка %1, плоскость %2")
                         .arg(pointName(p))
                         .arg(j + 1));
                continue;
            }
            const Coefficient &c = *found;
            offer.coefficients.push_back(c);
            if (!c.valid) {
                note(QCoreApplication::translate("Library", "коэффициенты помечены недействительными: %1")
                         .arg(c.invalidReason.isEmpty() ? QCoreApplication::translate("Library", "причина не указана")
                                                        : c.invalidReason));
            }
            if (!speedNamed && std::isfinite(c.speed) && std::isfinite(setup.speed) && std::isfinite(tolerance)
                && std::fabs(c.speed - setup.speed) > tolerance) {
                note(QCoreApplication::translate("Library", "коэффициенты измерены при %1 об/мин, сейчас %2 об/мин (допуск ± %3)")
                         .arg(c.speed)
                         .arg(setup.speed)
                         .arg(tolerance));
            }
            if (!c.units.isEmpty() && !setup.units.isEmpty() && c.units != setup.units)
                note(QCoreApplication::translate("Library", "единицы вибрации %1, коэффициенты в %2").arg(setup.units, c.units));
            const MeasurementPoint *point = nullptr;
            for (const MeasurementPoint &m : setup.machinePoints)
                point = m.index == p ? &m : point;
            if (point) {
                if (!c.direction.isEmpty() && point->direction != c.direction) {
                    note(QCoreApplication::translate("Library", "точка %1: направление %2, коэффициенты измерены в направлении %3")
                             .arg(pointName(p), point->direction, c.direction));
                }
                if (!c.sensorType.isEmpty() && point->sensorType != c.sensorType) {
                    note(QCoreApplication::translate("Library", "точка %1: датчик %2, коэффициенты измерены датчиком %3")
                             .arg(pointName(p), point->sensorType, c.sensorType));
                }
            }
            const Plane *plane = nullptr;
            for (const Plane &m : setup.machinePlanes)
                plane = m.index == j ? &m : plane;
            if (plane) {
                if (!sameRadius(plane->radius, c.radius)) {
                    note(QCoreApplication::translate("Library", "плоскость %1: радиус %2 мм, коэффициенты для радиуса %3 мм")
                             .arg(j + 1)
                             .arg(plane->radius)
                             .arg(c.radius));
                }
                if (plane->rotation != c.rotation) {
                    note(QCoreApplication::translate("Library", "вращение %1, коэффициенты измерены при вращении %2")
                             .arg(rotationName(plane->rotation), rotationName(c.rotation)));
                }
            }
        }
    }
    if (!why.isEmpty())
        offer.coefficients.clear();
    return offer;
}

void writeCoefficients(int mode, const CoefficientOffer &offer, session::ValueStore &values)
{
    const auto keys = session::coefficientKeys(mode);
    if (!offer.usable() || offer.coefficients.size() != keys.size())
        return;
    const session::ValueStore::Batch once(values);
    for (int i = 0; i < keys.size(); ++i) {
        const Coefficient &c = offer.coefficients[i];
        const double len = std::hypot(c.re, c.im);
        double phase = std::atan2(c.im, c.re) * 180.0 / 3.141592653589793;
        if (phase < 0.0)
            phase += 360.0;
        values.set_value(keys[i].first, len);
        values.set_value(keys[i].second, phase);
        const session::CoefficientEstimate e { c.re, c.im, c.covRe, c.covReIm, c.covIm };
        if (e.hasCovariance() && len > 0.0) {
            const double cs = c.re / len, sn = c.im / len;
            const double radial = cs * cs * c.covRe + 2 * cs * sn * c.covReIm + sn * sn * c.covIm;
            const double across = sn * sn * c.covRe - 2 * cs * sn * c.covReIm + cs * cs * c.covIm;
            values.set_value(session::spreadKey(keys[i].first), std::sqrt(std::max(0.0, radial)));
            values.set_value(session::spreadKey(keys[i].second),
                std::min(180.0, std::sqrt(std::max(0.0, across)) / len * 180.0 / 3.141592653589793));
        } else {
            values.set_value(session::spreadKey(keys[i].first), QVariant());
            values.set_value(session::spreadKey(keys[i].second), QVariant());
        }
    }
    values.set_value(QStringLiteral("flag_input_dci_values"), true);
    values.set_value(QStringLiteral("flag_trim_balancing"), true);
}

} // namespace velkord::library
