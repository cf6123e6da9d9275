#pragma once

#include "base/json.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace relevio::tests {

QByteArray read_file(const QString& path);
void write_file(const QString& path, const QByteArray& bytes);
Json read_fixture_json(const QString& name);
// A small opaque PNG.
QByteArray png_bytes(int width = 40, int height = 30, QColor color = QColor(255, 136, 0));
// An archive holding "project.json" and, when given, one more entry.
void write_archive(const QString& path, const Json& project, const QString& image_entry = QString(),
                   const QByteArray& image = QByteArray());
QByteArray archive_entry(const QString& archive, const QString& entry);
// A PNG of that size (bit depth and colour type as in its header) whose every pixel is 0: a few
// kilobytes whatever it claims, as rows of zeros deflate to almost nothing.
QByteArray blank_png(int width, int height, int bit_depth, int color_type);

} // namespace relevio::tests
