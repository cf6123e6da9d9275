#include "annotator/items/text_item.h"

#include "annotator/items/annotation_item_style.h"

#include <QFont>
#include <QGraphicsScene>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTextCursor>

namespace relevio {

namespace {

TextItem::TextCommittedHook& text_committed_hook() {
    static TextItem::TextCommittedHook hook;
    return hook;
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

void TextItem::update() {
    prepareGeometryChange();
    // The font and the width before the text: each of them lays the document out again, and a
    // new item's document is still empty when they are set.
    QFont text_font(model_->text("font_family"));
    text_font.setPointSize(item_style::usable_point_size(double(model_->integer("font_size"))));
    text_font.setBold(model_->boolean("is_bold"));
    text_font.setItalic(model_->boolean("is_italic"));
    setFont(text_font);
    const long long wrap_width = model_->integer("text_wrap_width");
    setTextWidth(wrap_width > 0 ? double(wrap_width) : -1.0);
    setPlainText(model_->text("text"));
    setDefaultTextColor(QColor(model_->text("color_hex")));

    const QRectF rect = text_rect();
    setTransformOriginPoint(rect.center());
    const QPointF position = model_->point("position");
    setPos(position.x() - rect.width() / 2, position.y() - rect.height() / 2);
    setRotation(model_->real("angle"));
    QGraphicsTextItem::update();
}

QRectF TextItem::text_rect() const {
    return QGraphicsTextItem::boundingRect();
}

QRectF TextItem::boundingRect() const {
    return text_rect().adjusted(-SIDE_MARGIN, -TOP_MARGIN, SIDE_MARGIN, SIDE_MARGIN);
}

QPainterPath TextItem::shape() const {
    QPainterPath path;
    path.addRect(text_rect());
    return path;
}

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
    const QString edited = toPlainText();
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
