// The project archive as it comes from outside: opened, checked, unpacked under limits small
// enough for a fuzzer, and its "project.json" read with record recognition.
#include "fuzz_support.h"

#include "project/project_file.h"
#include "project/zip_archive.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace relevio;
    fuzz::ensure_application();
    const QString path = fuzz::write_input(QStringLiteral("input.rvproj"), data, size);
    const QString folder = QDir(QFileInfo(path).path()).filePath(QStringLiteral("out"));
    QDir().mkpath(folder);
    try {
        ZipReader reader(path);
        (void)reader.entry_names();
        if (reader.has_entry(QStringLiteral("project.json"))) {
            (void)reader.read_entry(QStringLiteral("project.json"), 1 << 20);
        }
        ExtractionLimits limits;
        limits.max_entry_bytes = 4 << 20;
        limits.max_total_bytes = 8 << 20;
        limits.max_entries = 200;
        limits.ratio_floor_bytes = 1 << 20;
        reader.extract_all(folder, limits);
        QFile json(QDir(folder).filePath(QStringLiteral("project.json")));
        if (json.open(QIODevice::ReadOnly)) {
            (void)read_project_text(json.readAll());
        }
    } catch (const std::runtime_error&) {
        // A refusal with its reason is the expected answer to a damaged archive.
    }
    return 0;
}
