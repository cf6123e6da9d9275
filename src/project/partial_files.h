#pragma once

#include <QString>

namespace relevio {

// Files written beside their target before they replace it carry a name a later run recognises:
// ".{target name}.{8 hexadecimal digits}.rvpart", in the target's folder.
QString partial_path_beside(const QString& target);
// True for such names.
bool is_partial_archive_name(const QString& file_name);

// Flushes a file, or a folder's entries, to the disk.
bool sync_to_disk(const QString& path, bool folder);
// Replaces `target` by `source` in one step; false with the French reason otherwise.
bool replace_file(const QString& source, const QString& target, QString& reason);

} // namespace relevio
