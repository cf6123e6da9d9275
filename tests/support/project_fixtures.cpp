/*
 * Reads and writes the plain files and project archives that tests work on. A file that cannot be
 * opened raises an exception, so a missing fixture cannot pass for empty data. write_archive
 * builds the zip whose entries archive_entry reads back by name.
 */
#include "support/project_fixtures.h"

#include "project/zip_archive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <stdexcept>

namespace relevio::tests {

QByteArray read_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(("cannot read " + path).toStdString());
    }
    return file.readAll();
}

void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error(("cannot write " + path).toStdString());
    }
    file.write(bytes);
}

Json read_fixture_json(const QString& name) {
    const QByteArray bytes = read_file(QDir(QStringLiteral(RELEVIO_FIXTURES_DIR)).filePath(name));
    // The bytes go to the parser without a detour through QString; malformed JSON throws.
    return Json::parse(bytes.constBegin(), bytes.constEnd());
}

QByteArray png_bytes(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void write_archive(const QString& path, const Json& project, const QString& image_entry, const QByteArray& image) {
    ZipWriter writer(path);
    const std::string text = project.dump(2);
    writer.add_bytes(QStringLiteral("project.json"), QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    // The entry name decides: with an empty one the image bytes are ignored, even when given.
    if (!image_entry.isEmpty()) {
        writer.add_bytes(image_entry, image);
    }
    // Comes last, once both entries have been added.
    writer.commit();
}

QByteArray archive_entry(const QString& archive, const QString& entry) {
    return ZipReader(archive).read_entry(entry, 1 << 28);
}

} // namespace relevio::tests
