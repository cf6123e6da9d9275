#pragma once

#include "annotator/items/annotation_item_protocol.h"
#include "core/rotation_handle_mixin.h"

#include <QGraphicsTextItem>
#include <QSizeF>
#include <functional>

namespace relevio {

// Free text, centred on the record's position and turned about its centre. Double-clicking
// edits it in place; the edited text reaches the record when the item loses the focus. The
// application installs a hook that turns that edit into an undoable command; without one the
// record is written directly.
class TextItem : public RotationHandleMixin, public QGraphicsTextItem, public AnnotationItemProtocol {
public:
    static constexpr qreal HANDLE_SIZE = 8;
    static constexpr qreal ROTATION_HANDLE_OFFSET = 30;
    static constexpr const char* ROTATION_HANDLE_BRUSH_COLOR = "white";
    // Room above the text rectangle for the rotation handle and its outline.
    static constexpr qreal TOP_MARGIN = HANDLE_SIZE + ROTATION_HANDLE_OFFSET;
    static constexpr qreal SIDE_MARGIN = 5;

    // Called with the item and the edited text when in-place editing ends with a text that differs
    // from the record's; the hook is responsible for writing it into the record.
    using TextCommittedHook = std::function<void(TextItem&, const QString& edited_text)>;
    static void set_text_committed_hook(TextCommittedHook hook);

    explicit TextItem(RecordPtr record, QGraphicsItem* parent = nullptr);

    qreal handle_size() const override { return HANDLE_SIZE; }
    qreal rotation_handle_offset() const override { return ROTATION_HANDLE_OFFSET; }
    const char* rotation_handle_brush_color() const override { return ROTATION_HANDLE_BRUSH_COLOR; }
    QRectF rotation_reference_rect() const override { return text_rect(); }

    void update() override;

    // The laid-out text block, top-left at the item's origin.
    QRectF text_rect() const;
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    // The toolkit tests a point against its own document's rectangle, empty until the document is
    // laid out: a click on a text never painted yet must still find it.
    bool contains(const QPointF& point) const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    FoundHandle get_handle_at(QPointF scene_pos) const override;

    // The item's document, laid out with the record's text. The document is built on the first
    // paint or event only: a rebuild of thousands of texts would otherwise lay out every one of
    // them, seen or not. Code reading the toolkit's text state goes through this.
    QTextDocument* laid_out_document();

    bool is_editing() const { return textInteractionFlags() != Qt::NoTextInteraction; }
    // Ends in-place editing now, committing the edited text as a focus loss would.
    void finish_editing();

    QGraphicsItem& graphics_item() override { return *this; }
    const QGraphicsItem& graphics_item() const override { return *this; }

protected:
    bool sceneEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    const QGraphicsItem& handle_item() const override { return *this; }

private:
    void paint_frame_and_fill(QPainter* painter) const;
    void commit_edited_text();
    QFont record_font() const;
    double record_text_width() const;
    void lay_out_document();
    void lay_out_before_painting();

    bool document_laid_out_ = false;
    // The size the document has once laid out, measured ahead of it (see laid_out_document).
    QSizeF measured_size_;
};

// Ends the in-place edit of the scene's focused text, if one is being edited, committing its text.
// True when there was one.
bool finish_text_editing(QGraphicsScene* scene);

} // namespace relevio
