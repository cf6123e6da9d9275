/*
 * Supplies the behaviour annotation items share: the layer rule, the casts from plain scene items
 * and the refresh that starts at the outermost group. Visibility goes from the record's layer id
 * through is_layer_visible to setVisible on the graphics item.
 */
#include "annotator/items/annotation_item_protocol.h"

#include <QGraphicsItem>

namespace relevio {

FoundHandle AnnotationItemProtocol::get_handle_at(QPointF) const {
    return std::nullopt;
}

void AnnotationItemProtocol::update_visibility(const Json& layers) {
    // A record without the field, or with an empty layer id, follows the layer "default": hiding
    // that layer hides it too.
    const QString layer_id = model_ && model_->has_field("layer_id") ? model_->layer_id() : QString();
    graphics_item().setVisible(
        is_layer_visible(layers, layer_id.isEmpty() ? QStringLiteral("default") : layer_id));
}

AnnotationItemProtocol* as_annotation_item(QGraphicsItem* item) {
    return dynamic_cast<AnnotationItemProtocol*>(item);
}

const AnnotationItemProtocol* as_annotation_item(const QGraphicsItem* item) {
    return dynamic_cast<const AnnotationItemProtocol*>(item);
}

bool is_layer_visible(const Json& layers, const QString& layer_id) {
    if (!layers.is_array()) {
        return true;
    }
    const std::string wanted = layer_id.toStdString();
    for (const Json& layer : layers) {
        if (!layer.is_object()) {
            continue;
        }
        const auto id = layer.find("id");
        // The first layer with the id decides. {"id":"a","visible":false} hides "a", while a
        // missing or non-boolean "visible" leaves it shown.
        if (id != layer.end() && id->is_string() && id->get<std::string>() == wanted) {
            const auto visible = layer.find("visible");
            return visible == layer.end() || !visible->is_boolean() || visible->get<bool>();
        }
    }
    return true;
}

void refresh_annotation_item(AnnotationItemProtocol& item) {
    AnnotationItemProtocol* outermost = &item;
    // The walk goes on to the top, past parents that are not annotations. For an item in group B
    // inside group A, A is updated and passes the refresh down.
    for (QGraphicsItem* parent = item.graphics_item().parentItem(); parent; parent = parent->parentItem()) {
        if (AnnotationItemProtocol* group = as_annotation_item(parent)) {
            outermost = group;
        }
    }
    outermost->update();
}

} // namespace relevio
