#include "project/project_file.h"

#include "core/records/annotation_models.h"
#include "base/logger.h"
#include "core/records/validation_error.h"
#include "core/records/plan_models.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <stdexcept>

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

ParsedProject parse_project_body(const Json& data) {
    ParsedProject parsed;
    if (!data.is_object()) {
        throw std::runtime_error("le contenu du projet n'est pas un objet JSON");
    }
    if (data.contains("plan_objects") && data["plan_objects"].is_array()) {
        for (const Json& stored : data["plan_objects"]) {
            if (RecordPtr record = _create_model_from_dict(stored)) {
                parsed.plan_objects.push_back(std::move(record));
            } else {
                ++parsed.skipped_records;
            }
        }
    }
    parsed.adjustments = adjustments_from_json(data.value("image_adjustments", Json::object()));
    if (data.contains("layers") && data["layers"].is_array()) {
        parsed.layers = data["layers"];
    }
    if (data.contains("annotations") && data["annotations"].is_array()) {
        for (const Json& stored : data["annotations"]) {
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
    }
    return parsed;
}

namespace {
// Groups nest, but no real project comes near this depth; a forged file that nests deeper would
// exhaust the stack in the recursive copies and readers of the records.
constexpr int kMaxJsonNesting = 200;

int max_nesting(const QByteArray& bytes) {
    int depth = 0;
    int deepest = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : bytes) {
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
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}
} // namespace

Json parse_json_text(const QByteArray& bytes) {
    if (max_nesting(bytes) > kMaxJsonNesting) {
        throw std::runtime_error("structure JSON trop profonde");
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw std::runtime_error("le fichier n'est pas un texte UTF-8 valide");
    }
    (void)text;
    try {
        return Json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const Json::parse_error& failure) {
        throw std::runtime_error(std::string("JSON invalide : ") + failure.what());
    }
}

QByteArray dump_project_json(const Json& data) {
    const std::string text = data.dump(2, ' ', true);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace relevio
