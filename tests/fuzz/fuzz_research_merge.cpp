// Fuzz target: result objects merged into a research. The first byte picks the method and
// whether the research is busy; the rest is the JSON text of the result object (an array is
// taken as the result's "research_data"). Then the values, the project document and a save and
// open round trip.
#include "ValueRules.h"
#include "fuzz_support.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    fuzzsupport::Fixture &f = fuzzsupport::fixture();
    f.reset();
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    QJsonObject result;
    if (document.isObject())
        result = document.object();
    else if (document.isArray())
        result.insert(QStringLiteral("research_data"), document.array());
    else
        return 0;

    const int index = f.backend->researches()->indexOf(f.backend->researches()->create(data[0] % 3));
    FUZZ_CHECK(index == 0);
    BalancingSession *session = f.backend->sessionList().at(index);
    // Merging does not look at the busy flag. The guard clears it on every way out of this
    // input: a busy research is not closed, so one left busy would fail the next input's reset.
    session->setBusy(data[0] & 0x80);
    const fuzzsupport::BusyGuard busy(session);
    const QJsonObject before = session->valuesObject();

    QSignalSpy changed(session, &BalancingSession::valuesChanged);
    const QJsonValue member = result.value(QStringLiteral("research_data"));
    // Values nested deeper than a project file can hold are refused whole.
    const bool tooDeep = velkord::session::nestingDepth(member) > velkord::session::kMaxNesting + 1;
    FUZZ_CHECK(session->mergeResearchData(result) == !tooDeep);
    const QJsonObject after = session->valuesObject();
    if (tooDeep) {
        FUZZ_CHECK(after == before && changed.isEmpty());
        return 0;
    }

    // Every member of "research_data" is stored; nothing else changes; no key disappears; one
    // signal when any value changed, none otherwise.
    // An uncertainty that no calculation could rely on is left out, as opening a file does.
    QJsonObject merged = member.isObject() ? member.toObject() : QJsonObject();
    for (auto it = merged.begin(); it != merged.end();) {
        if (velkord::session::isUncertaintyKey(it.key())
            && !velkord::session::valueProblem(it.key(), it.value()).isEmpty())
            it = merged.erase(it);
        else
            ++it;
    }
    int changedKeys = 0;
    for (auto it = merged.constBegin(); it != merged.constEnd(); ++it) {
        FUZZ_CHECK(fuzzsupport::sameValue(after.value(it.key()), it.value()));
        if (!before.contains(it.key())
            || !fuzzsupport::sameValue(before.value(it.key()), it.value()))
            ++changedKeys;
    }
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        FUZZ_CHECK(after.contains(it.key()));
        if (!merged.contains(it.key()))
            FUZZ_CHECK(after.value(it.key()) == it.value());
    }
    FUZZ_CHECK(changed.count() == (changedKeys > 0 ? 1 : 0));
    FUZZ_CHECK(f.errors.isEmpty());

    // The same result once more changes nothing.
    changed.clear();
    session->mergeResearchData(result);
    FUZZ_CHECK(changed.isEmpty());
    FUZZ_CHECK(session->valuesObject() == after);

    FUZZ_CHECK(session->values().size() == after.size());
    busy.release();
    fuzzsupport::checkRoundTrip(session);
    return 0;
}
