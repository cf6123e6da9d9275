#include "project/export_service.h"

#include "project/beside_file.h"

#include "base/logger.h"
#include "base/system_error_text.h"
#include "base/user_dialogs.h"
#include "project/parallel_png_writer.h"

#include <QGraphicsEffect>
#include <QGraphicsItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHash>
#include <QPainter>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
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
    // `without_background`: the background item was painted apart and is hidden like a preview.
    // Items whose `reach` (device pixels) misses `band` are hidden too: a shadowed item clipped
    // out still renders and blurs its whole shadow.
    PictureOnlyScene(const ExportScene& parts, bool without_background,
                     const QHash<const QGraphicsItem*, QRect>& reach, const QRect& band)
        : scene_(parts.scene) {
        {
            // Nothing changed for the rest of the program: the selection is put back as it was.
            const QSignalBlocker blocker(scene_);
            selected_ = scene_->selectedItems();
            for (QGraphicsItem* item : selected_) {
                item->setSelected(false);
            }
        }
        for (QGraphicsItem* item : scene_->items()) {
            const bool kept = (item == parts.background && !without_background) ||
                              item == parts.plan_overlay || draws_record(parts, item);
            if (item->parentItem() || item->opacity() == 0) {
                continue;
            }
            if (kept) {
                const auto found = reach.constFind(item);
                if (found == reach.constEnd() || found->intersects(band)) {
                    mute_effect_of_a_huge_item(*item, found == reach.constEnd() ? QRect() : *found);
                    continue;
                }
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
        for (QGraphicsEffect* effect : muted_) {
            effect->setEnabled(true);
        }
        const QSignalBlocker blocker(scene_);
        for (QGraphicsItem* item : selected_) {
            item->setSelected(true);
        }
    }
    PictureOnlyScene(const PictureOnlyScene&) = delete;
    PictureOnlyScene& operator=(const PictureOnlyScene&) = delete;

private:
    // A shadow is drawn by rendering its item into an offscreen picture as large as the item on the
    // device, in every band the item crosses: for an item of tens of millions of pixels (a logo
    // 20 000 wide), gigabytes and seconds for a shadow a few pixels wide that nobody would see.
    void mute_effect_of_a_huge_item(QGraphicsItem& item, const QRect& device_reach) {
        constexpr qint64 kLargestShadowedPixels = 4096LL * 4096;
        QGraphicsEffect* effect = item.graphicsEffect();
        if (!effect || !effect->isEnabled() || device_reach.isEmpty() ||
            static_cast<qint64>(device_reach.width()) * device_reach.height() <= kLargestShadowedPixels) {
            return;
        }
        effect->setEnabled(false);
        muted_.push_back(effect);
    }

    QGraphicsScene* scene_;
    QList<QGraphicsItem*> selected_;
    std::vector<std::pair<QGraphicsItem*, qreal>> hidden_;
    std::vector<QGraphicsEffect*> muted_;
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

// How far beyond its bounds an item's effects, or those of the items it holds, can paint: a
// group's children keep their own drop shadows. Negative for an effect of unknown reach.
double effect_margin(const QGraphicsItem& item) {
    double margin = 0;
    if (const QGraphicsEffect* effect = item.graphicsEffect()) {
        if (const auto* shadow = qobject_cast<const QGraphicsDropShadowEffect*>(effect)) {
            margin = 2 * (shadow->blurRadius() + std::abs(shadow->xOffset()) + std::abs(shadow->yOffset()));
        } else if (const auto* blur = qobject_cast<const QGraphicsBlurEffect*>(effect)) {
            margin = 2 * blur->blurRadius();
        } else {
            return -1;
        }
    }
    for (const QGraphicsItem* child : item.childItems()) {
        const double inner = effect_margin(*child);
        if (inner < 0) {
            return -1;
        }
        margin = std::max(margin, inner);
    }
    return margin;
}

// Where each top-level item of the picture can paint, in device pixels, with a wide margin for
// effects (Qt blurs and offsets a shadow in device pixels; the margin is counted in scene units
// when the picture is larger than the scene, which covers it in pixels too).
QHash<const QGraphicsItem*, QRect> item_reach(const ExportScene& parts, const QTransform& view) {
    QHash<const QGraphicsItem*, QRect> reach;
    const double ratio = std::max(1.0, std::abs(view.m11()));
    for (const QGraphicsItem* item : parts.scene->items()) {
        if (item->parentItem() || item == parts.background) {
            continue;
        }
        if (item->flags() & QGraphicsItem::ItemIgnoresTransformations) {
            continue;
        }
        const double effects = effect_margin(*item);
        if (effects < 0) {
            continue; // an effect of unknown reach: drawn in every band
        }
        QRectF local = item->boundingRect() | item->childrenBoundingRect();
        if (const QGraphicsEffect* effect = item->graphicsEffect()) {
            local |= effect->boundingRect();
        }
        const double grow = (4 + effects) * ratio;
        reach.insert(item, (item->sceneTransform() * view)
                               .mapRect(local)
                               .adjusted(-grow, -grow, grow, grow)
                               .toAlignedRect());
    }
    return reach;
}

// What lies under every other item of the picture: the adjusted background of step 6 and, when
// it can be painted apart, the background item itself. Both are plain image drawing, which a
// worker thread may do on its own painter, unlike anything that touches the scene.
struct BackgroundLayer {
    const QImage* adjusted = nullptr;
    QRectF adjusted_target;
    // The background item as the scene paints it; null when the scene paints it itself.
    QImage item_image;
    QPointF item_offset;
    QTransform item_transform;
    bool item_smooth = false;
};

// Takes the background item out of the scene's rendering into `layer` when the result is the same:
// a plain pixmap item under every other item, drawn by QGraphicsPixmapItem::paint as is.
bool take_background_item(const ExportScene& parts, const QTransform& view, BackgroundLayer& layer) {
    auto* item = qgraphicsitem_cast<QGraphicsPixmapItem*>(parts.background);
    if (!item || item->scene() != parts.scene || item->parentItem() || !item->childItems().isEmpty() ||
        item->graphicsEffect() || item->cacheMode() != QGraphicsItem::NoCache ||
        (item->flags() & (QGraphicsItem::ItemIgnoresTransformations | QGraphicsItem::ItemClipsToShape)) ||
        parts.scene->backgroundBrush().style() != Qt::NoBrush) {
        return false;
    }
    if (!item->isVisible()) {
        return true; // the scene would not draw it either
    }
    for (const QGraphicsItem* other : parts.scene->items()) {
        if (other != item && !other->parentItem() && other->isVisible() &&
            other->zValue() <= item->zValue()) {
            return false;
        }
    }
    if (item->opacity() != 1.0) {
        return false;
    }
    // A raster pixmap draws its own image: taken here, on the GUI thread, without a copy.
    QImage image = item->pixmap().toImage();
    if (image.isNull()) {
        return true;
    }
    if (image.devicePixelRatio() != 1.0) {
        return false;
    }
    layer.item_image = std::move(image);
    layer.item_offset = item->offset();
    // The scene paints an item with its scene transform followed by the view's.
    layer.item_transform = item->sceneTransform() * view;
    layer.item_smooth = item->transformationMode() == Qt::SmoothTransformation;
    return true;
}

// Clears one band of the canvas and paints the background layer into it. Each thread paints
// through an image object of its own over the shared pixels (a paint engine serves one image), and
// with the same band clip the GUI thread used, so every pixel is computed as it would be there.
void paint_background_band(const BackgroundLayer& layer, uchar* bits, QSize size, qsizetype stride,
                           const QRect& band) {
    std::memset(bits + band.top() * stride, 0, static_cast<std::size_t>(band.height()) * stride);
    if (!layer.adjusted && layer.item_image.isNull()) {
        return;
    }
    QImage device(bits, size.width(), size.height(), stride, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (layer.adjusted) {
        // Drawn in full even where an opaque item covers it: a transformed image is sampled
        // along each span from its start, so a clip that starts a span elsewhere moves the samples.
        painter.setClipRect(band);
        painter.drawImage(layer.adjusted_target, *layer.adjusted);
    }
    if (!layer.item_image.isNull()) {
        painter.setClipRect(band);
        painter.setWorldTransform(layer.item_transform);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, layer.item_smooth);
        painter.drawImage(layer.item_offset, layer.item_image);
    }
}

// One worker per core paints the background bands in order; the GUI thread waits for a band
// before laying the scene over it. Destroying the workers waits for them.
class BackgroundWorkers {
public:
    BackgroundWorkers(const BackgroundLayer& layer, QImage& canvas, int bands,
                      const std::function<QRect(int)>& band_rect)
        : done_(static_cast<std::size_t>(bands), 0) {
        // Taken once here: the threads must not each ask the image to detach.
        uchar* const bits = canvas.bits();
        const QSize size = canvas.size();
        const qsizetype stride = canvas.bytesPerLine();
        const int count = std::clamp(QThread::idealThreadCount(), 1, bands);
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this, &layer, bits, size, stride, bands, band_rect] {
                for (int band = next_++; band < bands && !stop_; band = next_++) {
                    bool ok = true;
                    try {
                        paint_background_band(layer, bits, size, stride, band_rect(band));
                    } catch (...) {
                        ok = false;
                    }
                    const std::lock_guard<std::mutex> lock(mutex_);
                    done_[static_cast<std::size_t>(band)] = 1;
                    failed_ = failed_ || !ok;
                    changed_.notify_all();
                }
            });
        }
    }
    ~BackgroundWorkers() {
        stop_ = true;
        join();
    }
    BackgroundWorkers(const BackgroundWorkers&) = delete;
    BackgroundWorkers& operator=(const BackgroundWorkers&) = delete;

    void wait_for(int band) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this, band] { return done_[static_cast<std::size_t>(band)] != 0; });
        if (failed_) {
            throw std::bad_alloc();
        }
    }
    void join() {
        for (std::thread& thread : threads_) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }

private:
    std::vector<std::thread> threads_;
    std::atomic<int> next_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<char> done_;
    bool failed_ = false;
};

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

bool ExportService::renders_over_background(const ExportScene& parts) {
    return background_counts(parts) && !parts.source_image.isNull();
}

double ExportService::cap_factor(const QRectF& grown, int upscale, bool over_background) {
    const double width = std::max(1.0, grown.width() * upscale);
    const double height = std::max(1.0, grown.height() * upscale);
    const bool native = upscale == EXPORT_UPSCALE_NATIVE && over_background;
    const double max_width = native ? EXPORT_NATIVE_MAX_SIDE : EXPORT_MAX_WIDTH;
    const double max_height = native ? EXPORT_NATIVE_MAX_SIDE : EXPORT_MAX_HEIGHT;
    const double max_pixels = native ? EXPORT_NATIVE_MAX_PIXELS : EXPORT_MAX_PIXELS;
    return std::min({1.0, max_width / width, max_height / height, std::sqrt(max_pixels / (width * height))});
}

QSize ExportService::render_size(const QRectF& grown, int upscale, bool over_background) {
    const double width = std::max(1.0, grown.width() * upscale);
    const double height = std::max(1.0, grown.height() * upscale);
    const double k = cap_factor(grown, upscale, over_background);
    return QSize(std::max(1, static_cast<int>(width * k)), std::max(1, static_cast<int>(height * k)));
}

int ExportService::declared_dots_per_metre(const QImage& picture) {
    const int dpm = picture.dotsPerMeterX();
    // Qt gives a picture that declares nothing 96 dpi, 3780 dots a metre (rounded either way).
    return dpm <= 0 || std::abs(dpm - 3780) <= 1 ? 0 : dpm;
}

QList<QRect> ExportService::render_bands(QSize size) {
    const int bands = std::max(1, std::min(kRenderBands, size.height()));
    QList<QRect> rects;
    rects.reserve(bands);
    for (int band = 0; band < bands; ++band) {
        const int top = size.height() * band / bands;
        rects.append(QRect(0, top, size.width(), size.height() * (band + 1) / bands - top));
    }
    return rects;
}

QImage ExportService::render(const ExportScene& parts, int upscale, const ExportProgress& progress) {
    const QRectF content = content_rect(parts).adjusted(-PROJECT_EXPORT_MARGIN, -PROJECT_EXPORT_MARGIN,
                                                        PROJECT_EXPORT_MARGIN, PROJECT_EXPORT_MARGIN);
    if (content.isEmpty()) {
        return {};
    }
    const bool over_background = renders_over_background(parts);
    // The dialog's preview keeps the smaller caps: a huge scan is rendered whole only when asked.
    const bool native_caps = over_background && !preview_caps_;
    const QSize size = render_size(content, upscale, native_caps);
    const double scale = upscale * cap_factor(content, upscale, native_caps);
    // The background's pixels are scene units: the picture has its resolution times the scale.
    const int source_dpm = over_background ? declared_dots_per_metre(parts.source_image) : 0;
    last_dots_per_metre_ = source_dpm > 0 ? static_cast<int>(std::lround(source_dpm * scale)) : 0;

    Buffers& buffers = upscale > 1 ? export_buffers_ : preview_buffers_;
    QImage& canvas = buffers.canvas;
    // Cleared band by band by the workers.
    ensure_image(canvas, size, QImage::Format_ARGB32_Premultiplied);
    last_render_size_ = size;

    // QGraphicsScene::render's own mapping of the content rectangle onto the picture, rebuilt so
    // that the background painted apart lands on exactly the pixels the scene would give it.
    const QRectF target(0, 0, size.width(), size.height());
    const double ratio = std::min(target.width() / content.width(), target.height() / content.height());
    const QTransform view = QTransform()
                                .translate(target.left(), target.top())
                                .scale(ratio, ratio)
                                .translate(-content.left(), -content.top());

    BackgroundLayer layer;
    if (background_counts(parts) && !parts.source_image.isNull()) {
        // Neutral adjustments give back the picture itself: no pass over it, and no second and
        // third copy of a large scan in the adjuster's buffers.
        const ImageAdjustments& adjustments = parts.adjustments;
        const bool neutral =
            adjustments.brightness == 1.0 && adjustments.contrast == 1.0 && !adjustments.grayscale;
        layer.adjusted = neutral ? &parts.source_image : &adjuster_.apply(parts.source_image, adjustments);
        const QPointF origin = (parts.background->scenePos() - content.topLeft()) * scale;
        layer.adjusted_target = QRectF(origin, parts.background->boundingRect().size() * scale);
    }
    const bool background_apart = take_background_item(parts, view, layer);

    // The worker threads clear and paint the background band by band; the GUI thread lays the
    // scene over each band once it is done, and keeps the window painted in between.
    const QList<QRect> band_rects = render_bands(size);
    const int bands = static_cast<int>(band_rects.size());
    const auto band_rect = [band_rects](int band) { return band_rects[band]; };
    const QHash<const QGraphicsItem*, QRect> reach = item_reach(parts, view);
    BackgroundWorkers workers(layer, canvas, bands, band_rect);

    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int band = 0; band < bands; ++band) {
        workers.wait_for(band);
        painter.setClipRect(band_rect(band));
        {
            const PictureOnlyScene clean(parts, background_apart, reach, band_rect(band));
            parts.scene->render(&painter, target, content, Qt::KeepAspectRatio);
        }
        if (progress) {
            progress(static_cast<double>(band + 1) / bands);
        }
    }
    painter.end();
    workers.join();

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

QImage ExportService::create_preview_image(const ExportScene& parts, QWidget* parent) {
    preview_caps_ = true;
    QImage image = create_final_image(parts, EXPORT_UPSCALE_NATIVE, parent);
    preview_caps_ = false;
    return image;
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

QString ExportService::write_png(const QImage& rgb, const QString& path, const ExportProgress& progress,
                                 SessionTempFolder* session, int dots_per_metre) {
    const QImage pixels =
        rgb.format() == QImage::Format_RGB888 ? rgb : rgb.convertToFormat(QImage::Format_RGB888);
    // Beside the target under a name a later start removes: a kill leaves no stray file.
    BesideFile file(path, session);
    QString failure;
    if (!file.open(&failure)) {
        return failure;
    }
    const QString reason = write_parallel_png(pixels, file.device(), progress, dots_per_metre);
    if (!reason.isEmpty()) {
        return reason;
    }
    file.commit(&failure);
    return failure;
}

} // namespace relevio
