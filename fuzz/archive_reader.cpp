// The project archive as it comes from outside: opened, checked, its description read and the
// entries the program unpacks (the description and a background) unpacked, under the program's own
// limits, and its "project.json" read with record recognition.
//
// Random bytes rarely make a ZIP whose checksums hold, so an input that does not start like one
// is read as entries to pack first: "name\x01content\x01name\x01content...", each content
// stored when its name's first byte is odd, deflated otherwise. That way the entry names (confinement,
// collisions) and the contents reach the checks behind the archive's own.
#include "fuzz_support.h"

#include "project/project_file.h"
#include "project/zip_archive.h"

#include <QDir>
#include <QFile>
#include <stdexcept>
#include <zip.h>

namespace {

// Written with libzip directly: the program's own writer flushes every archive to disk, which
// would cost more than the read being fuzzed.
bool pack_entries(const QString& path, const QByteArray& text) {
    int error_code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error_code);
    if (!archive) {
        return false;
    }
    const QList<QByteArray> parts = text.split('\x01');
    for (qsizetype i = 0; i + 1 < parts.size() && i < 64; i += 2) {
        const QByteArray& name = parts[i];
        const QByteArray& content = parts[i + 1];
        zip_source_t* source =
            zip_source_buffer(archive, content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
        if (!source) {
            continue;
        }
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(source);
            continue;
        }
        const bool stored = !name.isEmpty() && (static_cast<unsigned char>(name[0]) & 1);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // The parts live until here: libzip reads the buffers when it closes the archive.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace relevio;
    fuzz::ensure_application();
    QString path;
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        path = fuzz::write_input(QStringLiteral("input.rvproj"), data, size);
    } else {
        path = QDir(fuzz::scratch_folder()).filePath(QStringLiteral("packed.rvproj"));
        if (!pack_entries(path,
                          QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)))) {
            return 0;
        }
    }
    const QString folder = QDir(QFileInfo(path).path()).filePath(QStringLiteral("out"));
    QDir().mkpath(folder);
    try {
        ZipReader reader(path);
        QStringList wanted;
        for (const QString& name : reader.entry_names()) {
            const QString confined = confined_entry_name(name);
            if (confined == QLatin1String("project.json") ||
                confined.startsWith(QLatin1String("background_image"))) {
                wanted << confined;
            }
        }
        const QString json_entry = reader.entry_with_confined_name(QStringLiteral("project.json"));
        if (!json_entry.isEmpty()) {
            (void)read_project_text(reader.read_entry(json_entry, 1 << 20));
        }
        reader.extract_entries(folder, wanted);
    } catch (const std::runtime_error&) {
        // A refusal with its reason is the expected answer to a damaged archive.
    }
    return 0;
}
