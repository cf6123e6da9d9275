#include "project/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <zip.h>

namespace relevio {

namespace {

[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

QString archive_error(zip* archive) { return QString::fromUtf8(zip_strerror(archive)); }

} // namespace

QString confined_entry_name(const QString& name) {
    QString unified = name;
    unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList kept;
    const QStringList parts = unified.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            continue;
        }
        // A leading "C:" would make the name absolute on Windows.
        if (i == 0 && part.size() == 2 && part[1] == QLatin1Char(':') && part[0].isLetter()) {
            continue;
        }
        kept << part;
    }
    return kept.join(QLatin1Char('/'));
}

ZipReader::ZipReader(const QString& path) {
    int error_code = 0;
    archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error_code);
    if (!archive_) {
        zip_error_t error;
        zip_error_init_with_code(&error, error_code);
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        fail(QStringLiteral("Archive illisible (%1)").arg(text));
    }
}

ZipReader::~ZipReader() {
    if (archive_) {
        zip_discard(archive_);
    }
}

QStringList ZipReader::entry_names() const {
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS)) {
            names << QString::fromUtf8(name);
        }
    }
    return names;
}

bool ZipReader::has_entry(const QString& name) const {
    return zip_name_locate(archive_, name.toUtf8().constData(), ZIP_FL_ENC_GUESS) >= 0;
}

QByteArray ZipReader::read_entry(const QString& name, qint64 max_bytes) const {
    const zip_int64_t index = zip_name_locate(archive_, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (index < 0) {
        fail(QStringLiteral("Entrée introuvable dans l'archive : %1").arg(name));
    }
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        fail(QStringLiteral("Entrée illisible %1 (%2)").arg(name, archive_error(archive_)));
    }
    QByteArray content;
    char buffer[1 << 16];
    zip_int64_t read = 0;
    while ((read = zip_fread(file, buffer, sizeof buffer)) > 0) {
        content.append(buffer, static_cast<qsizetype>(read));
        if (content.size() > max_bytes) {
            zip_fclose(file);
            fail(QStringLiteral("L'entrée %1 dépasse la taille autorisée.").arg(name));
        }
    }
    const bool damaged = read < 0;
    zip_fclose(file);
    if (damaged) {
        fail(QStringLiteral("Entrée endommagée dans l'archive : %1").arg(name));
    }
    return content;
}

void ZipReader::extract_all(const QString& folder, const ExtractionLimits& limits) const {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    if (count > limits.max_entries) {
        fail(QStringLiteral("L'archive contient trop d'entrées (%1).").arg(count));
    }
    const QDir root(folder);
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &stat) != 0 || !stat.name) {
            fail(QStringLiteral("Entrée endommagée dans l'archive (%1)").arg(archive_error(archive_)));
        }
        const QString raw_name = QString::fromUtf8(stat.name);
        const QString name = confined_entry_name(raw_name);
        if (name.isEmpty()) {
            continue;
        }
        const QString target = root.filePath(name);
        if (raw_name.endsWith(QLatin1Char('/')) || raw_name.endsWith(QLatin1Char('\\'))) {
            root.mkpath(name);
            continue;
        }
        // The declared size is checked first, then the bytes actually inflated, which a
        // forged header cannot hide.
        if ((stat.valid & ZIP_STAT_SIZE) && static_cast<qint64>(stat.size) > limits.max_entry_bytes) {
            fail(QStringLiteral("L'entrée %1 dépasse la taille autorisée.").arg(name));
        }
        root.mkpath(QFileInfo(target).path());
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(QStringLiteral("Impossible d'écrire %1 (%2)").arg(target, out.errorString()));
        }
        zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(i), 0);
        if (!file) {
            fail(QStringLiteral("Entrée illisible %1 (%2)").arg(name, archive_error(archive_)));
        }
        char buffer[1 << 16];
        zip_int64_t read = 0;
        qint64 entry_bytes = 0;
        QString failure;
        while ((read = zip_fread(file, buffer, sizeof buffer)) > 0) {
            entry_bytes += read;
            total += read;
            if (entry_bytes > limits.max_entry_bytes || total > limits.max_total_bytes) {
                failure = QStringLiteral("L'archive dépasse la taille autorisée une fois décompressée.");
                break;
            }
            if (out.write(buffer, read) != read) {
                failure = QStringLiteral("Impossible d'écrire %1 (%2)").arg(target, out.errorString());
                break;
            }
        }
        if (failure.isEmpty() && read < 0) {
            failure = QStringLiteral("Entrée endommagée dans l'archive : %1").arg(name);
        }
        zip_fclose(file);
        out.close();
        if (!failure.isEmpty()) {
            out.remove();
            fail(failure);
        }
    }
}

ZipWriter::ZipWriter(const QString& path) : path_(path) {
    int error_code = 0;
    archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error_code);
    if (!archive_) {
        zip_error_t error;
        zip_error_init_with_code(&error, error_code);
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        fail(QStringLiteral("Impossible de créer l'archive %1 (%2)").arg(path, text));
    }
}

ZipWriter::~ZipWriter() {
    if (archive_) {
        zip_discard(archive_); // an unfinished write leaves the previous file untouched
    }
}

void ZipWriter::set_deflate(long long index, int level) {
    if (zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                 static_cast<zip_uint32_t>(level)) != 0) {
        fail(QStringLiteral("Compression impossible (%1)").arg(archive_error(archive_)));
    }
}

void ZipWriter::add_file(const QString& entry_name, const QString& file_path, int level) {
    if (!QFileInfo(file_path).isFile()) {
        fail(QStringLiteral("Fichier introuvable : %1").arg(file_path));
    }
    zip_source_t* source = zip_source_file(archive_, QFile::encodeName(file_path).constData(), 0, -1);
    if (!source) {
        fail(QStringLiteral("Impossible de lire %1 (%2)").arg(file_path, archive_error(archive_)));
    }
    add_source(entry_name, source, level);
}

void ZipWriter::add_source(const QString& entry_name, zip_source* source, int level) {
    const zip_int64_t index = zip_file_add(archive_, entry_name.toUtf8().constData(), source,
                                           ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        fail(QStringLiteral("Impossible d'ajouter %1 (%2)").arg(entry_name, archive_error(archive_)));
    }
    set_deflate(index, level);
}

void ZipWriter::add_bytes(const QString& entry_name, const QByteArray& bytes, int level) {
    buffers_.push_back(std::make_unique<QByteArray>(bytes));
    const QByteArray& kept = *buffers_.back();
    zip_source_t* source = zip_source_buffer(archive_, kept.constData(), static_cast<zip_uint64_t>(kept.size()), 0);
    if (!source) {
        fail(QStringLiteral("Impossible d'ajouter %1 (%2)").arg(entry_name, archive_error(archive_)));
    }
    add_source(entry_name, source, level);
}

void ZipWriter::commit() {
    if (zip_close(archive_) != 0) {
        const QString text = archive_error(archive_);
        fail(QStringLiteral("Impossible d'écrire l'archive %1 (%2)").arg(path_, text));
    }
    archive_ = nullptr;
    buffers_.clear();
}

} // namespace relevio
