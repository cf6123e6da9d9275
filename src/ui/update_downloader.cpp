/*
 * Fetches a file over HTTP on a worker thread and writes it to disk as it arrives. A local event
 * loop runs one lambda, drain, which moves bytes from the reply to the file, while a timer watches
 * for a stop request. The flags set there are read after the loop to choose one outcome. A
 * completed or failed run reports once through finished_download; a stopped one reports nothing.
 */
#include "ui/update_downloader.h"

#include "base/system_error_text.h"
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace relevio {

UpdateDownloader::UpdateDownloader(const QString& url, const QString& save_path, qint64 max_bytes,
                                   QObject* parent)
    : QThread(parent), url_(url), save_path_(save_path), max_bytes_(max_bytes) {}

void UpdateDownloader::run() {
    // Created inside run so that the manager and its reply belong to the worker thread; the
    // UpdateDownloader object itself lives in the thread that created it.
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url_)};
    request.setTransferTimeout(TIMEOUT_MS);
    QNetworkReply* reply = manager.get(request);
    QFile file(save_path_);
    QString write_error;
    bool too_large = false;
    qint64 expected = 0;
    qint64 received = 0;
    bool stopped = false;
    bool opened = false;
    QEventLoop loop;

    auto http_status = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    // Called for each readyRead and once more after the loop. An error status, a failed write, a
    // stop or an excess makes it return at once, so an HTTP error page is not written to the
    // archive.
    auto drain = [&] {
        if (http_status() >= 400 || !write_error.isEmpty() || stopped || too_large) {
            return;
        }
        if (!file.isOpen()) {
            // A missing header gives 0: the early size check then passes, no percentage is
            // emitted, and the check on each chunk alone enforces the limit.
            expected = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (max_bytes_ >= 0 && expected > max_bytes_) {
                too_large = true;
                reply->abort();
                return;
            }
            // Unbuffered: each chunk is on disk when it is counted, so a stall or a cancel leaves
            // exactly what arrived.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
                write_error = french_error_text(file.errorString());
                reply->abort();
                return;
            }
            opened = true;
        }
        while (reply->bytesAvailable() > 0) {
            if (stop_requested_) {
                stopped = true;
                reply->abort();
                return;
            }
            const QByteArray chunk = reply->read(CHUNK_SIZE);
            // Tested before writing, so the file stays within the limit: with a limit of 10000 and
            // 8192 received, a chunk of 1808 bytes is kept and one of 1809 stops the download.
            if (max_bytes_ >= 0 && received + chunk.size() > max_bytes_) {
                too_large = true;
                reply->abort();
                return;
            }
            if (file.write(chunk) != chunk.size()) {
                write_error = french_error_text(file.errorString());
                reply->abort();
                return;
            }
            received += chunk.size();
            if (expected > 0) {
                Q_EMIT progress(int(received * 100 / expected));
            }
        }
    };
    connect(reply, &QNetworkReply::readyRead, &loop, drain);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer stop_poll;
    // A silent server triggers no readyRead, so the stop flag is also polled every 50 ms; abort
    // then makes the reply finish and ends the loop.
    connect(&stop_poll, &QTimer::timeout, &loop, [&] {
        if (stop_requested_ && !stopped) {
            stopped = true;
            reply->abort();
        }
    });
    stop_poll.start(50);
    // A reply that has already finished would not emit the signal again, and the loop would never
    // end.
    if (!reply->isFinished()) {
        loop.exec();
    }
    drain();
    file.close();

    if (stopped || stop_requested_) {
        reply->deleteLater();
        return;
    }
    // The order matters: abort leaves a cancel error on the reply, so the causes recorded here are
    // tested before reply->error().
    if (too_large) {
        file.remove();
        Q_EMIT finished_download(false, QStringLiteral("L'archive dépasse la taille annoncée par l'éditeur "
                                                       "(%1 octets) : le téléchargement a été arrêté.")
                                            .arg(max_bytes_));
    } else if (!write_error.isEmpty()) {
        Q_EMIT finished_download(false, QStringLiteral("Erreur d'écriture: %1").arg(write_error));
    } else if (http_status() == 404) {
        Q_EMIT finished_download(
            false,
            QStringLiteral("404 Client Error: Not Found for url: %1\n\nLe fichier de mise à jour n'est pas "
                           "disponible sur le serveur. Veuillez réessayer plus tard ou contacter le support.")
                .arg(url_));
    } else if (http_status() >= 400) {
        Q_EMIT finished_download(false, QStringLiteral("Erreur HTTP %1: %2\n\nURL: %3")
                                            .arg(http_status())
                                            .arg(reply->errorString(), url_));
    } else if (reply->error() != QNetworkReply::NoError) {
        Q_EMIT finished_download(false, reply->errorString());
    } else if (!opened) {
        // An empty body never opened the file: an older archive must not stay in its place.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            Q_EMIT finished_download(
                false, QStringLiteral("Erreur d'écriture: %1").arg(french_error_text(file.errorString())));
        } else {
            file.close();
            Q_EMIT finished_download(true, save_path_);
        }
    } else {
        Q_EMIT finished_download(true, save_path_);
    }
    reply->deleteLater();
}

} // namespace relevio
