#pragma once

// Shared by the fuzz targets: one application object, a settings store in a temporary folder,
// one real backend, and checks that stop the run with a message the fuzzer records.

#include "BalancerBackend.h"
#include "BalancingSession.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace fuzzsupport {

struct Fixture
{
    Fixture()
    {
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = { name, nullptr };
        app = new QCoreApplication(argc, argv);
        app->setOrganizationName(QStringLiteral("Velkor"));
        app->setApplicationName(QStringLiteral("velkord_balancer"));
        settings = new testsupport::TempSettings;
        backend = new BalancerBackend;
        QObject::connect(backend, &BalancerBackend::error,
            [this](const QString &message) { errors.append(message); });
    }

    // Closes every research and lets the event loop delete them, so each input starts afresh.
    void reset()
    {
        QList<QPointer<BalancingSession>> closed;
        while (!backend->sessionList().isEmpty()) {
            closed.append(backend->sessionList().first());
            FUZZ_CHECK(backend->researches()->close(backend->researches()->at(0)));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<BalancingSession> &session : closed)
            FUZZ_CHECK(session.isNull());
        errors.clear();
    }

    // Kept for the whole process: the fuzzer never returns from its loop, and the replay
    // program exits right after the last input.
    QCoreApplication *app;
    testsupport::TempSettings *settings;
    BalancerBackend *backend;
    QStringList errors;
};

// Clears a research's busy flag when the scope ends, however a target returns; release() clears
// it earlier (the round trip copies the research and expects it idle).
class BusyGuard
{
public:
    explicit BusyGuard(BalancingSession *session) : _session(session) { }
    ~BusyGuard() { release(); }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;
    void release() const
    {
        if (_session)
            _session->setBusy(false);
    }

private:
    QPointer<BalancingSession> _session;
};

inline Fixture &fixture()
{
    static Fixture *f = new Fixture;
    return *f;
}

// Stored and given values are the same for the store when both are numbers of equal value or
// equal JSON values otherwise.
inline bool sameValue(const QJsonValue &a, const QJsonValue &b)
{
    if (a.isDouble() && b.isDouble())
        return a.toDouble() == b.toDouble();
    return a == b;
}

inline QByteArray projectText(const BalancingSession *session)
{
    return QJsonDocument(session->projectObject()).toJson(QJsonDocument::Indented);
}

// Saving a research and opening the text again must give a research of the same mode, title and
// values; a second save of it gives the same text.
inline void checkRoundTrip(const BalancingSession *session)
{
    Fixture &f = fixture();
    const QByteArray saved = projectText(session);
    const QStringList before = f.errors;
    const int index = f.backend->researches()->indexOf(f.backend->researches()->openText(saved));
    FUZZ_CHECK(index >= 0);
    FUZZ_CHECK(f.errors == before);
    const BalancingSession *reopened = f.backend->sessionList().at(index);
    FUZZ_CHECK(reopened->mode() == session->mode());
    FUZZ_CHECK(reopened->title() == session->title());
    FUZZ_CHECK(!reopened->busy());
    const QJsonObject original = session->valuesObject();
    const QJsonObject read = reopened->valuesObject();
    FUZZ_CHECK(read.keys() == original.keys());
    for (auto it = original.constBegin(); it != original.constEnd(); ++it) {
        // A number that is not finite is written as null; everything else comes back as it was.
        const bool notFinite = it.value().isDouble() && !std::isfinite(it.value().toDouble());
        FUZZ_CHECK(notFinite ? read.value(it.key()).isNull()
                             : sameValue(read.value(it.key()), it.value()));
    }
    FUZZ_CHECK(projectText(reopened) == saved);
}

} // namespace fuzzsupport
