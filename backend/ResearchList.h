#pragma once

#include "RecordingStore.h"

#include <QAbstractListModel>
#include <QList>
#include <QUrl>

class BalancingSession;
class ProgramSettings;

// The open researches in tab order, as a list model (role "session") for the tab bar and the
// research views, and what is done with one: new, opened from and saved to a project file
// (one research as an indented UTF-8 JSON document, saved atomically), closed. The singleton
// Researches of the module Velkord (scene/SceneTypes.h). A research added or closed inserts or
// removes one row, so the views of the others stay as they are.
// In the global namespace on purpose, as every type QML registers (see BalancerBackend.h).
class ResearchList : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Roles { SessionRole = Qt::UserRole + 1 };

    explicit ResearchList(ProgramSettings *settings, QObject *parent = nullptr);
    ~ResearchList() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(_sessions.size()); }
    const QList<BalancingSession *> &list() const { return _sessions; }
    bool contains(const BalancingSession *session) const;
    // open() on the bytes of a file already read: the same checks, message and result, with no
    // file behind it.
    BalancingSession *openText(const QByteArray &text);
    // Where each research's recordings are kept (the measurement writes them, a save copies them).
    velkord::backend::RecordingStore &recordings() { return _recordings; }
    const velkord::backend::RecordingStore &recordings() const { return _recordings; }
    // The names the program gave new researches, in the interface language until now: read
    // before a change of language and given again in the new one after it.
    void rememberGivenTitles();
    void retitle();

signals:
    void countChanged();
    void error(const QString &message);
    // A research joined the list (the measurement listens to its requests).
    void added(BalancingSession *session);
    // A research saved to a project file (the machine library indexes it).
    void saved(BalancingSession *session, const QString &path);

public:
    // The research at a tab, null beyond the list.
    Q_INVOKABLE BalancingSession *at(int index) const;
    // Its tab, -1 for one not in the list.
    Q_INVOKABLE int indexOf(BalancingSession *session) const;
    // A new research of the method (WorkflowTable.Mode), named by its method and the first
    // number no open research of that method uses; null for no method.
    Q_INVOKABLE BalancingSession *create(int mode);
    // False (with the message) for a research that measures.
    Q_INVOKABLE bool close(BalancingSession *session);
    Q_INVOKABLE bool save(BalancingSession *session, const QUrl &url);
    // The research of a project file; one already open is the one given, not a second copy.
    // Null (with the message) when the file is no project.
    Q_INVOKABLE BalancingSession *open(const QUrl &url);
    // The open research kept in this project file, null when none is.
    Q_INVOKABLE BalancingSession *openedFrom(const QUrl &url) const;

private:
    void add(BalancingSession *session);
    QString newTitle(int mode) const;
    // The name the program gives the n-th new research of a method, in the interface language.
    static QString numberedTitle(int mode, int number);

    ProgramSettings *_settings;
    QList<BalancingSession *> _sessions;
    velkord::backend::RecordingStore _recordings;
    QList<QPair<BalancingSession *, int>> _given;
};
