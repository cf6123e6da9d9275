#pragma once

#include <QString>
#include <QThread>
#include <atomic>

namespace relevio {

// Downloads the update archive on its own thread, in chunks, reporting through queued signals.
class UpdateDownloader : public QThread {
    Q_OBJECT
public:
    static constexpr int CHUNK_SIZE = 8192;
    static constexpr int TIMEOUT_MS = 15000;

    // `max_bytes` is the signed size of the archive: the download stops as soon as the server
    // announces or sends more (-1: no limit).
    UpdateDownloader(const QString& url, const QString& save_path, qint64 max_bytes = -1,
                     QObject* parent = nullptr);

    // Checked between chunks: the worker then ends without reporting anything.
    void request_stop() { stop_requested_ = true; }
    bool stop_requested() const { return stop_requested_; }

Q_SIGNALS:
    void progress(int percent);
    void finished_download(bool success, const QString& path_or_error);

protected:
    void run() override;

private:
    QString url_;
    QString save_path_;
    qint64 max_bytes_ = -1;
    std::atomic<bool> stop_requested_{false};
};

} // namespace relevio
