/*
 * Reads and writes zip archives through libzip, throwing std::runtime_error with a French text on
 * failure. Opening for reading runs a series of checks: entry count, libzip's consistency check, a
 * separate walk over the raw headers for overlaps, then duplicate names; a reader therefore exists
 * only for an archive that passed them. Extraction checks the declared sizes of the chosen entries
 * first and writes in a second pass, counting real bytes against those sizes. Writing gathers
 * sources for a partial file beside the target, and only commit puts that file in the target's
 * place.
 */
#include "project/zip_archive.h"

#include "base/system_error_text.h"
#include "project/partial_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>
#include <zip.h>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace relevio {

namespace {

[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

QString archive_error(zip* archive) {
    return french_error_text(QString::fromUtf8(zip_strerror(archive)));
}

// Builds the value from the last byte down: the bytes 34 12 give 0x12, then 0x1234. The cast to
// unsigned char stops a byte above 0x7F from being sign-extended over the others. A count above 8
// would shift the high bytes out.
quint64 little_endian(const char* bytes, int count) {
    quint64 value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    }
    return value;
}

// Reads `count` bytes at `offset`; false when the file is shorter.
bool read_at(QFile& file, quint64 offset, char* bytes, qint64 count) {
    // The offset comes from the archive and may be any 64-bit value. Comparing it with the file
    // size first keeps the cast to qint64 from turning negative.
    return offset <= static_cast<quint64>(file.size()) && file.seek(static_cast<qint64>(offset)) &&
           file.read(bytes, count) == count;
}

[[noreturn]] void fail_layout() {
    fail(QStringLiteral("Archive refusée : sa structure est incohérente (entrées qui se chevauchent ou "
                        "répertoire endommagé)."));
}

// Where the central directory lies and how many entries it lists, from its end records.
struct CentralDirectory {
    quint64 offset = 0;
    quint64 entries = 0;
};

CentralDirectory find_central_directory(QFile& file) {
    const qint64 size = file.size();
    // The end record has 22 fixed bytes and a comment of at most 65535, so it must start within
    // the last 65557 bytes of the file.
    const qint64 tail_size = std::min<qint64>(size, 22 + 0xFFFF);
    QByteArray tail(tail_size, '\0');
    if (tail_size < 22 || !read_at(file, static_cast<quint64>(size - tail_size), tail.data(), tail_size)) {
        fail_layout();
    }
    // The search runs backwards because the end record is the last structure in the file; the test
    // below makes sure that all its 22 fixed bytes are there.
    const qsizetype end = tail.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (end < 0 || end + 22 > tail.size()) {
        fail_layout();
    }
    const char* record = tail.constData() + end;
    CentralDirectory directory{little_endian(record + 16, 4), little_endian(record + 10, 2)};
    // A field filled with ones says that the real value did not fit and stands in the ZIP64
    // record. One such field is enough to read both values from there.
    if (directory.offset != 0xFFFFFFFFu && directory.entries != 0xFFFFu) {
        return directory;
    }
    // ZIP64: the locator just before the end record gives the larger record.
    const quint64 locator_offset = static_cast<quint64>(size - tail_size + end);
    char locator[20];
    // The locator takes the 20 bytes before the end record. Testing for less than 20 first keeps
    // the unsigned subtraction from wrapping around.
    if (locator_offset < 20 || !read_at(file, locator_offset - 20, locator, 20) ||
        little_endian(locator, 4) != 0x07064b50u) {
        fail_layout();
    }
    char record64[56];
    // Bytes 8 to 15 of the locator give the position of the ZIP64 end record; a position past the
    // end of the file makes read_at fail.
    if (!read_at(file, little_endian(locator + 8, 8), record64, 56) ||
        little_endian(record64, 4) != 0x06064b50u) {
        fail_layout();
    }
    return {little_endian(record64 + 48, 8), little_endian(record64 + 32, 8)};
}

// Refuses archives whose entries share bytes: a few kilobytes of overlapping entries inflate, each
// on its own account, to gigabytes (and two tools may not agree on which bytes are which entry).
void check_entries_do_not_overlap(const QString& path, quint64 listed_entries) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("Archive illisible (%1)").arg(french_error_text(file.errorString())));
    }
    const CentralDirectory directory = find_central_directory(file);
    // The count found here must equal the one libzip reports; otherwise the two readings concern
    // different directories and the walk below would prove nothing about the entries libzip
    // serves.
    if (directory.entries != listed_entries) {
        fail_layout();
    }
    std::vector<std::pair<quint64, quint64>> spans; // [start, end) of each local header and its data
    // The count is a claim made by the file, so the reservation is capped: 100000 pairs of 16
    // bytes take 1.6 MB, and the vector grows beyond that only for headers really read.
    spans.reserve(static_cast<std::size_t>(std::min<quint64>(directory.entries, 100000)));
    quint64 position = directory.offset;
    for (quint64 i = 0; i < directory.entries; ++i) {
        char header[46];
        // Each directory record has 46 fixed bytes followed by name, extra field and comment. A
        // wrong signature means that the previous lengths led to the wrong place.
        if (!read_at(file, position, header, 46) || little_endian(header, 4) != 0x02014b50u) {
            fail_layout();
        }
        quint64 compressed = little_endian(header + 20, 4);
        const quint64 uncompressed = little_endian(header + 24, 4);
        quint64 local = little_endian(header + 42, 4);
        const quint64 name_length = little_endian(header + 28, 2);
        const quint64 extra_length = little_endian(header + 30, 2);
        const quint64 comment_length = little_endian(header + 32, 2);
        QByteArray extra(static_cast<qsizetype>(extra_length), '\0');
        if (extra_length > 0 && !read_at(file, position + 46 + name_length, extra.data(), extra.size())) {
            fail_layout();
        }
        // ZIP64 sizes and offset, in this order, for the fields that hold all ones.
        for (qsizetype at = 0; at + 4 <= extra.size();) {
            const quint64 id = little_endian(extra.constData() + at, 2);
            const qsizetype length = static_cast<qsizetype>(little_endian(extra.constData() + at + 2, 2));
            // Identifier 0x0001 marks the ZIP64 block; other blocks are stepped over by their
            // length.
            if (id == 0x0001) {
                qsizetype field = at + 4;
                // Takes the next 8 bytes only for a value that is all ones, and moves the cursor
                // only then. The two limits keep the read inside both this block and the extra
                // field; when the bytes are lacking, the value stays as it was.
                const auto take = [&](quint64& value) {
                    if (value == 0xFFFFFFFFu && field + 8 <= at + 4 + length && field + 8 <= extra.size()) {
                        value = little_endian(extra.constData() + field, 8);
                        field += 8;
                    }
                };
                // The uncompressed size is not used, but it comes first and must be consumed. If
                // both sizes are all ones, bytes 0 to 7 go here and bytes 8 to 15 to compressed;
                // without this step, compressed would receive the uncompressed size.
                quint64 ignored_size = uncompressed;
                take(ignored_size);
                take(compressed);
                take(local);
            }
            // At least 4 bytes are skipped even for an empty block, so the loop ends whatever the
            // lengths say.
            at += 4 + length;
        }
        char local_header[30];
        if (!read_at(file, local, local_header, 30) || little_endian(local_header, 4) != 0x04034b50u) {
            fail_layout();
        }
        // The name and extra lengths are read again from the local header, since the local extra
        // field may differ in length from the directory's. A header at 0 with an 8-byte name and
        // no extra field puts the data at 38; with 100 compressed bytes the span is [0, 138).
        const quint64 data =
            local + 30 + little_endian(local_header + 26, 2) + little_endian(local_header + 28, 2);
        // Limiting compressed to the file size first keeps the addition from wrapping around. The
        // data must also end before the central directory begins.
        if (compressed > static_cast<quint64>(file.size()) || data + compressed > directory.offset) {
            fail_layout();
        }
        spans.emplace_back(local, data + compressed);
        position += 46 + name_length + extra_length + comment_length;
    }
    // Once sorted by start, comparing neighbours is enough to find an overlap. [0, 138) and [138,
    // 300) may touch, but [0, 138) and [100, 300) are refused. Gaps between entries are allowed.
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].first < spans[i - 1].second) {
            fail_layout();
        }
    }
}

} // namespace

// Rewrites an entry name with forward slashes and without empty, "." or ".." parts. Parts are
// dropped, not resolved: "a/../b.txt" becomes "a/b.txt", and "/a//b.txt" gives the same. A name
// made only of dropped parts comes back empty, which callers must handle.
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

ZipReader::ZipReader(const QString& path, int max_entries) {
    {
        // The count is read from the end of the file before anything else: opening checks every
        // entry's header, which takes seconds to refuse an archive of 100 000 entries.
        QFile file(path);
        std::optional<CentralDirectory> directory;
        if (file.open(QIODevice::ReadOnly)) {
            // A bad layout is swallowed here and leaves directory empty, so the count test is
            // skipped and zip_open gets to report the cause in its own words.
            try {
                directory = find_central_directory(file);
            } catch (const std::runtime_error&) {
                // Not laid out as an archive: the library says why below.
            }
        }
        // A negative max_entries turns this early test off; extraction still applies the limit it
        // is given.
        if (directory && max_entries >= 0 && directory->entries > static_cast<quint64>(max_entries)) {
            fail(QStringLiteral("L'archive contient trop d'entrées (%1).").arg(directory->entries));
        }
    }
    int error_code = 0;
    // The consistency check compares every local header with its central directory entry.
    archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error_code);
    if (!archive_) {
        // With no archive object to ask, the text has to come from the error code through a
        // temporary zip_error_t. It is copied into a QString before zip_error_fini releases the
        // structure.
        zip_error_t error;
        zip_error_init_with_code(&error, error_code);
        const QString text = french_error_text(QString::fromUtf8(zip_error_strerror(&error)));
        zip_error_fini(&error);
        fail(QStringLiteral("Archive illisible (%1)").arg(text));
    }
    try {
        check_entries_do_not_overlap(path, static_cast<quint64>(zip_get_num_entries(archive_, 0)));
        check_names();
    } catch (...) {
        // A constructor that throws never gets its destructor called, so the archive has to be
        // released here before the exception goes on.
        zip_discard(archive_);
        archive_ = nullptr;
        throw;
    }
}

void ZipReader::check_names() const {
    // Two entries that unpack to the same file would leave the last one, where another tool shows
    // the first: neither reading can be trusted.
    QHash<QString, QString> seen;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw) {
            fail(QStringLiteral("Entrée endommagée dans l'archive (%1)").arg(archive_error(archive_)));
        }
        const QString raw_name = QString::fromUtf8(raw);
        if (raw_name.endsWith(QLatin1Char('/')) || raw_name.endsWith(QLatin1Char('\\'))) {
            continue; // folders may repeat
        }
        // Names are compared in their confined form, the one used for writing: "a/b.txt" and
        // "a\b.txt" both become "a/b.txt" and are refused together. An empty result is passed
        // over, as extract does.
        const QString name = confined_entry_name(raw_name);
        if (name.isEmpty()) {
            continue;
        }
        const auto known = seen.constFind(name);
        if (known != seen.constEnd()) {
            fail(
                QStringLiteral("Archive refusée : les entrées « %1 » et « %2 » désignent le même fichier %3.")
                    .arg(*known, raw_name, name));
        }
        // The raw name is kept as the value so that the refusal can quote both entries as the
        // archive spells them.
        seen.insert(name, raw_name);
    }
}

ZipReader::~ZipReader() {
    if (archive_) {
        zip_discard(archive_);
    }
}

// Goes from a confined name back to the archive's own spelling, which has_entry and read_entry
// need for their lookup. Folder entries are ignored, and an empty string means that nothing
// matched.
QString ZipReader::entry_with_confined_name(const QString& confined_name) const {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw) {
            continue;
        }
        const QString name = QString::fromUtf8(raw);
        if (!name.endsWith(QLatin1Char('/')) && !name.endsWith(QLatin1Char('\\')) &&
            confined_entry_name(name) == confined_name) {
            return name;
        }
    }
    return QString();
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

// Looks up the name as stored in the archive, without confining it: an entry stored as "a\b.txt"
// is not found under "a/b.txt".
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
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The declared size serves as a second ceiling beside max_bytes, and max_bytes stands in when
    // the archive gives no size. The clamp to 2^62 keeps a huge declared value positive after the
    // cast.
    const qint64 declared = zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
                                    (stat.valid & ZIP_STAT_SIZE)
                                ? static_cast<qint64>(std::min<zip_uint64_t>(stat.size, 1ULL << 62))
                                : max_bytes;
    QByteArray content;
    char buffer[1 << 16];
    zip_int64_t read = 0;
    while ((read = zip_fread(file, buffer, sizeof buffer)) > 0) {
        content.append(buffer, static_cast<qsizetype>(read));
        // Tested after each block, so memory use goes past the smaller ceiling by at most one 64
        // KiB buffer before the entry is refused.
        if (content.size() > max_bytes || content.size() > declared) {
            zip_fclose(file);
            fail(QStringLiteral("L'entrée %1 dépasse la taille autorisée.").arg(name));
        }
    }
    // libzip signals damaged data, a checksum mismatch included, by a negative read; it is noted
    // before the handle is closed.
    const bool damaged = read < 0;
    zip_fclose(file);
    if (damaged) {
        fail(QStringLiteral("Entrée endommagée dans l'archive : %1").arg(name));
    }
    return content;
}

void ZipReader::extract_all(const QString& folder, const ExtractionLimits& limits) const {
    extract(folder, limits, nullptr);
}

void ZipReader::extract_entries(const QString& folder, const QStringList& confined_names,
                                const ExtractionLimits& limits) const {
    // A set keeps the test for each entry fast however many names are asked for. Names that match
    // no entry are ignored without an error.
    const QSet<QString> wanted(confined_names.cbegin(), confined_names.cend());
    extract(folder, limits, &wanted);
}

// Does the work for both public forms; a null `only` takes every entry. If writing fails midway,
// the file in progress is removed, but files finished earlier stay in the folder.
void ZipReader::extract(const QString& folder, const ExtractionLimits& limits,
                        const QSet<QString>* only) const {
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    if (count > limits.max_entries) {
        fail(QStringLiteral("L'archive contient trop d'entrées (%1).").arg(count));
    }
    // Everything that the directory declares is checked before the first byte is written.
    std::vector<zip_stat_t> stats(static_cast<std::size_t>(count));
    // Remembers the choice made in the first pass, so that the second writes exactly the entries
    // whose sizes were checked.
    std::vector<bool> taken(static_cast<std::size_t>(count), false);
    qint64 declared_total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t& stat = stats[static_cast<std::size_t>(i)];
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &stat) != 0 || !stat.name) {
            fail(QStringLiteral("Entrée endommagée dans l'archive (%1)").arg(archive_error(archive_)));
        }
        const QString entry_name = QString::fromUtf8(stat.name);
        const bool folder_entry =
            entry_name.endsWith(QLatin1Char('/')) || entry_name.endsWith(QLatin1Char('\\'));
        const QString confined = confined_entry_name(entry_name);
        // Only what the project uses is unpacked: entries it does not name cost nothing.
        if (only && (folder_entry || !only->contains(confined))) {
            continue;
        }
        taken[static_cast<std::size_t>(i)] = true;
        // Depth is the number of separators in the confined name: "a/b/c.txt" counts 2. A depth
        // equal to kMaxEntryDepth is already refused.
        if (confined.count(QLatin1Char('/')) >= kMaxEntryDepth) {
            fail(QStringLiteral(
                     "Archive refusée : l'entrée %1 est rangée %2 dossiers plus bas, ce qu'aucun projet "
                     "ne fait.")
                     .arg(entry_name.left(200))
                     .arg(confined.count(QLatin1Char('/'))));
        }
        // Without both sizes, neither the limits nor the ratio below could be applied.
        if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE)) {
            fail(QStringLiteral("Entrée endommagée dans l'archive : %1").arg(QString::fromUtf8(stat.name)));
        }
        const QString name = QString::fromUtf8(stat.name);
        // The comparison is made unsigned, before any cast, so a huge declared size cannot pass as
        // a negative number.
        if (stat.size > static_cast<zip_uint64_t>(limits.max_entry_bytes)) {
            fail(QStringLiteral(
                     "Archive refusée : l'entrée %1 dépasse la taille autorisée une fois décompressée.")
                     .arg(name));
        }
        declared_total += static_cast<qint64>(stat.size);
        if (declared_total > limits.max_total_bytes) {
            fail(QStringLiteral("Archive refusée : elle dépasse la taille autorisée une fois décompressée."));
        }
        // The ratio is a whole-number division, so 1000000 bytes from 3000 give 333. Treating a
        // compressed size of 0 as 1 avoids dividing by zero. Entries up to ratio_floor_bytes are
        // exempt, since small repetitive files can compress very well.
        if (static_cast<qint64>(stat.size) > limits.ratio_floor_bytes &&
            static_cast<qint64>(stat.size) / std::max<qint64>(static_cast<qint64>(stat.comp_size), 1) >
                limits.max_ratio) {
            fail(
                QStringLiteral("Archive refusée : l'entrée %1 est compressée %2 fois, ce qu'aucun fichier de "
                               "projet n'atteint (bombe de décompression).")
                    .arg(name)
                    .arg(static_cast<qint64>(stat.size) /
                         std::max<qint64>(static_cast<qint64>(stat.comp_size), 1)));
        }
    }
    const QDir root(folder);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (!taken[static_cast<std::size_t>(i)]) {
            continue;
        }
        const zip_stat_t& stat = stats[static_cast<std::size_t>(i)];
        const QString raw_name = QString::fromUtf8(stat.name);
        const QString name = confined_entry_name(raw_name);
        if (name.isEmpty()) {
            continue;
        }
        const QString target = root.filePath(name);
        // The raw name is tested because confining it has already removed the trailing slash that
        // marks a folder.
        if (raw_name.endsWith(QLatin1Char('/')) || raw_name.endsWith(QLatin1Char('\\'))) {
            root.mkpath(name);
            continue;
        }
        // An archive need not list its folders, so the parents of each file are created here.
        root.mkpath(QFileInfo(target).path());
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(QStringLiteral("Impossible d'écrire %1 (%2)")
                     .arg(target, french_error_text(out.errorString())));
        }
        zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(i), 0);
        if (!file) {
            out.close();
            // Opening for writing has already created or emptied the target, so it is removed and
            // no empty file is left in its place.
            out.remove();
            fail(QStringLiteral("Entrée illisible %1 (%2)").arg(name, archive_error(archive_)));
        }
        char buffer[1 << 16];
        zip_int64_t read = 0;
        qint64 entry_bytes = 0;
        // Errors in the loop are recorded, not thrown, so that the entry and the output file are
        // closed and the partial file removed in one place.
        QString failure;
        // The inflater does not stop at the declared size by itself: a forged header must not
        // write more than was checked above.
        const qint64 declared = static_cast<qint64>(stat.size);
        while ((read = zip_fread(file, buffer, sizeof buffer)) > 0) {
            entry_bytes += read;
            // The count is tested before the write, so a block that goes past the declared size
            // never reaches the file.
            if (entry_bytes > declared) {
                failure =
                    QStringLiteral("Archive refusée : l'entrée %1 contient plus que sa taille déclarée.")
                        .arg(name);
                break;
            }
            if (out.write(buffer, read) != read) {
                failure = QStringLiteral("Impossible d'écrire %1 (%2)")
                              .arg(target, french_error_text(out.errorString()));
                break;
            }
        }
        // Too few bytes is damage as well: an entry that declares 1000 bytes and ends after 900 is
        // refused.
        if (failure.isEmpty() && (read < 0 || entry_bytes != declared)) {
            failure = QStringLiteral("Entrée endommagée dans l'archive : %1").arg(name);
        }
        zip_fclose(file);
        // The last bytes leave the file's buffer only now: a full temporary folder fails here.
        errno = 0;
        if (failure.isEmpty() && (!out.flush() || out.error() != QFileDevice::NoError)) {
            failure = QStringLiteral("Impossible d'écrire %1 (%2)")
                          .arg(target, french_failure_text(out.errorString(), errno));
        }
        out.close();
        if (!failure.isEmpty()) {
            out.remove();
            fail(failure);
        }
    }
}

// Everything is written beside the target under another name, so the target is not touched before
// commit. ZIP_TRUNCATE discards what a leftover partial file may contain.
ZipWriter::ZipWriter(const QString& path) : path_(path), partial_path_(partial_path_beside(path)) {
    int error_code = 0;
    archive_ = zip_open(QFile::encodeName(partial_path_).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error_code);
    if (!archive_) {
        zip_error_t error;
        zip_error_init_with_code(&error, error_code);
        const QString text = french_error_text(QString::fromUtf8(zip_error_strerror(&error)));
        zip_error_fini(&error);
        fail(QStringLiteral("Impossible de créer l'archive %1 (%2)").arg(path, text));
    }
}

ZipWriter::~ZipWriter() {
    if (archive_) {
        zip_discard(archive_); // an unfinished write leaves the previous file untouched
    }
    // After a successful commit the partial file has become the target; in any other case it is
    // removed here.
    if (!committed_) {
        QFile::remove(partial_path_);
    }
}

// kStored selects plain storage and is turned into level 0; other values go to deflate as its
// level.
void ZipWriter::set_compression(long long index, int level) {
    const zip_int32_t method = level == kStored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    if (zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), method,
                                 static_cast<zip_uint32_t>(level == kStored ? 0 : level)) != 0) {
        fail(QStringLiteral("Compression impossible (%1)").arg(archive_error(archive_)));
    }
}

void ZipWriter::add_file(const QString& entry_name, const QString& file_path, int level) {
    if (!QFileInfo(file_path).isFile()) {
        fail(QStringLiteral("Fichier introuvable : %1").arg(file_path));
    }
    // Offset 0 and length -1 mean the whole file. libzip reads it only when commit closes the
    // archive, so the file must stay in place until then.
    zip_source_t* source = zip_source_file(archive_, QFile::encodeName(file_path).constData(), 0, -1);
    if (!source) {
        fail(QStringLiteral("Impossible de lire %1 (%2)").arg(file_path, archive_error(archive_)));
    }
    add_source(entry_name, source, level);
}

void ZipWriter::add_source(const QString& entry_name, zip_source* source, int level) {
    // ZIP_FL_OVERWRITE makes a second entry with the same name replace the first, so the last one
    // added wins.
    const zip_int64_t index = zip_file_add(archive_, entry_name.toUtf8().constData(), source,
                                           ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // libzip takes over the source only when the addition succeeds; after a failure it still
        // belongs to this code and must be freed.
        zip_source_free(source);
        fail(QStringLiteral("Impossible d'ajouter %1 (%2)").arg(entry_name, archive_error(archive_)));
    }
    set_compression(index, level);
}

void ZipWriter::add_bytes(const QString& entry_name, const QByteArray& bytes, int level) {
    // libzip is given a pointer, not a copy, so the bytes must live until zip_close has read them.
    // buffers_ holds them, which lets the caller drop its own array at once.
    buffers_.push_back(std::make_unique<QByteArray>(bytes));
    const QByteArray& kept = *buffers_.back();
    zip_source_t* source = zip_source_buffer(archive_, kept.constData(), static_cast<zip_uint64_t>(kept.size()), 0);
    if (!source) {
        fail(QStringLiteral("Impossible d'ajouter %1 (%2)").arg(entry_name, archive_error(archive_)));
    }
    add_source(entry_name, source, level);
}

void ZipWriter::commit() {
    // This is where the sources are read and compressed. On failure the archive stays open, and
    // archive_ is left set so that the destructor discards it.
    if (zip_close(archive_) != 0) {
        const QString text = archive_error(archive_);
        fail(QStringLiteral("Impossible d'écrire l'archive %1 (%2)").arg(path_, text));
    }
    // A successful zip_close has freed the archive, so the pointer is cleared to keep the
    // destructor from releasing it twice. The buffers may go only now, once their bytes are
    // written.
    archive_ = nullptr;
    buffers_.clear();
    // libzip writes no file for an archive without entries, so a missing file here means that
    // nothing was added.
    if (!QFileInfo(partial_path_).isFile()) {
        fail(QStringLiteral("Impossible d'écrire l'archive %1 (archive vide)").arg(path_));
    }
    // The archive's bytes reach the disk before its name does: after a power cut the target is
    // the previous archive or the new one, never a name without its content.
    if (!sync_to_disk(partial_path_, false)) {
        fail(QStringLiteral("Impossible d'écrire l'archive %1 (écriture sur le disque impossible)")
                 .arg(path_));
    }
    // The target is about to be replaced by a new file, so the permissions of the old one are
    // copied first; otherwise they would be lost.
    if (QFileInfo::exists(path_)) {
        QFile::setPermissions(partial_path_, QFile::permissions(path_));
    }
    QString reason;
    if (!replace_file(partial_path_, path_, reason)) {
        fail(QStringLiteral("Impossible d'écrire l'archive %1 (%2)").arg(path_, reason));
    }
    // Set only after the replacement has succeeded: a throw from any earlier step leaves it false,
    // and the destructor then removes the partial file.
    committed_ = true;
    // The new name is recorded in the folder, so the folder is synchronised too. The result is not
    // tested, because the target has already been replaced by then.
    sync_to_disk(QFileInfo(path_).absolutePath(), true);
}

} // namespace relevio
