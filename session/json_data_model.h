#pragma once

#include <QJsonObject>
#include <QObject>
#include <QVariant>

// The value store of one research: a JSON object of named values kept in one section of a
// root object. Numbers always read back as doubles; a key is never removed.
class json_data_model : public QObject
{
    Q_OBJECT
public:
    explicit json_data_model(unsigned number = 0, QObject *parent = nullptr);

    void set_value(const QString &variable_name, const QVariant &value);
    QVariant get_value(const QString &variable_name) const;
    double get_double(const QString &variable_name, double fallback) const;
    QJsonObject get_object() const;
    void load_research_data(const QJsonObject &object);

    // The JSON form a variant is stored as (booleans, numbers and texts directly, the rest by
    // the framework's standard conversion).
    static QJsonValue toJson(const QVariant &value);
    // The variant a stored value reads back as: every number a double, objects as maps and
    // arrays as lists (recursively), null as an invalid variant.
    static QVariant toVariant(const QJsonValue &value);
    static QVariantMap toVariantMap(const QJsonObject &object);

signals:
    void signal_data_changed(const QString &variable_name, const QVariant &value);
    void signal_model_reloaded();

private:
    QJsonObject _root;
    QString _section;
};
