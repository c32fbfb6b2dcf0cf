// Fuzz target: the bytes of a project file through the backend's opening checks, then the opened
// research's values, its project document and a save and open round trip.
#include "ValueRules.h"
#include "fuzz_support.h"

#include <QJsonParseError>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::Fixture &f = fuzzsupport::fixture();
    f.reset();
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));

    const int index = f.backend->researches()->indexOf(f.backend->researches()->openText(text));
    if (index < 0) {
        FUZZ_CHECK(f.backend->sessionList().isEmpty());
        // Values nested deeper than a research may hold are named as the reason of a document
        // that is otherwise a project (it parses, names a type, holds an object of values).
        QJsonParseError error;
        const QJsonObject project = QJsonDocument::fromJson(text, &error).object();
        const QJsonValue values = project.value(QStringLiteral("research_data"));
        const bool wellFormed = error.error == QJsonParseError::NoError && values.isObject()
            && BalancingSession::typeNames().contains(
                project.value(QStringLiteral("project_type")).toString());
        FUZZ_CHECK(f.errors
            == QStringList { wellFormed
                        && velkord::session::nestingDepth(values)
                            > velkord::session::kMaxNesting + 1
                    ? QStringLiteral("Неверный формат проекта: значения вложены глубже 32 уровней.")
                    : QStringLiteral("Неверный формат проекта.") });
        return 0;
    }
    FUZZ_CHECK(index == 0);

    // Only a well-formed document naming one of the three types with an object of values opens.
    QJsonParseError parseError;
    const QJsonObject project = QJsonDocument::fromJson(text, &parseError).object();
    FUZZ_CHECK(parseError.error == QJsonParseError::NoError);
    FUZZ_CHECK(project.value(QStringLiteral("research_data")).isObject());
    const BalancingSession *session = f.backend->sessionList().at(index);
    FUZZ_CHECK(BalancingSession::typeNames().value(session->mode())
        == project.value(QStringLiteral("project_type")).toString());
    const QJsonValue name = project.value(QStringLiteral("project_name"));
    FUZZ_CHECK(session->title() == (name.isString() ? name.toString() : QStringLiteral("Проект")));

    // Every member of the file's values is stored as it was written, but for uncertainties no
    // calculation could rely on: those are left out (unknown), named in one message.
    const QJsonObject fileValues = project.value(QStringLiteral("research_data")).toObject();
    const QJsonObject stored = session->valuesObject();
    QStringList dropped;
    for (auto it = fileValues.constBegin(); it != fileValues.constEnd(); ++it) {
        if (velkord::session::isUncertaintyKey(it.key())
            && !velkord::session::valueProblem(it.key(), it.value()).isEmpty()) {
            dropped << it.key();
            FUZZ_CHECK(!stored.contains(it.key()));
            continue;
        }
        FUZZ_CHECK(fuzzsupport::sameValue(stored.value(it.key()), it.value()));
    }
    if (dropped.isEmpty()) {
        FUZZ_CHECK(f.errors.isEmpty());
    } else {
        FUZZ_CHECK(f.errors.size() == 1 && f.errors.first().startsWith(QStringLiteral("Неопределённости ")));
        for (const QString &key : dropped)
            FUZZ_CHECK(f.errors.first().contains(key));
    }

    FUZZ_CHECK(session->values().size() == stored.size());
    fuzzsupport::checkRoundTrip(session);
    return 0;
}
