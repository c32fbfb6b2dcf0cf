#pragma once

// Counts the QObjects alive in the process by class, through the object hooks that Qt keeps
// for debugging tools: script engines or devices that a run leaves behind show up here.

#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <unordered_set>

// Qt's hook table (exported by QtCore for debugging tools): entry 1 its size, 3 and 4 the
// callbacks on the construction and destruction of every QObject.
extern quintptr Q_DECL_IMPORT qtHookData[];

namespace testsupport {

class LiveObjects
{
public:
    // Starts counting; objects made before the first call are not seen.
    static void install()
    {
        QMutexLocker lock(&mutex());
        if (_installed)
            return;
        Q_ASSERT(qtHookData[1] > 4);
        _previousAdd = reinterpret_cast<Hook>(qtHookData[3]);
        _previousRemove = reinterpret_cast<Hook>(qtHookData[4]);
        qtHookData[3] = reinterpret_cast<quintptr>(&added);
        qtHookData[4] = reinterpret_cast<quintptr>(&removed);
        _installed = true;
    }

    // Objects alive now whose class is or derives from className. Call from the main thread
    // while nothing is being built.
    static int count(const char *className)
    {
        QMutexLocker lock(&mutex());
        int n = 0;
        for (QObject *object : objects())
            if (object->inherits(className))
                ++n;
        return n;
    }

private:
    using Hook = void (*)(QObject *);

    static void added(QObject *object)
    {
        {
            QMutexLocker lock(&mutex());
            objects().insert(object);
        }
        if (_previousAdd)
            _previousAdd(object);
    }
    static void removed(QObject *object)
    {
        {
            QMutexLocker lock(&mutex());
            objects().erase(object);
        }
        if (_previousRemove)
            _previousRemove(object);
    }
    static QMutex &mutex()
    {
        static auto *m = new QMutex; // outlives every object, also those destroyed at exit
        return *m;
    }
    static std::unordered_set<QObject *> &objects()
    {
        static auto *set = new std::unordered_set<QObject *>;
        return *set;
    }

    static inline bool _installed = false;
    static inline Hook _previousAdd = nullptr;
    static inline Hook _previousRemove = nullptr;
};

} // namespace testsupport
