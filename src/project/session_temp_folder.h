#pragma once

#include <QLockFile>
#include <QString>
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

    // Removes the session folders under `parent` whose owner no longer runs. Only names this
    // class makes are looked at; a folder whose lock is held, or whose owner cannot be told
    // (another machine), is left alone.
    static void remove_stale_folders(const QString& parent);
    static bool is_session_name(const QString& name);

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

} // namespace relevio
