// The update manifest comes from the network: parsed, its version compared with ours, the text the
// publisher signs built from it and its signature checked.
#include "fuzz_support.h"

#include "project/update_package.h"

#include <QByteArray>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace relevio;
    fuzz::ensure_application();
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const std::optional<UpdateManifest> manifest = parse_update_manifest(body, &error);
    if (!manifest) {
        return 0;
    }
    try {
        (void)version_greater_than(manifest->version, QStringLiteral("1.2.3"));
    } catch (const std::invalid_argument&) {
    }
    (void)update_signature_message(manifest->version, manifest->sha256, manifest->size);
    (void)verify_update_manifest(*manifest);
    (void)shell_quote(manifest->url);
    (void)batch_escape(manifest->url);
    return 0;
}
