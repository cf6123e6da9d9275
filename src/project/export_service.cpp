#include "project/export_service.h"

#include "base/logger.h"
#include "base/user_dialogs.h"
#include "project/parallel_png_writer.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QSaveFile>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace relevio {

namespace {

// Rendering runs in horizontal bands so that the progress advances and the window repaints
// between them; a band clipped out of the whole picture draws exactly the pixels it would have.
constexpr int kRenderBands = 8;

bool draws_record(const ExportScene& parts, const QGraphicsItem* item) {
    for (const QGraphicsItem* current = item; current; current = current->parentItem()) {
        if (parts.carries_record && parts.carries_record(current)) {
            return true;
        }
    }
    return false;
}

bool background_counts(const ExportScene& parts) {
    return parts.background && parts.background->scene();
}

bool overlay_counts(const ExportScene& parts) {
    return parts.plan_overlay && parts.scene && parts.plan_overlay->scene() == parts.scene;
}

// For the time of one band, the scene shows only what the picture holds: no selection marks
// (handles are drawn by selected items), no preview, handle or welcome item. Everything is put
// back before any event is processed, so the user's selection and tools never notice.
class PictureOnlyScene {
public:
    explicit PictureOnlyScene(const ExportScene& parts) : scene_(parts.scene) {
        {
            // Nothing changed for the rest of the program: the selection is put back as it was.
            const QSignalBlocker blocker(scene_);
            selected_ = scene_->selectedItems();
            for (QGraphicsItem* item : selected_) {
                item->setSelected(false);
            }
        }
        for (QGraphicsItem* item : scene_->items()) {
            if (item->parentItem() || item == parts.background || item == parts.plan_overlay ||
                draws_record(parts, item) || item->opacity() == 0) {
                continue;
            }
            // A transparent item is skipped by the renderer, and unlike hiding it keeps its focus.
            hidden_.emplace_back(item, item->opacity());
            item->setOpacity(0);
        }
    }
    ~PictureOnlyScene() {
        for (const auto& [item, opacity] : hidden_) {
            item->setOpacity(opacity);
        }
        const QSignalBlocker blocker(scene_);
        for (QGraphicsItem* item : selected_) {
            item->setSelected(true);
        }
    }
    PictureOnlyScene(const PictureOnlyScene&) = delete;
    PictureOnlyScene& operator=(const PictureOnlyScene&) = delete;

private:
    QGraphicsScene* scene_;
    QList<QGraphicsItem*> selected_;
    std::vector<std::pair<QGraphicsItem*, qreal>> hidden_;
};

// The bounding box of the pixels that are not fully transparent; empty when there is none.
QRect opaque_bounds(const QImage& image) {
    const int width = image.width();
    const int height = image.height();
    auto row = [&image](int y) { return reinterpret_cast<const quint32*>(image.constScanLine(y)); };
    auto row_has_content = [&](int y) {
        const quint32* pixels = row(y);
        for (int x = 0; x < width; ++x) {
            if (pixels[x] >> 24) {
                return true;
            }
        }
        return false;
    };
    int top = 0;
    while (top < height && !row_has_content(top)) {
        ++top;
    }
    if (top == height) {
        return {};
    }
    int bottom = height - 1;
    while (bottom > top && !row_has_content(bottom)) {
        --bottom;
    }
    int left = width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        const quint32* pixels = row(y);
        for (int x = 0; x < left; ++x) {
            if (pixels[x] >> 24) {
                left = x;
                break;
            }
        }
        for (int x = width - 1; x > right; --x) {
            if (pixels[x] >> 24) {
                right = x;
                break;
            }
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Premultiplied colour over white: c + (255 - a) per channel. The rows are shared between two
// threads: the pass reads 176 MB at "Haute".
void composite_on_white(const QImage& source, const QRect& area, QImage& output) {
    // Taken once here: the threads must not each ask the image to detach.
    uchar* const output_bits = output.bits();
    const qsizetype output_stride = output.bytesPerLine();
    const auto rows = [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const quint32* in =
                reinterpret_cast<const quint32*>(source.constScanLine(area.top() + y)) + area.left();
            uchar* out = output_bits + y * output_stride;
            for (int x = 0; x < area.width(); ++x) {
                const quint32 pixel = in[x];
                const quint32 blank = 255 - (pixel >> 24);
                out[3 * x] = static_cast<uchar>(((pixel >> 16) & 0xff) + blank);
                out[3 * x + 1] = static_cast<uchar>(((pixel >> 8) & 0xff) + blank);
                out[3 * x + 2] = static_cast<uchar>((pixel & 0xff) + blank);
            }
        }
    };
    const int middle = area.height() / 2;
    std::thread helper(rows, middle, area.height());
    rows(0, middle);
    helper.join();
}

void ensure_image(QImage& image, QSize size, QImage::Format format) {
    if (image.size() != size || image.format() != format || image.isDetached() == false) {
        image = QImage();
        image = QImage(size, format);
    }
    if (image.isNull()) {
        throw std::bad_alloc();
    }
}

} // namespace

QRectF ExportService::content_rect(const ExportScene& parts) {
    QRectF content;
    if (!parts.scene) {
        return content;
    }
    for (const QGraphicsItem* item : parts.scene->items()) {
        if (!item->isVisible() || !draws_record(parts, item)) {
            continue;
        }
        const QRectF bounds = item->sceneBoundingRect();
        if (!bounds.isEmpty()) {
            content = content.united(bounds);
        }
    }
    const bool background = background_counts(parts);
    if (background && parts.background->isVisible()) {
        content = content.united(parts.background->sceneBoundingRect());
    }
    if (overlay_counts(parts) && parts.plan_overlay->isVisible()) {
        content = content.united(parts.plan_overlay->sceneBoundingRect());
    }
    if (content.isEmpty()) {
        content = background ? parts.background->sceneBoundingRect() : parts.scene->itemsBoundingRect();
    }
    return content;
}

QSize ExportService::render_size(const QRectF& grown, int upscale) {
    const double width = std::max(1.0, grown.width() * upscale);
    const double height = std::max(1.0, grown.height() * upscale);
    const double k = std::min({1.0, EXPORT_MAX_WIDTH / width, EXPORT_MAX_HEIGHT / height,
                               std::sqrt(EXPORT_MAX_PIXELS / (width * height))});
    return QSize(std::max(1, static_cast<int>(width * k)), std::max(1, static_cast<int>(height * k)));
}

QImage ExportService::render(const ExportScene& parts, int upscale, const ExportProgress& progress) {
    const QRectF content = content_rect(parts).adjusted(-PROJECT_EXPORT_MARGIN, -PROJECT_EXPORT_MARGIN,
                                                        PROJECT_EXPORT_MARGIN, PROJECT_EXPORT_MARGIN);
    if (content.isEmpty()) {
        return {};
    }
    const QSize size = render_size(content, upscale);
    const double width = std::max(1.0, content.width() * upscale);
    const double height = std::max(1.0, content.height() * upscale);
    const double k = std::min({1.0, EXPORT_MAX_WIDTH / width, EXPORT_MAX_HEIGHT / height,
                               std::sqrt(EXPORT_MAX_PIXELS / (width * height))});
    const double scale = upscale * k;

    Buffers& buffers = upscale > 1 ? export_buffers_ : preview_buffers_;
    QImage& canvas = buffers.canvas;
    ensure_image(canvas, size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    last_render_size_ = size;

    const QImage* adjusted = nullptr;
    QRectF background_target;
    if (background_counts(parts) && !parts.source_image.isNull()) {
        adjusted = &adjuster_.apply(parts.source_image, parts.adjustments);
        const QPointF origin = (parts.background->scenePos() - content.topLeft()) * scale;
        background_target = QRectF(origin, parts.background->boundingRect().size() * scale);
    }

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(0, 0, size.width(), size.height());
    const int bands = std::min(kRenderBands, size.height());
    for (int band = 0; band < bands; ++band) {
        const int top = size.height() * band / bands;
        const int bottom = size.height() * (band + 1) / bands;
        painter.setClipRect(QRect(0, top, size.width(), bottom - top));
        if (adjusted) {
            painter.drawImage(background_target, *adjusted);
        }
        {
            const PictureOnlyScene clean(parts);
            parts.scene->render(&painter, target, content, Qt::KeepAspectRatio);
        }
        if (progress) {
            progress(static_cast<double>(band + 1) / bands);
        }
    }
    painter.end();

    QRect area = canvas.rect();
    const QRect opaque = opaque_bounds(canvas);
    if (!opaque.isEmpty()) {
        area = opaque
                   .adjusted(-PROJECT_EXPORT_ALPHA_PADDING, -PROJECT_EXPORT_ALPHA_PADDING,
                             PROJECT_EXPORT_ALPHA_PADDING, PROJECT_EXPORT_ALPHA_PADDING)
                   .intersected(canvas.rect());
    }
    QImage& output = buffers.output;
    ensure_image(output, area.size(), QImage::Format_RGB888);
    composite_on_white(canvas, area, output);
    return output;
}

QImage ExportService::create_final_image(const ExportScene& parts, int upscale, QWidget* parent,
                                         const ExportProgress& progress) {
    try {
        QImage image = render(parts, upscale, progress);
        if (image.isNull()) {
            user_dialogs().show_message(
                UserDialogs::MessageKind::Warning, parent, QStringLiteral("Rien à exporter"),
                QStringLiteral("La scène est vide ou ne contient aucun élément visible."));
        }
        return image;
    } catch (const std::bad_alloc&) {
        log().error(QStringLiteral("Erreur de mémoire lors de la création de l'image d'export."));
        user_dialogs().show_message(
            UserDialogs::MessageKind::Critical, parent, QStringLiteral("Erreur de Mémoire"),
            QStringLiteral("L'image est trop grande pour être exportée à cette résolution."));
    } catch (const std::exception& failure) {
        log().error(QStringLiteral("Erreur inattendue lors de la création de l'image d'export."), failure);
        user_dialogs().show_message(
            UserDialogs::MessageKind::Critical, parent, QStringLiteral("Erreur Inattendue"),
            QStringLiteral("Une erreur est survenue lors de la génération de l'image:\n%1")
                .arg(QString::fromUtf8(failure.what())));
    }
    return {};
}

QString ExportService::write_png(const QImage& rgb, const QString& path, const ExportProgress& progress) {
    const QImage pixels =
        rgb.format() == QImage::Format_RGB888 ? rgb : rgb.convertToFormat(QImage::Format_RGB888);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    const QString reason = write_parallel_png(pixels, file, progress);
    if (!reason.isEmpty()) {
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

} // namespace relevio
