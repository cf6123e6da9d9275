// Clipboard text as another program (or a hostile page) may leave it: recognised or refused, then
// turned into pasted records exactly as a paste does, and those records written back.
#include "fuzz_support.h"

#include "annotator/clipboard_payload.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace relevio;
    fuzz::ensure_application();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<Json> serialised = read_clipboard_payload(text);
    if (!serialised) {
        return 0;
    }
    // The project already holds probes, so numbering after them is exercised too.
    static const RecordList existing = [] {
        const std::optional<Json> seed = read_clipboard_payload(QStringLiteral(
            R"({"app_clipboard_v1": [{"id": "p-1", "layer_id": "default", "probe_type": "prelevement", "start_pos": [10.0, 20.0], "end_pos": [60.0, 80.0], "number": "7"}]})"));
        PasteContext none;
        none.layer_id = QStringLiteral("layer_default");
        return seed ? build_pasted_records(*seed, none).records : RecordList{};
    }();
    for (const bool in_place : {false, true}) {
        PasteContext context;
        context.layer_id = QStringLiteral("layer_default");
        context.in_place = in_place;
        context.existing = &existing;
        const PasteResult result = build_pasted_records(*serialised, context);
        (void)clipboard_payload_text(result.records);
    }
    return 0;
}
