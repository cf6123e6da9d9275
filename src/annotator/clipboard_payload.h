#pragma once

#include "base/json.h"
#include "core/records/record.h"

#include <QPointF>
#include <QString>
#include <functional>
#include <optional>

namespace relevio {

// The one member of the clipboard text that marks it as ours.
inline constexpr const char* CLIPBOARD_PAYLOAD_KEY = "app_clipboard_v1";
// Where pasted records land relative to the copied ones, unless pasted in place.
inline constexpr double PASTE_OFFSET = 20.0;
// Clipboard text is outside input. A real selection, logos included, is far below this; a larger
// text is not read at all, so that a stray multi-megabyte paste cannot hold the window.
inline constexpr qsizetype MAX_CLIPBOARD_PAYLOAD_CHARS = 16 * 1024 * 1024;

// The clipboard text of these records: {"app_clipboard_v1": [...]} with ", " between members
// and elements, ": " after names and every non-ASCII character as a \u escape, so that any JSON
// reader (and any other copy of the program) reads it back.
QString clipboard_payload_text(const RecordList& records);

// Writes JSON in that same text form.
std::string write_clipboard_json(const Json& value);

// The serialised records of a clipboard text, or none when the text is not a payload: too long,
// not JSON, nested deeper than any project, not an object, or without the member (or with one
// that is not an array). Never throws.
std::optional<Json> read_clipboard_payload(const QString& text);

// What a paste needs to turn serialised records into new records.
struct PasteContext {
    QString layer_id;
    bool in_place = false;
    // The project's annotations, for the next probe numbers.
    const RecordList* existing = nullptr;
};

struct PasteResult {
    RecordList records;
    int skipped = 0; // objects of no kind or failing validation
};

// Builds the records of a paste: fresh identifiers, the active layer, the offset, probes numbered
// after those of the project and those pasted before them. A group's children get fresh
// identifiers and the offset too (their layers stay), so a group pasted into its own project
// shares no identifier with the original. Records that fail the project loader's validation are
// skipped one by one.
PasteResult build_pasted_records(const Json& serialised, const PasteContext& context);

} // namespace relevio
