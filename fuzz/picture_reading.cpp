// A picture as it comes from outside (a background, a dropped or pasted file), read through the
// program's own reader with its limits, from a file and from memory, then brought to the form a
// background is kept in.
#include "fuzz_support.h"

#include "core/picture_reading.h"
#include "project/image_adjuster.h"

#include <QByteArray>
#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace relevio;
    fuzz::ensure_application();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = fuzz::write_input(QStringLiteral("input.img"), data, size);
    QImage image;
    QString reason;
    bool too_large = false;
    if (read_picture(path, image, reason, &too_large)) {
        (void)to_background_format(std::move(image));
    }
    QImage from_memory;
    if (read_picture_data(bytes, from_memory, reason, &too_large)) {
        (void)decoded_picture_reason(from_memory);
        (void)to_background_format(std::move(from_memory));
    }
    (void)implausible_picture_reason(path);
    return 0;
}
