#pragma once

#include <QFile>
#include <QString>

namespace relevio {

class SessionTempFolder;

// A file written as the project archive is: beside its target under a name a later run recognises
// (noted in the session's list of partial files, so that a start after a kill removes it), flushed
// to the disk, then renamed over the target in one step. Until commit() succeeds the target keeps
// its previous content; if anything fails, nothing of the new one is left.
class BesideFile {
public:
    // `session` may be null: the partial file is then not noted for a later start.
    BesideFile(const QString& target, SessionTempFolder* session);
    ~BesideFile();
    BesideFile(const BesideFile&) = delete;
    BesideFile& operator=(const BesideFile&) = delete;

    // False with the French reason when the partial file cannot be created.
    bool open(QString* reason);
    QFile& device() { return file_; }
    // Everything written reaches the disk, then the target's name: false with the French reason.
    bool commit(QString* reason);
    const QString& partial_path() const { return partial_path_; }

private:
    QString target_;
    QString partial_path_;
    SessionTempFolder* session_ = nullptr;
    QFile file_;
    bool committed_ = false;
    bool noted_ = false;
};

} // namespace relevio
