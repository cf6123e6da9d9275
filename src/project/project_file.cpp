#include "project/project_file.h"
#include "project/project_json_writer.h"

#include "core/records/annotation_models.h"
#include "base/logger.h"
#include "core/records/validation_error.h"
#include "core/records/plan_models.h"

#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace relevio {

QString image_entry_name(const QString& current_image_path, bool has_memory_image) {
    if (!current_image_path.isEmpty()) {
        // The extension runs from the last dot of the file name, leading dots excepted, and
        // keeps the dot ("photo." gives "background_image.").
        const QString name = QFileInfo(current_image_path).fileName();
        int leading_dots = 0;
        while (leading_dots < name.size() && name[leading_dots] == QLatin1Char('.')) {
            ++leading_dots;
        }
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot >= leading_dots ? name.mid(dot) : QString();
        return QStringLiteral("background_image") + extension;
    }
    return has_memory_image ? QStringLiteral("background_image.png") : QString();
}

Json adjustments_to_json(const ImageAdjustments& adjustments) {
    Json json = Json::object();
    json["brightness"] = adjustments.brightness;
    json["contrast"] = adjustments.contrast;
    json["grayscale"] = adjustments.grayscale;
    return json;
}

namespace {
double slider_value(const Json& stored, const char* key) {
    if (!stored.is_object() || !stored.contains(key) || !stored[key].is_number()) {
        return 1.0;
    }
    const double position = std::round(stored[key].get<double>() * 100.0);
    return std::clamp(position, 50.0, 150.0) / 100.0;
}
} // namespace

ImageAdjustments adjustments_from_json(const Json& stored) {
    ImageAdjustments adjustments;
    adjustments.brightness = slider_value(stored, "brightness");
    adjustments.contrast = slider_value(stored, "contrast");
    if (stored.is_object() && stored.contains("grayscale")) {
        const Json& gray = stored["grayscale"];
        adjustments.grayscale = gray.is_boolean() ? gray.get<bool>() : (gray.is_number() && gray.get<double>() != 0);
    }
    return adjustments;
}

Json records_to_json(const RecordList& records) {
    Json array = Json::array();
    for (const RecordPtr& record : records) {
        array.push_back(record->to_json());
    }
    return array;
}

Json build_project_json(const QString& image_filename, const ImageAdjustments& adjustments, const Json& layers,
                        const RecordList& plan_objects, const RecordList& annotations) {
    Json data = Json::object();
    data["version"] = PROJECT_FILE_VERSION;
    data["image_filename"] = image_filename.toStdString();
    data["image_adjustments"] = adjustments_to_json(adjustments);
    data["layers"] = layers.is_array() ? layers : Json::array();
    data["plan_objects"] = records_to_json(plan_objects);
    data["annotations"] = records_to_json(annotations);
    return data;
}

Json build_autosave_json(const QString& image_path, const ImageAdjustments& adjustments, const Json& layers,
                         const RecordList& plan_objects, const RecordList& annotations) {
    Json data = Json::object();
    data["version"] = AUTOSAVE_FILE_VERSION;
    data["image_path"] = image_path.isEmpty() ? Json(nullptr) : Json(image_path.toStdString());
    data["image_adjustments"] = adjustments_to_json(adjustments);
    data["layers"] = layers.is_array() ? layers : Json::array();
    data["plan_objects"] = records_to_json(plan_objects);
    data["annotations"] = records_to_json(annotations);
    return data;
}

namespace {

void add_plan_object(ParsedProject& parsed, const Json& stored) {
    if (RecordPtr record = _create_model_from_dict(stored)) {
        parsed.plan_objects.push_back(std::move(record));
    } else {
        ++parsed.skipped_records;
    }
}

void add_annotation(ParsedProject& parsed, const Json& stored) {
    try {
        if (RecordPtr record = read_project_annotation(stored)) {
            parsed.annotations.push_back(std::move(record));
        } else {
            ++parsed.skipped_records;
        }
    } catch (const ValidationError& failure) {
        ++parsed.skipped_records;
        // A refused logo would otherwise write megabytes of Base64 into the log.
        QString content = QString::fromStdString(stored.dump());
        if (content.size() > 500) {
            content = content.left(500) + QStringLiteral("…");
        }
        log().error(QStringLiteral("Annotation invalide ignorée : %1 (%2)")
                        .arg(content, QString::fromUtf8(failure.what())));
    }
}

// The parts of a body that are no record lists.
void read_body_settings(ParsedProject& parsed, const Json& data) {
    parsed.adjustments = adjustments_from_json(data.value("image_adjustments", Json::object()));
    if (data.contains("layers") && data["layers"].is_array()) {
        parsed.layers = data["layers"];
    }
}

} // namespace

ParsedProject parse_project_body(const Json& data) {
    ParsedProject parsed;
    if (!data.is_object()) {
        throw std::runtime_error("le contenu du projet n'est pas un objet JSON");
    }
    if (data.contains("plan_objects") && data["plan_objects"].is_array()) {
        for (const Json& stored : data["plan_objects"]) {
            add_plan_object(parsed, stored);
        }
    }
    read_body_settings(parsed, data);
    if (data.contains("annotations") && data["annotations"].is_array()) {
        for (const Json& stored : data["annotations"]) {
            add_annotation(parsed, stored);
        }
    }
    return parsed;
}

namespace {
bool starts_number(char c) {
    return c == '-' || (c >= '0' && c <= '9');
}
bool continues_number(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The power of ten of a number's first significant digit: 2 for "123.4", -3 for "0.0012e0".
long long decimal_magnitude(std::string_view number) {
    std::size_t i = number.empty() || number[0] != '-' ? 0 : 1;
    long long integer_digits = 0;
    long long zeros_after_point = 0;
    bool significant = false;
    for (; i < number.size() && is_digit(number[i]); ++i) {
        significant = significant || number[i] != '0';
        integer_digits += significant ? 1 : 0;
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && is_digit(number[i]); ++i) {
            significant = significant || number[i] != '0';
            zeros_after_point += significant ? 0 : 1;
        }
    }
    long long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        i += i < number.size() && (number[i] == '-' || number[i] == '+') ? 1 : 0;
        for (; i < number.size() && is_digit(number[i]); ++i) {
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000000LL);
        }
        exponent = negative ? -exponent : exponent;
    }
    return (integer_digits > 0 ? integer_digits - 1 : -(zeros_after_point + 1)) + exponent;
}

// Too large for a double (1e400). A number too small for one is out of range as well, but the
// parser takes it as 0.
bool overflows_double(std::string_view number) {
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    return result.ec == std::errc::result_out_of_range && decimal_magnitude(number) > 0;
}

// What one pass over the text finds before the parser sees it.
struct TextScan {
    // Offsets and lengths of numbers too large for a double (1e400).
    std::vector<std::pair<qsizetype, qsizetype>> overflowing_numbers;
};

TextScan scan_json_text(const QByteArray& bytes) {
    TextScan scan;
    bool in_string = false;
    bool escaped = false;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (starts_number(c)) {
            qsizetype end = i + 1;
            bool exponent = false;
            while (end < size && continues_number(bytes[end])) {
                exponent = exponent || bytes[end] == 'e' || bytes[end] == 'E';
                ++end;
            }
            // Only an exponent or some 300 digits reach past a double: most numbers are spared the
            // conversion.
            if ((exponent || end - i > 300) &&
                overflows_double(
                    std::string_view(bytes.constData() + i, static_cast<std::size_t>(end - i)))) {
                scan.overflowing_numbers.emplace_back(i, end - i);
            }
            i = end - 1;
        }
    }
    return scan;
}

// The parser refuses the whole text for one number it cannot hold. Such a number becomes null,
// which no record field accepts: only the record holding it is refused, like any invalid value.
QByteArray with_overflowing_numbers_nulled(const QByteArray& bytes, const TextScan& scan) {
    QByteArray result = bytes;
    for (auto it = scan.overflowing_numbers.rbegin(); it != scan.overflowing_numbers.rend(); ++it) {
        result.replace(it->first, it->second, "null");
    }
    return result;
}
} // namespace

namespace {

// Checks UTF-8 in place: overlong forms, surrogates and code points past U+10FFFF are refused,
// as a decoder would, without building the decoded text.
bool is_valid_utf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        // ASCII runs are the whole of most project files: eight bytes at a time.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL) {
                break;
            }
            p += 8;
        }
        if (p == end) {
            break;
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (end - p < length || p[1] < low || p[1] > high) {
            return false;
        }
        for (int i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF) {
                return false;
            }
        }
        p += length;
    }
    return true;
}

// A rough count of the bytes a parsed value holds: the value itself, the block of a container or a
// text, an object member's key.
constexpr std::size_t kValueCost = sizeof(Json);
constexpr std::size_t kBlockCost = 48;

// Builds the parsed tree from the parser's events within JsonLimits. When `records` is given,
// the elements of the body's "plan_objects" and "annotations" lists are turned into records as
// soon as each is read and dropped from the tree, so that a large project never holds its whole
// text as a tree.
class BoundedJsonBuilder {
public:
    // `plan_key` names the list of plan records ("objects" in a .plan file); `with_annotations`
    // says whether an "annotations" list holds annotation records.
    BoundedJsonBuilder(const JsonLimits& limits, ParsedProject* records,
                       std::string plan_key = "plan_objects", bool with_annotations = true)
        : limits_(limits), records_(records), plan_key_(std::move(plan_key)),
          with_annotations_(with_annotations) {}

    Json root;
    // Set when a limit stopped the parse.
    std::string refusal;

    bool null() { return add(Json(nullptr), 0); }
    bool boolean(bool value) { return add(Json(value), 0); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value), 0); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value), 0); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(Json(value), 0); }
    bool string(Json::string_t& value) {
        if (value.size() > limits_.max_string_bytes) {
            return refuse("texte trop long");
        }
        const std::size_t cost = kBlockCost + value.size();
        return add(Json(std::move(value)), cost);
    }
    bool binary(Json::binary_t&) { return refuse("donnée binaire inattendue"); }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool key(Json::string_t& name) {
        if (name.size() > limits_.max_string_bytes) {
            return refuse("nom de clé trop long");
        }
        if (!charge(kBlockCost + name.size())) {
            return false;
        }
        Json& object = *stack_.back();
        const bool plan_list = name == plan_key_;
        if (stack_.size() == 1 && records_ && (plan_list || (with_annotations_ && name == "annotations"))) {
            // A repeated key replaces the earlier value, as it does for any other key.
            (plan_list ? plan_records_ : annotation_records_) = ParsedProject();
            pending_stream_ = plan_list ? Stream::Plan : Stream::Annotations;
        } else if (stack_.size() == 1) {
            pending_stream_ = Stream::None;
        }
        member_ = &object[name];
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    // The parser's own text is English and technical; the user reads where the text goes wrong.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        error_ = text_size == 0          ? std::string("texte vide")
                 : position >= text_size ? std::string("texte tronqué : il s'arrête avant sa fin")
                                         : "texte mal formé près de l'octet " + std::to_string(position);
        return false;
    }
    // The length of the text parsed, to tell a cut text from a wrong one.
    std::size_t text_size = 0;

    const std::string& parse_failure() const { return error_; }

    // The records read while streaming, in document order.
    void hand_over(ParsedProject& parsed) {
        parsed.plan_objects = std::move(plan_records_.plan_objects);
        parsed.annotations = std::move(annotation_records_.annotations);
        parsed.skipped_records = plan_records_.skipped_records + annotation_records_.skipped_records;
    }

private:
    enum class Stream { None, Plan, Annotations };

    bool refuse(const char* reason) {
        refusal = reason;
        return false;
    }

    bool charge(std::size_t cost) {
        if (++values_ > limits_.max_values) {
            return refuse("trop d'éléments");
        }
        live_cost_ += cost;
        if (live_cost_ > limits_.max_tree_bytes) {
            return refuse("contenu trop volumineux une fois lu");
        }
        return true;
    }

    // Places a new value where the parser is; returns it, or null when a limit refused it.
    Json* place(Json&& value) {
        if (stack_.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        *member_ = std::move(value);
        return member_;
    }

    bool add(Json&& value, std::size_t extra_cost) {
        if (!charge(kValueCost + extra_cost)) {
            return false;
        }
        const std::size_t cost_before = live_cost_ - kValueCost - extra_cost;
        place(std::move(value));
        if (streaming_at_top()) {
            finish_element(cost_before);
        }
        return true;
    }

    bool open(Json&& container) {
        if (static_cast<int>(stack_.size()) >= limits_.max_depth) {
            return refuse("structure trop profonde");
        }
        if (!charge(kValueCost + kBlockCost)) {
            return false;
        }
        if (streaming_at_top()) {
            element_cost_start_ = live_cost_ - kValueCost - kBlockCost;
        }
        const bool starts_stream =
            records_ && stack_.size() == 1 && container.is_array() && pending_stream_ != Stream::None;
        Json* placed = place(std::move(container));
        stack_.push_back(placed);
        if (starts_stream) {
            stream_ = pending_stream_;
            stream_depth_ = stack_.size();
        }
        return true;
    }

    bool close() {
        stack_.pop_back();
        if (stream_ != Stream::None && stack_.size() < stream_depth_) {
            stream_ = Stream::None; // the list itself is closed
        } else if (streaming_at_top()) {
            finish_element(element_cost_start_);
        }
        return true;
    }

    // True when the innermost open container is the streamed record list.
    bool streaming_at_top() const { return stream_ != Stream::None && stack_.size() == stream_depth_; }

    void finish_element(std::size_t cost_before) {
        Json& list = *stack_.back();
        if (stream_ == Stream::Plan) {
            add_plan_object(plan_records_, list.back());
        } else {
            add_annotation(annotation_records_, list.back());
        }
        list.erase(list.size() - 1);
        live_cost_ = cost_before;
    }

    const JsonLimits& limits_;
    ParsedProject* records_;
    std::string plan_key_;
    bool with_annotations_ = true;
    std::vector<Json*> stack_;
    Json* member_ = nullptr;
    Stream pending_stream_ = Stream::None;
    Stream stream_ = Stream::None;
    std::size_t stream_depth_ = 0;
    std::size_t element_cost_start_ = 0;
    std::size_t values_ = 0;
    std::size_t live_cost_ = 0;
    ParsedProject plan_records_;
    ParsedProject annotation_records_;
    std::string error_;
};

Json parse_bounded(const QByteArray& bytes, const JsonLimits& limits, ParsedProject* records,
                   std::string plan_key = "plan_objects", bool with_annotations = true) {
    if (!is_valid_utf8(bytes)) {
        throw std::runtime_error("le fichier n'est pas un texte UTF-8 valide");
    }
    const TextScan scan = scan_json_text(bytes);
    const QByteArray parsed =
        scan.overflowing_numbers.empty() ? bytes : with_overflowing_numbers_nulled(bytes, scan);
    BoundedJsonBuilder builder(limits, records, std::move(plan_key), with_annotations);
    builder.text_size = static_cast<std::size_t>(parsed.size());
    if (!Json::sax_parse(parsed.constBegin(), parsed.constEnd(), &builder)) {
        if (!builder.refusal.empty()) {
            throw std::runtime_error("JSON refusé : " + builder.refusal);
        }
        throw std::runtime_error("JSON invalide : " + builder.parse_failure());
    }
    if (records) {
        builder.hand_over(*records);
    }
    return std::move(builder.root);
}

} // namespace

Json parse_json_text(const QByteArray& bytes, const JsonLimits& limits) {
    return parse_bounded(bytes, limits, nullptr);
}

PlanFileText read_plan_file_text(const QByteArray& bytes, const JsonLimits& limits) {
    if (static_cast<qint64>(bytes.size()) > MAX_PLAN_FILE_BYTES) {
        throw std::runtime_error("fichier trop volumineux pour un plan");
    }
    PlanFileText result;
    ParsedProject parsed;
    const Json data = parse_bounded(bytes, limits, &parsed, "objects", false);
    if (!data.is_object()) {
        throw std::runtime_error("le fichier ne contient pas un objet JSON");
    }
    if (data.contains("objects") && !data["objects"].is_array()) {
        throw std::runtime_error("« objects » n'est pas une liste");
    }
    result.plan_objects = std::move(parsed.plan_objects);
    result.skipped_records = parsed.skipped_records;
    return result;
}

ProjectText read_project_text(const QByteArray& bytes, const JsonLimits& limits) {
    ProjectText result;
    result.data = parse_bounded(bytes, limits, &result.body);
    if (!result.data.is_object()) {
        throw std::runtime_error("le contenu du projet n'est pas un objet JSON");
    }
    read_body_settings(result.body, result.data);
    return result;
}

QByteArray dump_project_json(const Json& data) {
    const std::string text = data.dump(2, ' ', true);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

namespace {

// Below this many records a second thread costs more than it saves.
constexpr std::size_t kParallelRecords = 512;
// Room reserved per record, more than a record's text usually takes: growing a text of megabytes
// step by step copies it over and over, and pages left untouched cost nothing.
constexpr qsizetype kReservedRecordBytes = 1024;

// Records as the elements of a list nested `depth` spaces deep, each on its own lines as the
// pretty dump writes them, joined by ",\n".
void append_record_texts(const RecordList& records, std::size_t first, std::size_t end, unsigned depth,
                         QByteArray& out) {
    nlohmann::detail::serializer<Json> serializer(nlohmann::detail::output_adapter<char, QByteArray>(out),
                                                  ' ');
    const QByteArray indent(static_cast<qsizetype>(depth), ' ');
    for (std::size_t i = first; i < end; ++i) {
        if (i != first) {
            out += ",\n";
        }
        out += indent;
        serializer.dump(records[i]->to_json(), true, true, 2, depth);
    }
}

// A top-level member holding a list of records, as the pretty dump of the whole body writes it.
void append_record_list(const char* key, const RecordList& records, QByteArray& out) {
    out += ",\n  \"";
    out += key;
    out += "\": ";
    if (records.empty()) {
        out += "[]";
        return;
    }
    out += "[\n";
    if (records.size() < kParallelRecords) {
        append_record_texts(records, 0, records.size(), 4, out);
    } else {
        // Records are only read here, and each thread writes its own text.
        const std::size_t middle = records.size() / 2;
        QByteArray second_half;
        second_half.reserve(static_cast<qsizetype>(records.size() - middle) * kReservedRecordBytes);
        std::exception_ptr helper_failure;
        std::thread helper([&] {
            try {
                append_record_texts(records, middle, records.size(), 4, second_half);
            } catch (...) {
                helper_failure = std::current_exception();
            }
        });
        try {
            append_record_texts(records, 0, middle, 4, out);
        } catch (...) {
            helper.join();
            throw;
        }
        helper.join();
        if (helper_failure) {
            std::rethrow_exception(helper_failure);
        }
        out += ",\n";
        out += second_half;
    }
    out += "\n  ]";
}

} // namespace

QByteArray project_json_text(const QString& image_filename, const ImageAdjustments& adjustments,
                             const Json& layers, const RecordList& plan_objects,
                             const RecordList& annotations) {
    Json head = Json::object();
    head["version"] = PROJECT_FILE_VERSION;
    head["image_filename"] = image_filename.toStdString();
    head["image_adjustments"] = adjustments_to_json(adjustments);
    head["layers"] = layers.is_array() ? layers : Json::array();
    const std::string head_text = head.dump(2, ' ', true);
    QByteArray text;
    text.reserve(static_cast<qsizetype>(head_text.size()) +
                 static_cast<qsizetype>(plan_objects.size() + annotations.size() + 1) * kReservedRecordBytes);
    // Without its closing "\n}": the record lists follow.
    text.append(head_text.data(), static_cast<qsizetype>(head_text.size()) - 2);
    append_record_list("plan_objects", plan_objects, text);
    append_record_list("annotations", annotations, text);
    text += "\n}";
    return text;
}

} // namespace relevio
