#include "json_data_model.h"

#include <QJsonArray>

json_data_model::json_data_model(unsigned number, QObject *parent)
    : QObject(parent)
    , _section(QString::number(number))
{
}

QJsonValue json_data_model::toJson(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return QJsonValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return QJsonValue(value.toDouble());
    case QMetaType::QString:
        return QJsonValue(value.toString());
    default:
        return QJsonValue::fromVariant(value);
    }
}

QVariant json_data_model::toVariant(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return QVariant(value.toBool());
    case QJsonValue::Double:
        return QVariant(value.toDouble());
    case QJsonValue::String:
        return QVariant(value.toString());
    case QJsonValue::Array: {
        QVariantList list;
        const QJsonArray array = value.toArray();
        list.reserve(array.size());
        for (const QJsonValue &item : array)
            list.append(toVariant(item));
        return list;
    }
    case QJsonValue::Object:
        return toVariantMap(value.toObject());
    default:
        return QVariant();
    }
}

QVariantMap json_data_model::toVariantMap(const QJsonObject &object)
{
    QVariantMap map;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        map.insert(it.key(), toVariant(it.value()));
    return map;
}

static bool sameJson(const QJsonValue &a, const QJsonValue &b)
{
    if (a.isDouble() && b.isDouble())
        return a.toDouble() == b.toDouble();
    return a == b;
}

void json_data_model::set_value(const QString &variable_name, const QVariant &value)
{
    QJsonObject section = _root.value(_section).toObject();
    const QJsonValue stored = toJson(value);
    const auto it = section.constFind(variable_name);
    if (it != section.constEnd() && sameJson(*it, stored))
        return;
    section.insert(variable_name, stored);
    _root.insert(_section, section);
    emit signal_data_changed(variable_name, value);
}

QVariant json_data_model::get_value(const QString &variable_name) const
{
    return toVariant(_root.value(_section).toObject().value(variable_name));
}

double json_data_model::get_double(const QString &variable_name, double fallback) const
{
    const QJsonValue v = _root.value(_section).toObject().value(variable_name);
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool() ? 1.0 : 0.0;
    case QJsonValue::Double:
        return v.toDouble();
    case QJsonValue::String:
        return v.toVariant().toDouble(); // text that is no number gives 0
    default:
        return fallback;
    }
}

QJsonObject json_data_model::get_object() const
{
    return _root.value(_section).toObject();
}

void json_data_model::load_research_data(const QJsonObject &object)
{
    const QJsonObject data = object.value(QStringLiteral("research_data")).toObject();
    for (auto it = data.constBegin(); it != data.constEnd(); ++it)
        set_value(it.key(), it.value().toVariant());
}
