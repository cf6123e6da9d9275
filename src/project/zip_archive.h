#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct zip;
struct zip_source;

namespace relevio {

// What an archive may unpack to: an archive we did not write cannot fill the disk or the memory.
struct ExtractionLimits {
    // Room for an uncompressed 20000 × 14000 scan, and no more.
    qint64 max_entry_bytes = 1200LL * 1024 * 1024;
    qint64 max_total_bytes = 1500LL * 1024 * 1024;
    int max_entries = 10000;
    // Deflate gives about 230:1 on a blank scan at the level we write images with and never more
    // than about 1030:1 on anything; an entry of this size packed beyond this ratio is a bomb.
    qint64 ratio_floor_bytes = 4LL * 1024 * 1024;
    qint64 max_ratio = 500;
};

// The entry name made safe to join to an extraction folder: separators unified, drive letters,
// empty, "." and ".." components dropped. Empty when nothing is left.
QString confined_entry_name(const QString& name);

// A ZIP archive opened for reading. Every failure throws std::runtime_error with a French text.
// Opening refuses what other tools would read differently: local headers that disagree with the
// central directory, entries whose bytes overlap, and entry names that collide once confined.
class ZipReader {
public:
    // An archive of more than `max_entries` entries is refused before it is opened.
    explicit ZipReader(const QString& path, int max_entries = ExtractionLimits().max_entries);
    // Deeper entries than this are no project's.
    static constexpr int kMaxEntryDepth = 16;
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    QStringList entry_names() const;
    bool has_entry(const QString& name) const;
    QByteArray read_entry(const QString& name, qint64 max_bytes) const;
    // Unpacks every entry below `folder` under its confined name. The declared sizes and ratios are
    // checked before anything is written, and no entry may inflate past its declared size.
    void extract_all(const QString& folder, const ExtractionLimits& limits = ExtractionLimits()) const;
    // The same for the entries with these confined names only; the others are neither checked nor
    // written, and cost nothing.
    void extract_entries(const QString& folder, const QStringList& confined_names,
                         const ExtractionLimits& limits = ExtractionLimits()) const;
    // The entry whose confined name is `confined_name` (as it would be extracted), or "" if none.
    QString entry_with_confined_name(const QString& confined_name) const;

private:
    void check_names() const;
    void extract(const QString& folder, const ExtractionLimits& limits, const QSet<QString>* only) const;

    zip* archive_ = nullptr;
};

// A ZIP archive written in one go. The archive is written to a partial file beside the target,
// flushed to disk, renamed over the target and the folder flushed: until a successful commit()
// (and if anything fails, the power included) a file already at the path stays as it was.
class ZipWriter {
public:
    explicit ZipWriter(const QString& path);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Deflate level 1..9 for the entry, or kStored to keep its bytes as they are: an image that is
    // compressed already gains under 1 % from deflate and costs the whole pass, so callers pick
    // per entry.
    static constexpr int kStored = 0;
    void add_file(const QString& entry_name, const QString& file_path, int level = 6);
    void add_bytes(const QString& entry_name, const QByteArray& bytes, int level = 6);
    void commit();
    // Where the archive is written until commit() renames it: a hidden name beside the target.
    const QString& partial_path() const { return partial_path_; }

private:
    void set_compression(long long index, int level);
    // Adds the entry; the archive takes the source, which is freed here if the entry is refused.
    void add_source(const QString& entry_name, zip_source* source, int level);

    zip* archive_ = nullptr;
    QString path_;
    QString partial_path_;
    bool committed_ = false;
    // libzip reads added buffers only at commit time, so they must live until then.
    std::vector<std::unique_ptr<QByteArray>> buffers_;
};

} // namespace relevio
