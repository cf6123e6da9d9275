#include "annotator/items/text_item.h"

#include "annotator/items/annotation_item_style.h"

#include <QFont>
#include <QGraphicsScene>
#include <QHash>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTextCursor>

namespace relevio {

namespace {

TextItem::TextCommittedHook& text_committed_hook() {
    static TextItem::TextCommittedHook hook;
    return hook;
}

// The size a text item's document takes for a text, a font and a wrap width, measured once per
// distinct triple on an item of the same kind, so that it is exactly the size the item's own
// document will take when it is laid out.
QSizeF measured_document_size(const QFont& font, double text_width, const QString& text) {
    static QHash<QString, QSizeF> sizes;
    constexpr qsizetype kMostCachedSizes = 5000;
    QString key = font.key();
    key += QChar(0x1f);
    key += QString::number(text_width, 'g', 17);
    key += QChar(0x1f);
    key += text;
    if (const auto found = sizes.constFind(key); found != sizes.constEnd()) {
        return *found;
    }
    QGraphicsTextItem ruler;
    ruler.setFont(font);
    ruler.setTextWidth(text_width);
    ruler.setPlainText(text);
    const QSizeF size = ruler.boundingRect().size();
    if (sizes.size() >= kMostCachedSizes) {
        sizes.clear();
    }
    sizes.insert(key, size);
    return size;
}

} // namespace

void TextItem::set_text_committed_hook(TextCommittedHook hook) {
    text_committed_hook() = std::move(hook);
}

TextItem::TextItem(RecordPtr record, QGraphicsItem* parent)
    : QGraphicsTextItem(parent), AnnotationItemProtocol(std::move(record)) {
    setFlag(ItemIsSelectable, true);
    setFlag(ItemIsMovable, true);
    setFlag(ItemSendsGeometryChanges, true);
    item_style::apply_drop_shadow(*this, 5, 80, 1);
    update();
}

QFont TextItem::record_font() const {
    QFont text_font(model_->text("font_family"));
    text_font.setPointSize(item_style::usable_point_size(double(model_->integer("font_size"))));
    text_font.setBold(model_->boolean("is_bold"));
    text_font.setItalic(model_->boolean("is_italic"));
    return text_font;
}

double TextItem::record_text_width() const {
    const long long wrap_width = model_->integer("text_wrap_width");
    return wrap_width > 0 ? double(wrap_width) : -1.0;
}

void TextItem::lay_out_document() {
    // The font and the width before the text: each of them lays the document out again, and a
    // new item's document is still empty when they are set.
    setFont(record_font());
    setTextWidth(record_text_width());
    setPlainText(model_->text("text"));
    setDefaultTextColor(QColor(model_->text("color_hex")));
}

QTextDocument* TextItem::laid_out_document() {
    if (!document_laid_out_) {
        document_laid_out_ = true;
        lay_out_document();
        // Fonts registered since the measurement can give the family other glyphs: the item
        // then centres itself on what it really shows.
        if (text_rect().size() != measured_size_) {
            update();
        }
    }
    return document();
}

void TextItem::lay_out_before_painting() {
    if (document_laid_out_) {
        return;
    }
    document_laid_out_ = true;
    lay_out_document();
    // Re-centring moves the item, which must not happen while the scene draws it: the next
    // turn of the event loop does it.
    if (text_rect().size() != measured_size_) {
        QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
    }
}

void TextItem::update() {
    prepareGeometryChange();
    if (document_laid_out_) {
        lay_out_document();
    } else {
        measured_size_ = measured_document_size(record_font(), record_text_width(), model_->text("text"));
    }

    const QRectF rect = text_rect();
    setTransformOriginPoint(rect.center());
    const QPointF position = model_->point("position");
    setPos(position.x() - rect.width() / 2, position.y() - rect.height() / 2);
    setRotation(model_->real("angle"));
    QGraphicsTextItem::update();
}

QRectF TextItem::text_rect() const {
    return document_laid_out_ ? QGraphicsTextItem::boundingRect() : QRectF(QPointF(0, 0), measured_size_);
}

QRectF TextItem::boundingRect() const {
    return text_rect().adjusted(-SIDE_MARGIN, -TOP_MARGIN, SIDE_MARGIN, SIDE_MARGIN);
}

QPainterPath TextItem::shape() const {
    QPainterPath path;
    path.addRect(text_rect());
    return path;
}

bool TextItem::contains(const QPointF& point) const { return text_rect().contains(point); }

void TextItem::paint_frame_and_fill(QPainter* painter) const {
    const bool has_background = model_->boolean("has_background");
    const QColor background(model_->text("background_color"));
    if (model_->boolean("has_border")) {
        painter->setPen(QPen(QColor(model_->text("border_color")), 2));
        painter->setBrush(has_background ? QBrush(background) : QBrush(Qt::NoBrush));
        painter->drawRect(text_rect());
    } else if (has_background) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(background);
        painter->drawRect(text_rect());
    }
}

void TextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    lay_out_before_painting();
    painter->save();
    paint_frame_and_fill(painter);
    painter->restore();

    // Our own selection look replaces the toolkit's frame.
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QGraphicsTextItem::paint(painter, &plain, widget);

    if (isSelected()) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(item_style::selection_pen(1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(text_rect());
        draw_rotation_handle(painter, text_rect());
        painter->restore();
    }
}

FoundHandle TextItem::get_handle_at(QPointF scene_pos) const {
    QPainterPath body;
    body.addRect(text_rect());
    return resolve_rotation_or_body_handle(scene_pos, body, text_rect());
}

bool TextItem::sceneEvent(QEvent* event) {
    // Every event the toolkit's text handling sees (hover, mouse, keys, focus) needs the document.
    laid_out_document();
    return QGraphicsTextItem::sceneEvent(event);
}

void TextItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    if (!is_editing()) {
        setTextInteractionFlags(Qt::TextEditorInteraction);
        setFocus(Qt::MouseFocusReason);
    }
    QGraphicsTextItem::mouseDoubleClickEvent(event);
}

void TextItem::focusOutEvent(QFocusEvent* event) {
    QGraphicsTextItem::focusOutEvent(event);
    commit_edited_text();
}

bool finish_text_editing(QGraphicsScene* scene) {
    if (!scene) {
        return false;
    }
    auto* text = dynamic_cast<TextItem*>(scene->focusItem());
    if (!text || !text->is_editing()) {
        return false;
    }
    text->finish_editing();
    return true;
}

void TextItem::finish_editing() {
    if (!is_editing()) {
        return;
    }
    if (hasFocus()) {
        clearFocus(); // the focus loss commits
    } else {
        commit_edited_text();
    }
}

void TextItem::commit_edited_text() {
    // Editing is switched off first, so that whatever the commit sets off finds no edit pending.
    setTextInteractionFlags(Qt::NoTextInteraction);
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    setTextCursor(cursor);
    const QString edited = laid_out_document()->toPlainText();
    if (edited == model_->text("text")) {
        return;
    }
    if (const TextCommittedHook& hook = text_committed_hook()) {
        hook(*this, edited);
        return;
    }
    model_->set_text("text", edited);
    // Re-centre on the record's position now rather than at the next rebuild.
    update();
}

} // namespace relevio
