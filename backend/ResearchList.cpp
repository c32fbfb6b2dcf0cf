// The open researches and their project files.
#include "ResearchList.h"

#include "BalancingSession.h"
#include "OutputFile.h"
#include "ProgramSettings.h"
#include "ValueRules.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStorageInfo>

namespace {

// Far more than any research holds (a research with every spectrum is a few MB); a file larger
// than this is not a project, and reading it whole could exhaust the memory.
constexpr qint64 kMaxProjectBytes = 64 * 1024 * 1024;

QString filePath(const QUrl &url)
{
    const QFileInfo info(url.toLocalFile());
    return info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
}

} // namespace

ResearchList::ResearchList(ProgramSettings *settings, QObject *parent)
    : QAbstractListModel(parent)
    , _settings(settings)
{
}

ResearchList::~ResearchList() = default;

int ResearchList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ResearchList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _sessions.size() || role != SessionRole)
        return {};
    return QVariant::fromValue(_sessions.at(index.row()));
}

QHash<int, QByteArray> ResearchList::roleNames() const
{
    return { { SessionRole, "session" } };
}

bool ResearchList::contains(const BalancingSession *session) const
{
    return session && _sessions.contains(session);
}

BalancingSession *ResearchList::at(int index) const
{
    return index >= 0 && index < _sessions.size() ? _sessions.at(index) : nullptr;
}

int ResearchList::indexOf(BalancingSession *session) const
{
    return session ? int(_sessions.indexOf(session)) : -1;
}

void ResearchList::add(BalancingSession *session)
{
    connect(session, &BalancingSession::error, this, &ResearchList::error);
    // The uncertainty a typed reading is given (the settings may change the 2 % and 2°).
    velkord::session::TypedUncertainty typed;
    typed.amplitudePercent = _settings
                                 ->value(QStringLiteral("typed_uncertainty_percent"),
                                     typed.amplitudePercent)
                                 .toDouble();
    typed.phaseDegrees
        = _settings->value(QStringLiteral("typed_uncertainty_degrees"), typed.phaseDegrees)
              .toDouble();
    session->setTypedUncertainty(typed);
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    _sessions.append(session);
    endInsertRows();
    emit added(session);
    emit countChanged();
}

// A new research is named by its method and the first number no open research of that
// method uses, so that two of them can be told apart.
QString ResearchList::numberedTitle(int mode, int number)
{
    return tr("%1 №%2").arg(BalancingSession::methodNames().value(mode)).arg(number);
}

QString ResearchList::newTitle(int mode) const
{
    for (int number = 1;; ++number) {
        const QString title = numberedTitle(mode, number);
        bool used = false;
        for (const BalancingSession *s : _sessions)
            used = used || s->title() == title;
        if (!used)
            return title;
    }
}

void ResearchList::rememberGivenTitles()
{
    _given.clear();
    for (BalancingSession *s : std::as_const(_sessions)) {
        for (int number = 1; !s->fileUrl().isValid() && number <= _sessions.size(); ++number) {
            if (s->title() == numberedTitle(s->mode(), number)) {
                _given.append({ s, number });
                break;
            }
        }
    }
}

// The names the program gave, never changed nor saved in a file, follow the language.
void ResearchList::retitle()
{
    for (const auto &[session, number] : std::as_const(_given)) {
        if (!_sessions.contains(session))
            continue;
        const bool modified = session->modified();
        session->setTitle(numberedTitle(session->mode(), number));
        if (!modified)
            session->markSaved(QUrl()); // a new name is no change the operator made
    }
    _given.clear();
}

BalancingSession *ResearchList::openedFrom(const QUrl &url) const
{
    if (!url.isLocalFile())
        return nullptr;
    const QString path = filePath(url);
    for (BalancingSession *session : _sessions) {
        if (session->fileUrl().isLocalFile() && filePath(session->fileUrl()) == path)
            return session;
    }
    return nullptr;
}

BalancingSession *ResearchList::create(int mode)
{
    if (mode < 0 || mode > 3)
        return nullptr;
    auto *session = new BalancingSession(mode, this);
    session->setTitle(newTitle(mode));
    session->markSaved(QUrl());
    add(session);
    return session;
}

bool ResearchList::close(BalancingSession *session)
{
    const int row = indexOf(session);
    if (row < 0)
        return false;
    if (session->busy()) {
        emit error(tr("Остановите измерение перед закрытием."));
        return false;
    }
    beginRemoveRows(QModelIndex(), row, row);
    _sessions.removeAt(row);
    endRemoveRows();
    _recordings.forget(session);
    emit countChanged();
    session->deleteLater();
    return true;
}

bool ResearchList::save(BalancingSession *session, const QUrl &url)
{
    if (!contains(session) || !url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    const auto fail = [this, &path](QString reason) {
        // The framework blames the file when the whole disk is mounted read-only.
        const QStorageInfo disk(QFileInfo(path).absolutePath());
        if (disk.isValid() && disk.isReadOnly())
            reason = tr("диск доступен только для чтения");
        emit error(tr("Не удалось сохранить проект: %1").arg(reason));
        return false;
    };
    // A device or a pipe is no place for a project, and the atomic save would replace the node
    // itself with a file.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return fail(tr("это не обычный файл"));
    // The recordings go first: a project saved without them would name files it does not have.
    QJsonObject project = session->projectObject();
    QJsonObject values = project.value(QStringLiteral("research_data")).toObject();
    const QStringList uncopied = _recordings.exportForProject(session, path, &values);
    project.insert(QStringLiteral("research_data"), values);
    const QByteArray text = QJsonDocument(project).toJson(QJsonDocument::Indented);
    // The recordings the file named before this save: those no longer named may go after it.
    const QSet<QString> namedBefore = velkord::backend::RecordingStore::namedByProjectFile(path);
    QString reason;
    if (!velkord::backend::writeWholeFile(path, text, &reason)) {
        emit error(tr("Не удалось сохранить проект: %1").arg(reason));
        return false;
    }
    // Only now that the project names its recordings: those of replaced runs go.
    velkord::backend::RecordingStore::pruneProjectFolder(path, namedBefore, values);
    session->markSaved(url);
    _recordings.setProjectFile(session, path);
    // A recording that could not be copied costs no typed work: the project names it as before.
    if (!uncopied.isEmpty())
        emit error(tr("Проект сохранён, но записи сигналов не скопированы рядом с ним:\n%1")
                       .arg(uncopied.join(QLatin1Char('\n'))));
    emit saved(session, path);
    return true;
}

BalancingSession *ResearchList::open(const QUrl &url)
{
    // A project already open is shown, not opened a second time.
    if (BalancingSession *open = openedFrom(url))
        return open;
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    const QFileInfo info(path);
    const QString tooLarge
        = tr("Не удалось открыть проект: файл больше %1 МБ.").arg(kMaxProjectBytes / (1024 * 1024));
    // Only a regular file is read, and never more of it than a project can be: a device or a
    // pipe would be read without end or block the interface.
    if (url.isLocalFile() && info.exists() && !info.isFile()) {
        emit error(tr("Не удалось открыть проект: это не обычный файл."));
        return nullptr;
    }
    if (info.size() > kMaxProjectBytes) {
        emit error(tooLarge);
        return nullptr;
    }
    QFile file(path);
    if (!url.isLocalFile() || !file.open(QIODevice::ReadOnly)) {
        emit error(tr("Не удалось открыть проект."));
        return nullptr;
    }
    const QByteArray text = file.read(kMaxProjectBytes + 1);
    file.close();
    if (text.size() > kMaxProjectBytes) {
        emit error(tooLarge);
        return nullptr;
    }
    BalancingSession *session = openText(text);
    if (session) {
        session->markSaved(url);
        _recordings.setProjectFile(session, file.fileName());
    }
    return session;
}

BalancingSession *ResearchList::openText(const QByteArray &text)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    QJsonObject project = document.object();
    const int mode = int(BalancingSession::typeNames().indexOf(
        project.value(QStringLiteral("project_type")).toString()));
    if (parseError.error != QJsonParseError::NoError || mode < 0
        || !project.value(QStringLiteral("research_data")).isObject()) {
        emit error(tr("Неверный формат проекта."));
        return nullptr;
    }
    // What the project file could not have been saved with (a result nested too deep) is
    // refused whole, as are values a reader of the project could not rely on.
    if (velkord::session::nestingDepth(project.value(QStringLiteral("research_data")))
        > velkord::session::kMaxNesting + 1) {
        emit error(tr("Неверный формат проекта: значения вложены глубже %1 уровней.")
                       .arg(velkord::session::kMaxNesting));
        return nullptr;
    }
    // An uncertainty a calculation could not rely on (not a number, negative, beyond the cap)
    // is left out: unknown, as in a project saved before there were any. The rest opens.
    QJsonObject data = project.value(QStringLiteral("research_data")).toObject();
    QStringList dropped;
    for (auto it = data.begin(); it != data.end();) {
        if (velkord::session::isUncertaintyKey(it.key())
            && !velkord::session::valueProblem(it.key(), it.value()).isEmpty()) {
            dropped << it.key();
            it = data.erase(it);
        } else {
            ++it;
        }
    }
    project.insert(QStringLiteral("research_data"), data);
    auto *session = new BalancingSession(mode, this);
    // Where the research was left; a file without it opens where its calculation got to.
    const QJsonValue page = project.value(QStringLiteral("project_page"));
    if (page.isDouble() && page.toDouble() >= 0 && page.toDouble() < 1000)
        session->setPage(int(page.toDouble()));
    const QJsonValue name = project.value(QStringLiteral("project_name"));
    session->setTitle(name.isString() ? name.toString() : tr("Проект"));
    session->mergeResearchData(project);
    session->markSaved(QUrl());
    // Shown once it holds its values, so that its view opens where its calculation got to.
    add(session);
    if (!dropped.isEmpty())
        emit error(tr("Неопределённости %1 в файле проекта не конечные числа от 0 до %2: они не "
                      "учтены (неизвестны).")
                       .arg(dropped.join(QStringLiteral(", ")),
                           QString::number(velkord::session::kMaxMagnitude)));
    return session;
}
