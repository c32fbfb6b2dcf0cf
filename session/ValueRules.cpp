#include "ValueRules.h"

#include "ValueCatalogue.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace velkord::session {

int nestingDepth(const QJsonValue &value, int limit)
{
    if (!value.isArray() && !value.isObject())
        return 0;
    if (limit < 0)
        return 1;
    int deepest = 0;
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (const QJsonValue &item : array)
            deepest = std::max(deepest, nestingDepth(item, limit - 1));
    } else {
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            deepest = std::max(deepest, nestingDepth(it.value(), limit - 1));
    }
    return deepest + 1;
}

bool isNumericKey(const QString &key)
{
    return describe(key).checked;
}

bool isInputKey(const QString &key)
{
    const ValueInfo info = describe(key);
    return info.checked && info.partnerKind == NoPartner
        && (info.role == Role::Setting || info.role == Role::Input || info.role == Role::Reading);
}

bool isUncertaintyKey(const QString &key)
{
    const ValueInfo info = describe(key);
    return info.partnerKind == Spread && info.checked;
}

bool isAngleKey(const QString &key)
{
    // A phase's uncertainty is a spread in degrees, not a direction: never turned into [0, 360).
    return describe(key).isDirection();
}

QString valueProblem(const QString &key, const QJsonValue &value)
{
    const auto text = [](const char *message) {
        return QCoreApplication::translate("BalancingSession", message);
    };
    if (nestingDepth(value) > kMaxNesting)
        return text(QT_TRANSLATE_NOOP("BalancingSession",
                        "Значение «%1» вложено глубже %2 уровней: проект не сможет его хранить."))
            .arg(key, QString::number(kMaxNesting));
    // A standard uncertainty: unknown (null), or a finite number from 0 up to the cap.
    if (isUncertaintyKey(key)) {
        const double u = value.toDouble(-1.0);
        if (value.isNull() || (value.isDouble() && u >= 0.0 && u <= kMaxMagnitude))
            return QString();
        return text(QT_TRANSLATE_NOOP("BalancingSession",
                        "Неопределённость «%1» должна быть конечным числом от 0 до %2."))
            .arg(key, QString::number(kMaxMagnitude));
    }
    if (value.isArray() || value.isObject() || !isNumericKey(key))
        return QString();
    if (!value.isDouble())
        return text(QT_TRANSLATE_NOOP("BalancingSession", "Значение «%1» должно быть числом."))
            .arg(key);
    const double x = value.toDouble();
    if (!std::isfinite(x) || std::abs(x) > kMaxMagnitude)
        return text(QT_TRANSLATE_NOOP("BalancingSession",
                        "Значение «%1» вне допустимых пределов (по модулю до %2)."))
            .arg(key, QString::number(kMaxMagnitude));
    if (x < 0 && !isAngleKey(key) && !describe(key).signedValue)
        return text(
            QT_TRANSLATE_NOOP("BalancingSession", "Значение «%1» не может быть отрицательным."))
            .arg(key);
    return QString();
}

} // namespace velkord::session
