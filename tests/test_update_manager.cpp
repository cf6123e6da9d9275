/*
 * Takes the updater through its whole course against a local HTTP server: fetch the manifest,
 * check its signature, offer the update, download and check the archive, then write the script
 * that installs it. A test fills the server's routes, usually with publish(), queues an answer for
 * the offer dialog and runs check(); it then reads the recorded messages, the files in a temporary
 * program folder and the counters behind the replaced start, close and quit hooks. Keys are
 * generated on the spot, so good and bad signatures can both be made. The last tests inspect the
 * installer scripts as text and run the shell one on real files.
 */
#include "support/test_support.h"

#include "base/json.h"
#include "base/scripted_user_dialogs.h"
#include "project/update_package.h"
#include "ui/update_downloader.h"
#include "ui/update_manager.h"
#include "ui/update_offer_dialog.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>

using namespace relevio;
using namespace relevio::tests;

namespace {

// A tiny HTTP/1.0 server on 127.0.0.1, answering each path from a table.
class LocalHttpServer : public QObject {
public:
    // Tests build routes with braces, such as {200, body}, so the order of the first two fields
    // matters and a new field belongs at the end. Fields left out keep the defaults, which
    // describe a plain complete answer.
    struct Route {
        int status = 200;
        QByteArray body;
        // Without the header, the client learns that the body is over only from the closing of the
        // connection.
        bool content_length = true;
        // Sends this many bytes of the body, then nothing more (a stalled transfer).
        qsizetype stall_after = -1;
        // Never answers at all.
        bool silent = false;
        // Sends the head, then one byte of the body every this many milliseconds.
        int trickle_ms = 0;
    };
    // Looked up when a request arrives, so a test may change a route at any time before the client
    // asks for it.
    std::map<QString, Route> routes;

    LocalHttpServer() {
        // Port 0 lets the system pick a free one. url() reads it back, so an address can be built
        // only once the server listens.
        QVERIFY(server_.listen(QHostAddress::LocalHost, 0));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            }
        });
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }

private:
    // A request can arrive in pieces, and this runs for each of them. The pieces are gathered per
    // socket, and nothing is answered until the blank line that ends the head has come.
    void answer(QTcpSocket* socket) {
        QByteArray& request = pending_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n")) {
            return;
        }
        // The request line reads "GET /updates/version.json HTTP/1.1", so the second word is the
        // path. value() gives an empty array when there is none, which ends as a 404.
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        const auto found = routes.find(path);
        const Route route = found == routes.end() ? Route{404, "introuvable"} : found->second;
        if (route.silent) {
            return;
        }
        QByteArray head = "HTTP/1.0 " + QByteArray::number(route.status) +
                          (route.status == 200   ? " OK\r\n"
                           : route.status == 404 ? " Not Found\r\n"
                                                 : " Error\r\n");
        // Announces the full body even when stall_after sends less of it, so the client goes on
        // waiting for the rest.
        if (route.content_length) {
            head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
        }
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        if (route.trickle_ms > 0) {
            // The timer belongs to the socket and ends with it. The count of bytes sent lives
            // behind a shared pointer because the lambda's own captures are read-only from one
            // tick to the next. The connection stays open after the last byte.
            auto* timer = new QTimer(socket);
            auto sent = std::make_shared<qsizetype>(0);
            connect(timer, &QTimer::timeout, socket, [socket, sent, body = route.body] {
                if (*sent < body.size()) {
                    socket->write(body.mid((*sent)++, 1));
                }
            });
            timer->start(route.trickle_ms);
            return;
        }
        // Returns without closing: the client sees neither an end nor an error, only silence.
        if (route.stall_after >= 0) {
            socket->write(route.body.left(route.stall_after));
            return;
        }
        socket->write(route.body);
        // Qt first writes out what is still buffered and then closes, so the body is not cut
        // short.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    // Entries stay until the server goes. The sockets are children of server_ and live as long, so
    // a new connection cannot get the address of an old one and inherit its text.
    std::map<QTcpSocket*, QByteArray> pending_;
};

// A new Ed25519 key for each object, so two KeyPairs stand for two different publishers. The
// unique_ptr makes it impossible to copy, which is why helpers take it by reference.
struct KeyPair {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"),
                                                            &EVP_PKEY_free};
    QByteArray public_key() const {
        // Goes in as the room available and comes out as the bytes written; a raw Ed25519 public
        // key takes 32.
        std::size_t length = 32;
        QByteArray raw(32, '\0');
        EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(raw.data()), &length);
        return raw;
    }
    bool write_pem(const QString& path) const {
        // The key is written without a cipher, so the signing script can read it without a
        // passphrase. If the file cannot be opened, bio is null, the write is skipped and BIO_free
        // accepts the null.
        BIO* bio = BIO_new_file(path.toLocal8Bit().constData(), "w");
        const bool ok =
            bio && PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
        BIO_free(bio);
        return ok;
    }
    QString sign(const QByteArray& message) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        // No digest is named because Ed25519 does its own hashing. It also needs the whole message
        // in one call, hence EVP_DigestSign without separate update steps.
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get());
        std::size_t length = 64;
        QByteArray signature(64, '\0');
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.constData()),
                       std::size_t(message.size()));
        // The 64 bytes of the signature become 88 characters of Base64.
        return QString::fromLatin1(signature.toBase64());
    }
};

QString sha256_hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// By default the manifest has empty digest and signature strings and no size at all: a negative
// size leaves the key out, which is different from announcing 0.
QByteArray manifest_json(const QString& version, const QString& url, const QString& sha256 = QString(),
                         const QString& signature = QString(), qint64 size = -1,
                         const QString& changelog = QStringLiteral("Corrections")) {
    Json manifest = {{"version", version.toStdString()},
                     {"changelog", changelog.toStdString()},
                     {"url", url.toStdString()},
                     {"sha256", sha256.toStdString()},
                     {"signature", signature.toStdString()}};
    if (size >= 0) {
        manifest["size"] = size;
    }
    return QByteArray::fromStdString(manifest.dump());
}

} // namespace

class TestUpdateManager : public QObject {
    Q_OBJECT
    ScriptedUserDialogs* dialogs = nullptr;
    std::unique_ptr<QTemporaryDir> app_folder;
    // Declared before the manager, so that the manager, whose requests go to this server, is
    // destroyed first. cleanup() keeps the same order.
    std::unique_ptr<LocalHttpServer> server;
    std::unique_ptr<UpdateManager> manager;
    // Generated once with the test object and shared by its tests; init() gives the public half to
    // each new manager.
    KeyPair publisher;
    // This list and the two members below stand in for the outside world: the hooks set in init()
    // record here instead of running a script, quitting or closing a window.
    QStringList started_scripts;
    int quits = 0;
    bool window_closes = true;
    QString offer_summary;
    QString offer_changelog;
    // Starts like a zip file but is none, which does not matter because the script that would
    // unpack it is not run. It is 30032 bytes long; the offsets and cuts used in the tests below
    // lie inside that.
    const QByteArray archive = QByteArray("PK\x03\x04 une archive de mise a jour ") + QByteArray(30000, 'z');

    // A manifest announcing 9.0.0 for `body`, signed by `signer` over `signed_version`.
    void publish(const QByteArray& body, const KeyPair& signer, const QString& signed_version = "9.0.0",
                 const QByteArray& signed_bytes = QByteArray(),
                 const QString& changelog = QStringLiteral("Corrections")) {
        // The manifest describes the announced bytes while the server sends `body`. Passing
        // different ones imitates an archive changed after it was signed; leaving signed_bytes
        // null makes them the same.
        const QByteArray announced = signed_bytes.isNull() ? body : signed_bytes;
        // The signature covers the version, the digest and the size. signed_version goes only into
        // that message, while the manifest says 9.0.0 in any case, so another value gives a real
        // signature that does not fit.
        const QString digest = sha256_hex(announced);
        server->routes["/updates/archive.zip"] = {200, body};
        server->routes["/updates/version.json"] = {
            200,
            manifest_json("9.0.0", server->url("/updates/archive.zip"), digest,
                          signer.sign(update_signature_message(signed_version, digest, announced.size())),
                          announced.size(), changelog)};
    }

    // Runs one check to its end; the window stays free meanwhile.
    void check(bool silent) {
        // The spy must exist before the check starts, or an early signal would be missed. A
        // QVERIFY that fails here leaves only this helper; the calling test goes on to its own
        // checks.
        QSignalSpy finished(manager.get(), &UpdateManager::check_finished);
        manager->check_for_updates(silent);
        QVERIFY(manager->is_checking());
        QVERIFY(finished.wait(20000));
        QVERIFY(!manager->is_checking());
    }

    // The next offer is answered so; the dialog shown is kept for a look at it.
    void answer_offer(bool accept) {
        // Runs while the offer is open and copies its texts, because the dialog may be gone when
        // the test compares them. A dialog of another type leaves both texts empty, so the
        // comparison fails.
        dialogs->dialog_answers.push_back([this, accept](QDialog& dialog) {
            auto* offer = qobject_cast<UpdateOfferDialog*>(&dialog);
            offer_summary = offer ? offer->summary_label()->text() : QString();
            offer_changelog = offer ? offer->changelog_view()->toPlainText() : QString();
            return accept ? QDialog::Accepted : QDialog::Rejected;
        });
    }

    void accept_offer_and_wait() {
        answer_offer(true);
        // Watches from before the check, since the download may be over by the time check()
        // returns. wait() sees only signals still to come, so one already counted has to be
        // accepted first.
        QSignalSpy handled(manager.get(), &UpdateManager::download_handled);
        check(false);
        QVERIFY(handled.count() == 1 || handled.wait(20000));
    }

private Q_SLOTS:
    void init() {
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        // Ownership passes on in the next line; this pointer serves until the next init() installs
        // another set of answers.
        dialogs = scripted.get();
        install_user_dialogs(std::move(scripted));
        app_folder = std::make_unique<QTemporaryDir>();
        server = std::make_unique<LocalHttpServer>();
        // The address is known only after the server has its port. The variable belongs to the
        // whole process, so it is set anew for each test.
        qputenv("UPDATE_TEST_URL", server->url("/updates/version.json").toUtf8());
        manager = std::make_unique<UpdateManager>(nullptr, nullptr);
        // The archive and the script are written here, so the tests touch nothing beside the real
        // program.
        manager->app_dir = app_folder->path();
        manager->app_path = app_folder->filePath(QStringLiteral("relevio"));
        manager->public_key = publisher.public_key();
        // Short, so that the time-out case ends quickly. Tests that send a lot or measure time set
        // their own limit.
        manager->manifest_timeout_ms = 400;
        started_scripts.clear();
        quits = 0;
        manager->start_script = [this](const QString& path) {
            started_scripts << path;
            return true;
        };
        manager->quit_application = [this] { ++quits; };
        window_closes = true;
        // Reads window_closes when it is called, so a test can still change the answer after
        // init().
        manager->close_window = [this] { return window_closes; };
    }

    void cleanup() {
        // The manager goes first, while the server its requests point to still exists.
        manager.reset();
        server.reset();
    }

    void version_comparison() {
        // Missing parts count as zero, so 2.3 equals 2.3.0, and parts compare as numbers, so
        // 2.10.0 is above 2.9.9 although "1" sorts before "9".
        const struct {
            const char* candidate;
            const char* current;
            bool greater;
        } cases[] = {
            {"2.3", "2.3.0", false},     {"2.3.0", "2.3", false},  {"2.10.0", "2.9.9", true},
            {"2.9.9", "2.10.0", false},  {"3", "2.99.99", true},   {"2.2.9.1", "2.2.9", true},
            {"2.2.9", "2.2.9.0", false}, {"0.0.1", "0.0.0", true}, {"1.0.0", "1.0.0", false},
        };
        for (const auto& entry : cases) {
            QVERIFY2(version_greater_than(entry.candidate, entry.current) == entry.greater, entry.candidate);
        }
        // A suffix, nothing at all, an empty part, a letter, a sign and a space: each makes the
        // text no version at all rather than a version with a zero in it.
        for (const char* bad : {"3.0.0-beta", "", "1..2", "v1.2", "1.-2.0", "1. 2"}) {
            QVERIFY2(!parse_version(bad), bad);
        }
        // A malformed version throws instead of counting as "not greater", so a caller has to be
        // ready for it.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, version_greater_than("3.0.0-beta", "2.2.9"));
    }

    void manifest_address_comes_from_the_environment_then_the_setting() {
        QCOMPARE(manager->manifest_url(), server->url("/updates/version.json"));
        // The address is read at each call, so the same manager now falls back to its setting.
        // init() puts the variable back for the next test.
        qunsetenv("UPDATE_TEST_URL");
        QCOMPARE(manager->manifest_url(), QStringLiteral("https://updates.relevio.fr/updates/version.json"));
        QVERIFY(manager->manifest_url().endsWith(QStringLiteral("/updates/version.json")));
    }

    void manifest_failures_warn_only_when_not_silent_data() {
        QTest::addColumn<QString>("case_name");
        for (const char* name : {"not_json", "array", "no_version", "beta", "http_404", "timeout"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }
    // The same bad answer is checked twice, silently first. Since nothing has been asked by then,
    // the single message found afterwards must come from the second check.
    void manifest_failures_warn_only_when_not_silent() {
        QFETCH(QString, case_name);
        LocalHttpServer::Route route;
        if (case_name == "not_json") {
            route.body = "<html>pas du json</html>";
        } else if (case_name == "array") {
            route.body = "[1, 2]";
        } else if (case_name == "no_version") {
            route.body = R"({"url": "https://example.invalid/a.zip"})";
        } else if (case_name == "beta") {
            // Sound JSON, but with a version that cannot be parsed.
            route.body = manifest_json("3.0.0-beta", "https://example.invalid/a.zip");
        } else if (case_name == "http_404") {
            route = {404, "introuvable"};
        } else {
            route.silent = true;
        }
        server->routes["/updates/version.json"] = route;
        check(true);
        QVERIFY(dialogs->asked.empty());
        check(false);
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Erreur réseau")});
        QVERIFY(dialogs->asked.front().text.startsWith(
            QStringLiteral("Impossible de vérifier les mises à jour.\n")));
    }

    void same_version_is_up_to_date() {
        // Neither manifest here is signed, yet the outcome is "up to date" and not an error: a
        // manifest that offers nothing newer needs no signature.
        server->routes["/updates/version.json"] = {200, manifest_json("2.2.9", "x")};
        check(true);
        QVERIFY(dialogs->asked.empty());
        server->routes["/updates/version.json"] = {200, manifest_json("2.2", "x")};
        check(false);
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Mise à jour")});
    }

    void a_newer_version_is_offered_even_silently_and_can_be_declined() {
        publish(archive, publisher);
        // Silent mode holds back failures and the "up to date" message, not an offer.
        answer_offer(false);
        check(true);
        // `asked` counts the offer as well as messages, whereas message_titles() lists the
        // messages only.
        QCOMPARE(dialogs->asked.size(), std::size_t(1));
        QCOMPARE(dialogs->asked.front().title, QStringLiteral("Mise à Jour Disponible - Relevio"));
        QVERIFY(offer_summary.endsWith(QStringLiteral("• Nouvelle version : 9.0.0")));
        QCOMPARE(offer_changelog, QStringLiteral("Corrections"));
        QVERIFY(!manager->downloader());
        QVERIFY(!QFile::exists(app_folder->filePath(QStringLiteral("update_temp.zip"))));
    }

    void a_signed_update_is_downloaded_verified_and_installed() {
        publish(archive, publisher);
        accept_offer_and_wait();
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Téléchargement terminé")});
        const QString script = app_folder->filePath(QStringLiteral("updater.sh"));
        // The script is only recorded, not run, so the archive and the script are still there to
        // be read below.
        QCOMPARE(started_scripts, QStringList{script});
        QCOMPARE(quits, 1);
        QFile archive_file(app_folder->filePath(QStringLiteral("update_temp.zip")));
        QVERIFY(archive_file.open(QIODevice::ReadOnly));
        QCOMPARE(archive_file.readAll(), archive);
        QFile script_file(script);
        QVERIFY(script_file.open(QIODevice::ReadOnly));
        QVERIFY(script_file.readAll().startsWith("#!/bin/sh\ncd -- '"));
    }

    void a_download_without_content_length_keeps_the_bar_at_zero() {
        publish(archive, publisher);
        // Changed after publish(), which is in time because the archive is requested only once the
        // offer has been accepted.
        server->routes["/updates/archive.zip"].content_length = false;
        int highest = -1;
        answer_offer(true);
        QSignalSpy handled(manager.get(), &UpdateManager::download_handled);
        check(false);
        QVERIFY(manager->progress_dialog());
        // The downloader exists only after the offer is accepted, so the connection cannot be made
        // earlier. Without a total there is no percentage to give, and -1 shows that no progress
        // signal came.
        connect(manager->downloader(), &UpdateDownloader::progress, this,
                [&highest](int value) { highest = value; });
        QVERIFY(handled.wait(20000));
        QCOMPARE(highest, -1);
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Téléchargement terminé")});
        QCOMPARE(quits, 1);
    }

    void cancelling_the_download_returns_quietly() {
        publish(archive, publisher);
        // Sends 10000 of the 30032 bytes and then keeps the connection open, so the download is
        // surely still running when it is cancelled.
        server->routes["/updates/archive.zip"].stall_after = 10000;
        answer_offer(true);
        check(false);
        QPointer<UpdateDownloader> worker = manager->downloader();
        QVERIFY(worker);
        // Waits for bytes on disk, so that the click interrupts a transfer under way and not one
        // about to start.
        QTRY_VERIFY(QFileInfo(app_folder->filePath(QStringLiteral("update_temp.zip"))).size() > 0);
        QSignalSpy handled(manager.get(), &UpdateManager::download_handled);
        // The dialog's own "Annuler" button, as the user presses it.
        QPushButton* cancel = manager->progress_dialog()->findChild<QPushButton*>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Annuler"));
        cancel->click();
        // The manager lets go of the worker at once, while the worker itself is deleted a little
        // later; the QPointer shows when.
        QVERIFY(!manager->downloader());
        QTRY_VERIFY_WITH_TIMEOUT(!worker, 5000);
        // A cancelled download is not reported as handled. The wait gives a late signal 300 ms to
        // show up.
        QVERIFY(!handled.wait(300));
        QCOMPARE(dialogs->asked.size(), std::size_t(1)); // the offer only
        QVERIFY(started_scripts.isEmpty());
        QCOMPARE(quits, 0);
    }

    void a_missing_archive_says_it_is_not_on_the_server() {
        publish(archive, publisher);
        // The signed manifest stays, so the offer is made as usual and only the download meets the
        // 404.
        server->routes.erase("/updates/archive.zip");
        accept_offer_and_wait();
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Erreur de Téléchargement")});
        QVERIFY(dialogs->asked.back().text.startsWith(
            QStringLiteral("Le fichier de mise à jour n'est pas disponible sur le serveur.")));
        QVERIFY(started_scripts.isEmpty());
    }

    void a_manifest_without_url_fails_in_the_worker() {
        publish(archive, publisher);
        Json manifest = Json::parse(server->routes["/updates/version.json"].body.toStdString());
        // The address is not part of the signed message, so the manifest still passes and is
        // offered. The lack of it shows only when the download starts.
        manifest.erase("url");
        server->routes["/updates/version.json"].body = QByteArray::fromStdString(manifest.dump());
        accept_offer_and_wait();
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Erreur de Téléchargement")});
        QVERIFY(dialogs->asked.back().text.startsWith(
            QStringLiteral("La mise à jour n'a pas pu être téléchargée.")));
    }

    void announcements_the_publisher_did_not_sign_are_never_offered_data() {
        QTest::addColumn<QString>("case_name");
        for (const char* name :
             {"unsigned", "other_key", "older_archive_as_newer", "size_altered", "no_size"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }
    void announcements_the_publisher_did_not_sign_are_never_offered() {
        QFETCH(QString, case_name);
        if (case_name == "unsigned") {
            server->routes["/updates/version.json"] = {
                200, manifest_json("9.0.0", server->url("/updates/archive.zip"))};
        } else if (case_name == "other_key") {
            // Signs correctly, but with a key the manager does not know.
            KeyPair stranger;
            publish(archive, stranger);
        } else if (case_name == "older_archive_as_newer") {
            // A genuine archive of 1.0.0, correctly signed for 1.0.0, announced as 9.0.0.
            publish(archive, publisher, "1.0.0");
        } else {
            publish(archive, publisher);
            Json manifest = Json::parse(server->routes["/updates/version.json"].body.toStdString());
            if (case_name == "size_altered") {
                // The size is signed too: 60064 instead of 30032 no longer matches the message,
                // although the digest is right.
                manifest["size"] = archive.size() * 2;
            } else {
                manifest.erase("size");
            }
            server->routes["/updates/version.json"].body = QByteArray::fromStdString(manifest.dump());
        }
        // The genuine archive is there in each case, so a refusal cannot come from a missing file.
        server->routes["/updates/archive.zip"] = {200, archive};
        check(true);
        QVERIFY(dialogs->asked.empty()); // a silent check says nothing, and offers nothing
        check(false);
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Erreur réseau")});
        QVERIFY(
            dialogs->asked.back().text.contains(QStringLiteral("ne provient pas de l'éditeur de Relevio")));
        QVERIFY(!manager->downloader());
        QVERIFY(!QFile::exists(app_folder->filePath(QStringLiteral("update_temp.zip"))));
    }

    void altered_archives_are_refused_before_anything_is_unpacked_data() {
        QTest::addColumn<QString>("case_name");
        for (const char* name : {"flipped_byte", "truncated"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }
    void altered_archives_are_refused_before_anything_is_unpacked() {
        QFETCH(QString, case_name);
        if (case_name == "flipped_byte") {
            QByteArray altered = archive;
            // Turns one 'z' into '{'. The length stays the same, so only the digest can tell the
            // difference.
            altered[5000] = char(altered[5000] ^ 0x01);
            publish(altered, publisher, "9.0.0", archive);
        } else {
            // The server sends 15016 bytes and announces just as many, so the transfer itself
            // looks complete; it is the signed size and digest that do not fit.
            publish(archive.left(archive.size() / 2), publisher, "9.0.0", archive);
        }
        accept_offer_and_wait();
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Erreur de Téléchargement")});
        QVERIFY(dialogs->asked.back().text.contains(QStringLiteral("Rien n'a été installé.")));
        // The refused archive is removed and no script is written, so nothing is left that could
        // be installed later.
        QVERIFY(!QFile::exists(app_folder->filePath(QStringLiteral("update_temp.zip"))));
        QVERIFY(!QFile::exists(app_folder->filePath(QStringLiteral("updater.sh"))));
        QVERIFY(started_scripts.isEmpty());
        QCOMPARE(quits, 0);
    }

    void a_download_growing_past_the_signed_size_is_stopped_data() {
        QTest::addColumn<bool>("content_length");
        QTest::newRow("announced") << true;
        QTest::newRow("not announced") << false;
    }
    void a_download_growing_past_the_signed_size_is_stopped() {
        QFETCH(bool, content_length);
        // Serves 230032 bytes against 30032 signed. The two rows differ in whether the server
        // admits the size beforehand or the excess shows only as the bytes arrive.
        publish(archive + QByteArray(200000, 'x'), publisher, "9.0.0", archive);
        server->routes["/updates/archive.zip"].content_length = content_length;
        accept_offer_and_wait();
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Erreur de Téléchargement")});
        QVERIFY(dialogs->asked.back().text.contains(QStringLiteral("dépasse la taille annoncée")));
        // The size of a missing file is 0, so this holds whether the partial file is kept or
        // removed.
        QVERIFY(QFileInfo(app_folder->filePath(QStringLiteral("update_temp.zip"))).size() <= archive.size());
        QVERIFY(started_scripts.isEmpty());
    }

    void the_check_leaves_the_window_free_and_ends_at_its_deadline_data() {
        QTest::addColumn<QString>("case_name");
        QTest::newRow("silent server") << QStringLiteral("silent");
        QTest::newRow("one byte at a time") << QStringLiteral("trickle");
    }
    void the_check_leaves_the_window_free_and_ends_at_its_deadline() {
        QFETCH(QString, case_name);
        LocalHttpServer::Route route;
        route.body = manifest_json("9.0.0", "x");
        if (case_name == "silent") {
            route.silent = true;
        } else {
            // Never quiet long enough for a transfer time-out, never done either.
            route.trickle_ms = 50;
        }
        server->routes["/updates/version.json"] = route;
        // At one byte every 50 ms, only about 12 bytes arrive in this time. Each byte would
        // restart a limit on silence, so the deadline has to cover the whole request.
        manager->manifest_timeout_ms = 600;
        QElapsedTimer clock;
        clock.start();
        QSignalSpy finished(manager.get(), &UpdateManager::check_finished);
        manager->check_for_updates(false);
        // Half the deadline: a call that waited for the answer would take at least 600 ms.
        QVERIFY(clock.elapsed() < 300); // back to the window at once
        QVERIFY(manager->is_checking());
        // A second request while the first runs starts nothing new.
        manager->check_for_updates(true);
        QVERIFY(finished.wait(20000));
        // The second request was silent, yet the error below is still shown: the running check
        // keeps the mode it was started with.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Erreur réseau")});
        QVERIFY(dialogs->asked.back().text.contains(QStringLiteral("Délai d'attente dépassé (600 ms).")));
    }

    void an_oversized_manifest_is_not_read_data() {
        QTest::addColumn<bool>("content_length");
        QTest::newRow("announced") << true;
        QTest::newRow("not announced") << false;
    }
    void an_oversized_manifest_is_not_read() {
        QFETCH(bool, content_length);
        QByteArray body = manifest_json("9.0.0", "x");
        // Inserted right after the opening brace, so the manifest stays valid JSON and only its 3
        // MB are at fault.
        body.insert(1, QByteArray(R"("padding": ")") + QByteArray(3 * 1024 * 1024, 'a') + "\", ");
        LocalHttpServer::Route route{200, body};
        route.content_length = content_length;
        server->routes["/updates/version.json"] = route;
        // Long enough for the data to arrive, so that the error comes from the size and not from
        // the 400 ms set in init().
        manager->manifest_timeout_ms = 10000;
        check(false);
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Erreur réseau")});
        QVERIFY(dialogs->asked.back().text.contains(QStringLiteral("trop volumineuse (plus de 64 Ko)")));
    }

    void a_long_changelog_is_plain_text_in_a_box_that_fits_the_screen() {
        QStringList lines;
        for (int i = 1; i <= 80; ++i) {
            // Each line carries tags, which must come back as typed: text taken for rich text
            // would lose them.
            lines
                << QStringLiteral("Ligne %1 <b>gras</b> <a href=\"https://example.invalid\">lien</a>").arg(i);
        }
        const QString changelog = lines.join(QLatin1Char('\n'));
        UpdateOfferDialog dialog(QStringLiteral("2.2.9"), QStringLiteral("9.0.0"), changelog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.changelog_view()->toPlainText(), changelog);
        QVERIFY(dialog.changelog_view()->isReadOnly());
        QCOMPARE(dialog.summary_label()->textFormat(), Qt::PlainText);
        const QRect screen = dialog.screen()->availableGeometry();
        QVERIFY(dialog.frameGeometry().height() <= screen.height());
        // The buttons lie inside the dialog, below the box that scrolls.
        QVERIFY(dialog.accept_button()->isVisible());
        // Maps the lower edge of the button into the dialog's coordinates; further down than the
        // dialog's height, the button would be cut off.
        QVERIFY(dialog.accept_button()->mapTo(&dialog, QPoint(0, dialog.accept_button()->height())).y() <=
                dialog.height());
        // A range above zero means that the text is taller than its box, so the box scrolls
        // instead of stretching the dialog.
        QVERIFY(dialog.changelog_view()->verticalScrollBar()->maximum() > 0);
        QCOMPARE(dialog.accept_button()->text(), QStringLiteral("Oui, Mettre à Jour"));
        QVERIFY(dialog.accept_button()->isDefault());
    }

    void declining_to_close_after_the_download_cancels_the_update_and_says_so() {
        publish(archive, publisher);
        window_closes = false; // "Annuler" at the unsaved-work question
        accept_offer_and_wait();
        // Two messages in this order: the download succeeded, and only the refusal to close the
        // window stops the update.
        QCOMPARE(dialogs->message_titles(), (QStringList{QStringLiteral("Téléchargement terminé"),
                                                         QStringLiteral("Mise à jour annulée")}));
        QVERIFY(started_scripts.isEmpty());
        QCOMPARE(quits, 0);
        QVERIFY(!QFile::exists(app_folder->filePath(QStringLiteral("updater.sh"))));
        QVERIFY(!QFile::exists(app_folder->filePath(QStringLiteral("update_temp.zip"))));
    }

    void the_publishers_script_signs_what_the_program_accepts() {
        QTemporaryDir work;
        const QString key_path = work.filePath(QStringLiteral("cle.pem"));
        QVERIFY(publisher.write_pem(key_path));
        const QString archive_path = work.filePath(QStringLiteral("update.zip"));
        QFile file(archive_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(archive);
        // Closing writes out the buffered bytes, which the signing process has to find in the
        // file.
        file.close();
        QProcess sign;
        // The arguments go to the program as a list with no shell between, so the quotes and the
        // line break in the changelog arrive unchanged.
        sign.start(QStringLiteral(RELEVIO_SOURCE_DIR "/scripts/sign-update"),
                   {key_path, archive_path, QStringLiteral("2.4.0"),
                    QStringLiteral("https://example.invalid/u.zip"),
                    QStringLiteral("Des \"nouveautés\"\net plus")});
        QVERIFY(sign.waitForFinished(20000));
        QCOMPARE(sign.exitCode(), 0);
        QString error;
        const std::optional<UpdateManifest> manifest =
            parse_update_manifest(sign.readAllStandardOutput(), &error);
        QVERIFY2(manifest, qPrintable(error));
        QCOMPARE(manifest->changelog, QStringLiteral("Des \"nouveautés\"\net plus"));
        // An empty string means accepted; otherwise the text gives the reason. The same archive is
        // then refused under another key and under another version number, since both enter into
        // the signature.
        QCOMPARE(verify_update_archive(archive_path, *manifest, publisher.public_key()), QString());
        KeyPair stranger;
        QVERIFY(!verify_update_archive(archive_path, *manifest, stranger.public_key()).isEmpty());
        UpdateManifest relabelled = *manifest;
        relabelled.version = QStringLiteral("2.5.0");
        QVERIFY(!verify_update_archive(archive_path, relabelled, publisher.public_key()).isEmpty());
    }

    void an_unwritable_program_folder_points_to_the_package_manager() {
        publish(archive, publisher);
        // A folder that does not exist cannot be written to, whatever rights the user running the
        // tests has.
        manager->app_dir = app_folder->filePath(QStringLiteral("absent/usr-bin"));
        answer_offer(true);
        // The message appears although the check is silent, because the user has accepted an offer
        // by then and is waiting for a result.
        check(true);
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Mise à jour")});
        QVERIFY(dialogs->asked.back().text.contains(QStringLiteral("gestionnaire de paquets")));
        QVERIFY(!manager->downloader());
    }

    void updater_scripts_quote_every_path() {
        const QString awkward = QStringLiteral("Mes \"plans\" & 100% $HOME; 'x'");
        const QString batch =
            updater_batch_script(QStringLiteral("C:\\") + awkward, QStringLiteral("Relevio.exe"));
        // In a batch file a quote and a percent sign are written twice; the other characters can
        // stand as they are between quotes.
        QVERIFY(batch.contains(QStringLiteral("cd /d \"C:\\Mes \"\"plans\"\" & 100%% $HOME; 'x'\"\r\n")));
        QVERIFY(batch.contains(
            QStringLiteral("if exist \"Relevio.exe\" ren \"Relevio.exe\" \"Relevio_old.exe\"\r\n")));
        QVERIFY(batch.contains(QStringLiteral("tasklist /FI \"IMAGENAME eq Relevio.exe\"")));
        QVERIFY(batch.startsWith(QStringLiteral("@echo off\r\nchcp 65001 > nul\r\n")));
        // The archive's program already has the right name here, so there is nothing to move.
        QVERIFY(!batch.contains(QStringLiteral("move /y")));
        // A program the user renamed is replaced under its own name, and put back when the archive
        // holds no program.
        const QString renamed =
            updater_batch_script(QStringLiteral("C:\\x"), QStringLiteral("Relevio perso.exe"));
        QVERIFY(renamed.contains(QStringLiteral("if exist \"Relevio.exe\" if not exist \"Relevio perso.exe\" "
                                                "move /y \"Relevio.exe\" \"Relevio perso.exe\"")));
        // The test for a missing program must come before the old one is deleted, or there would
        // be nothing left to put back.
        QVERIFY(renamed.indexOf(QStringLiteral("if not exist \"Relevio perso.exe\" (")) <
                renamed.indexOf(QStringLiteral("del /f /q \"Relevio perso_old.exe\"")));
        // The backup's "_old" goes in front of the extension, and the name is escaped there as
        // well.
        const QString odd_exe = updater_batch_script(QStringLiteral("C:\\x"), QStringLiteral("a%b\".exe"));
        QVERIFY(odd_exe.contains(QStringLiteral("ren \"a%%b\"\".exe\" \"a%%b\"\"_old.exe\"")));

        // The shell reads each quoted path back as exactly the original text.
        for (const QString& text :
             {awkward, QStringLiteral("`touch pwned`"), QStringLiteral("$(id)"), QString()}) {
            QProcess shell;
            // printf %s repeats its argument without adding a line break, so the output can be
            // compared with the text itself.
            shell.start(QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"), QStringLiteral("printf %s ") + shell_quote(text)});
            QVERIFY(shell.waitForFinished());
            QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), text);
        }
        const QString shell_script = updater_shell_script(QStringLiteral("/opt/") + awkward, awkward, 4242);
        // A single quote cannot be escaped inside single quotes, so each one closes the string,
        // adds an escaped quote and opens the string again.
        QVERIFY(
            shell_script.contains(QStringLiteral("cd -- '/opt/Mes \"plans\" & 100% $HOME; '\\''x'\\''' ||")));
        // Signal 0 is not delivered; it only asks whether the process still exists. The number
        // 4242 is used as text here, and this script is not run.
        QVERIFY(shell_script.contains(QStringLiteral("while kill -0 4242 2>/dev/null; do")));
    }

    // Runs the shell updater in `folder` for a program named `program`, over an archive holding
    // `archived` (a file name) with "nouveau" in it; returns the script's exit code.
    int run_shell_updater(const QString& folder, const QString& program, const QString& archived) {
        QFile old_program(QDir(folder).filePath(program));
        old_program.open(QIODevice::WriteOnly);
        old_program.write("ancien");
        old_program.close();
        QTemporaryDir staging;
        QFile new_program(staging.filePath(archived));
        new_program.open(QIODevice::WriteOnly);
        new_program.write("nouveau");
        new_program.close();
        QProcess zip;
        // Zipping from inside the folder with a bare file name stores the entry without any path
        // in front.
        zip.setWorkingDirectory(staging.path());
        zip.start(QStringLiteral("zip"),
                  {QStringLiteral("-q"), QDir(folder).filePath(QStringLiteral("update_temp.zip")), archived});
        // Also covers a missing zip command. No test expects -1, so the failure shows in the
        // caller's comparison.
        if (!zip.waitForFinished() || zip.exitCode() != 0) {
            return -1;
        }
        // The program the script waits for, already gone.
        QProcess finished_process;
        finished_process.start(QStringLiteral("true"));
        finished_process.waitForStarted();
        // Must be read between start and finish, because QProcess reports 0 outside that time.
        // Once the process has ended, the script's waiting loop has nothing to wait for.
        const qint64 gone_pid = finished_process.processId();
        finished_process.waitForFinished();
        const QString script_path = QDir(folder).filePath(QStringLiteral("updater.sh"));
        QFile script(script_path);
        script.open(QIODevice::WriteOnly);
        script.write(updater_shell_script(folder, program, gone_pid).toUtf8());
        script.close();
        QProcess run;
        // Passed to the shell as an argument, so the script file needs no execute permission.
        run.start(QStringLiteral("/bin/sh"), {script_path});
        run.waitForFinished(20000);
        return run.exitCode();
    }

    // A file that cannot be opened reads as empty, so comparing it with the expected text fails
    // just as wrong contents would. Qt Test leaves this and the helper above alone because it runs
    // only slots without parameters.
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void the_shell_updater_installs_into_an_awkward_folder() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Mes \"plans\" & 100% $HOME; 'x'"));
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(run_shell_updater(folder, QStringLiteral("relevio"), QStringLiteral("relevio")), 0);
        const QString installed = QDir(folder).filePath(QStringLiteral("relevio"));
        QCOMPARE(contents(installed), QByteArray("nouveau"));
        // The new file was created without execute permission, so the script must have set it.
        QVERIFY(QFileInfo(installed).isExecutable());
        // The backup, the archive and finally the script itself are cleared away after a success.
        QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("relevio_old"))));
        QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("update_temp.zip"))));
        QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("updater.sh"))));
    }

    void the_shell_updater_replaces_a_renamed_program_under_its_own_name() {
        QTemporaryDir root;
        // The archive holds the program under its standard name, while the user's copy carries a
        // version in its name and has to keep that name.
        QCOMPARE(run_shell_updater(root.path(), QStringLiteral("relevio-2.2"), QStringLiteral("relevio")), 0);
        const QString installed = root.filePath(QStringLiteral("relevio-2.2"));
        QCOMPARE(contents(installed), QByteArray("nouveau"));
        QVERIFY(QFileInfo(installed).isExecutable());
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("relevio-2.2_old"))));
    }

    void the_shell_updater_keeps_the_old_program_when_the_archive_holds_none() {
        QTemporaryDir root;
        // The archive unpacks well but lacks the program, so the script ends with 1, puts the old
        // file back under its name and notes the reason in the log.
        QCOMPARE(run_shell_updater(root.path(), QStringLiteral("relevio"), QStringLiteral("autre-chose")), 1);
        QCOMPARE(contents(root.filePath(QStringLiteral("relevio"))), QByteArray("ancien"));
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("relevio_old"))));
        QVERIFY(contents(root.filePath(QStringLiteral("update_error.log")))
                    .contains("ne contient pas le programme"));
    }
};

// The test class is declared in a .cpp file, so the code that moc generates for it has to be
// included at the end for its slots to be found.
RELEVIO_TEST_MAIN(TestUpdateManager)
#include "test_update_manager.moc"
