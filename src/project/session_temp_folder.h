#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>

namespace relevio {

// A temporary folder owned by one running instance, beside the folders of the other instances.
// Its lock file, created before the folder and held while the instance runs, tells the other
// instances that the folder is still in use; the folder is removed when this object goes.
class SessionTempFolder {
public:
    // Creates "session-{pid}-{8 hex digits}" and its ".lock" file under `parent`.
    explicit SessionTempFolder(const QString& parent);
    ~SessionTempFolder();
    SessionTempFolder(const SessionTempFolder&) = delete;
    SessionTempFolder& operator=(const SessionTempFolder&) = delete;

    // Empty when the folder could not be created.
    const QString& path() const { return path_; }

    // Records a file that this instance is writing outside its folder (a save in progress): if the
    // instance dies before forget_partial_file(), the next instance removes it with the folder.
    void note_partial_file(const QString& path);
    void forget_partial_file(const QString& path);

    // Removes the session folders under `parent` whose owner no longer runs, with the partial
    // files they recorded. Only names this class makes are looked at; a folder whose lock is
    // held, or whose owner cannot be told (another machine), is left alone.
    // Removes the folders of sessions no running instance holds, within a budget of time: what is
    // left is taken up at the next start.
    static void remove_stale_folders(const QString& parent, int budget_ms = kStaleCleaningBudgetMs);
    static constexpr int kStaleCleaningBudgetMs = 1500;
    static bool is_session_name(const QString& name);

private:
    void write_partial_files();

    QString path_;
    QStringList partial_files_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace relevio
