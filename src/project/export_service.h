#pragma once

#include "base/app_constants.h"
#include "project/image_adjuster.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>

class QGraphicsItem;
class QGraphicsScene;
class QWidget;

namespace relevio {

class SessionTempFolder;

inline constexpr double EXPORT_MAX_WIDTH = 8000.0;
inline constexpr double EXPORT_MAX_HEIGHT = 8000.0;
inline constexpr double EXPORT_MAX_PIXELS = 80000000.0;
inline constexpr int EXPORT_UPSCALE_NORMAL = 3;
inline constexpr int EXPORT_UPSCALE_HIGH = 5;
// One exported pixel per background pixel. Its caps are those of a background the program opens:
// a scan is never resampled, whatever its size.
inline constexpr int EXPORT_UPSCALE_NATIVE = 1;
inline constexpr double EXPORT_NATIVE_MAX_SIDE = 32000.0;
inline constexpr double EXPORT_NATIVE_MAX_PIXELS = 280000000.0;

// What the export draws: the annotator scene and the parts of it it treats apart.
struct ExportScene {
    QGraphicsScene* scene = nullptr;
    QGraphicsItem* background = nullptr;
    QGraphicsItem* plan_overlay = nullptr;
    // The stored, unadjusted background; null when the project cannot supply it.
    QImage source_image;
    ImageAdjustments adjustments;
    // True for a scene item that draws a record (an annotation item); everything else that is
    // not the background or the overlay (previews, handles, the welcome text) stays out of the picture.
    std::function<bool(const QGraphicsItem*)> carries_record;
};

// Progress of a long step, from 0 to 1; the caller keeps its window painted in it.
using ExportProgress = std::function<void(double)>;

// Renders the annotator scene into the exported picture and writes it as PNG. The big buffers
// live in the service and are reused from one export to the next.
class ExportService {
public:
    // The opaque RGB picture, or a null image after the reason was shown to the user.
    QImage create_final_image(const ExportScene& parts, int upscale = EXPORT_UPSCALE_NORMAL,
                              QWidget* parent = nullptr, const ExportProgress& progress = {});

    // The options dialog's quick picture: one pixel a unit within the caps of Normal, so that a
    // huge scan is not rendered whole before the user chose. Native when it fits those caps.
    QImage create_preview_image(const ExportScene& parts, QWidget* parent = nullptr);

    // The content rectangle before the margin (step 2 of the rendering).
    static QRectF content_rect(const ExportScene& parts);
    // Whether the picture is drawn over a background whose pixels can be kept one for one.
    static bool renders_over_background(const ExportScene& parts);
    // Output pixels for the grown content rectangle at `upscale`, after the size caps. The native
    // caps apply at EXPORT_UPSCALE_NATIVE over a background; a drawn plan alone keeps the others.
    static QSize render_size(const QRectF& grown, int upscale, bool over_background = false);
    // How much the caps reduce the rendering at `upscale`: 1 when they do not.
    static double cap_factor(const QRectF& grown, int upscale, bool over_background = false);
    // The resolution a picture declares, in dots per metre; 0 when it declares none (Qt's own
    // 96 dpi stands for "none").
    static int declared_dots_per_metre(const QImage& picture);
    // The horizontal bands the picture is rendered in, top to bottom. Qt picks the source pixels
    // of a scaled picture from where the clip starts, so where the bands fall is part of the result.
    static QList<QRect> render_bands(QSize size);
    // The size of the last rendering, before trimming.
    QSize last_render_size() const { return last_render_size_; }
    // The resolution of the last rendering: the background's, times the rendering's scale; 0 when
    // the background declares none.
    int last_dots_per_metre() const { return last_dots_per_metre_; }

    // 8-bit RGB PNG, zlib level 3 with the "Up" filter, deflated over every core; empty on
    // success, else the reason.
    // Written beside the target and renamed over it; a partial file is noted in `session` (may be
    // null) for a start after a kill to remove.
    // `dots_per_metre`, when not 0, is written as the picture's resolution.
    static QString write_png(const QImage& rgb, const QString& path, const ExportProgress& progress = {},
                             SessionTempFolder* session = nullptr, int dots_per_metre = 0);

private:
    bool preview_caps_ = false;
    QImage render(const ExportScene& parts, int upscale, const ExportProgress& progress);

    // The buffers of one rendering scale. The options dialog's quick preview and the export
    // itself keep buffers of their own: alternating sizes in one pair would allocate both afresh
    // at every export, and a fresh buffer of 44 megapixels costs more in page faults than the
    // pass that fills it.
    struct Buffers {
        QImage canvas;
        QImage output;
    };
    Buffers preview_buffers_;
    Buffers export_buffers_;
    ImageAdjuster adjuster_;
    QSize last_render_size_;
    int last_dots_per_metre_ = 0;
};

} // namespace relevio
