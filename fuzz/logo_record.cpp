// A logo record from a file: its picture (the input's bytes after two of width) decoded within the
// logo's bound and drawn at the width asked, into a small picture and at the export's scale.
#include "fuzz_support.h"

#include "annotator/items/logo_item.h"
#include "core/records/annotation_models.h"
#include "core/records/validation_error.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace relevio;
    fuzz::ensure_application();
    if (size < 2) {
        return 0;
    }
    // Widths up to 65 535, the picture's bytes after them.
    const int width = (data[0] << 8) | data[1];
    const QByteArray picture(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    try {
        const RecordPtr record = LogoModel::create({{"id", "l"},
                                                    {"position", Json::array({50.0, 50.0})},
                                                    {"width", width},
                                                    {"angle", 30.0},
                                                    {"image_b64", picture.toBase64().toStdString()}});
        LogoItem item(record);
        QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        item.paint(&painter, nullptr, nullptr);
        painter.scale(5, 5);
        item.paint(&painter, nullptr, nullptr);
    } catch (const ValidationError&) {
    }
    return 0;
}
