#pragma once

#include "base/json.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <utility>
#include <vector>

namespace relevio::bench {

// Deterministic synthetic inputs, so that every run and every machine measures the same data.

// A scanned plan: off-white paper, walls on a grid, room labels, and a photo-like noisy region in
// one corner (a pasted photograph of the building, as surveyors' scans often carry).
QImage synthetic_scan(int width, int height, QImage::Format format = QImage::Format_ARGB32);

// A project body in the stored format with `count` annotations of every common kind, spread over
// a plan of the given size.
Json synthetic_project(int count, int width, int height, const QString& image_entry);

struct ZipEntry {
    QString name;
    QByteArray bytes;
    bool store = false; // stored as is, else deflated at libzip's default level
};

// Writes an archive with plain libzip: the floor any project writer is measured against.
void write_zip(const QString& path, const std::vector<ZipEntry>& entries);

// The folder where the generated inputs live for the run; removed at exit.
QString data_folder();

} // namespace relevio::bench
