#include "annotator/clipboard_service.h"

#include "annotator/clipboard_payload.h"
#include "annotator/commands/add_items_command.h"
#include "annotator/commands/annotator_scene_sync.h"
#include "annotator/items/annotation_item_protocol.h"
#include "base/user_dialogs.h"
#include "core/history_service.h"
#include "core/records/annotation_models.h"
#include "project/layer_service.h"
#include "project/project_manager.h"

#include <QApplication>
#include <QClipboard>
#include <QEasingCurve>
#include <QGraphicsColorizeEffect>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHash>
#include <QPointer>
#include <QSequentialAnimationGroup>
#include <QSet>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>
#include <optional>

namespace relevio {

namespace {

// Null for an item that is not an annotation; the callers use that to leave such items out of a
// copy.
RecordPtr record_of(const QGraphicsItem* item) {
    const AnnotationItemProtocol* annotation = as_annotation_item(item);
    return annotation ? annotation->model() : nullptr;
}

// The kinds whose presence in a selection makes items_to_copy drop the texts lying over them.
bool is_leading_kind(const RecordPtr& record) {
    return AnnotationModel::is(record) || ZPSOModel::is(record);
}

// The shadow an item had before the flash, to put back afterwards.
struct ShadowParameters {
    qreal blur_radius = 0;
    QColor color;
    QPointF offset;
};

// Gives nullopt both for an item without an effect and for one with another kind of effect; after
// the flash such an item is left with none.
std::optional<ShadowParameters> shadow_of(QGraphicsItem& item) {
    if (const auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(item.graphicsEffect())) {
        return ShadowParameters{shadow->blurRadius(), shadow->color(), shadow->offset()};
    }
    return std::nullopt;
}

QVariantAnimation* strength_animation(QGraphicsColorizeEffect* effect, double from, double to,
                                      QEasingCurve::Type easing) {
    // Parented to the effect, which is also the context of the connection, so no value can arrive
    // after the effect is gone. Adding it to the group later makes the group its owner, and the
    // group belongs to the effect too.
    auto* animation = new QVariantAnimation(effect);
    animation->setDuration(ClipboardService::FLASH_HALF_MS);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(easing);
    QObject::connect(animation, &QVariantAnimation::valueChanged, effect,
                     [effect](const QVariant& value) { effect->setStrength(value.toDouble()); });
    return animation;
}

void flash_item(QGraphicsScene& scene, QGraphicsItem& item, const QString& id) {
    // Must be read before the new effect is set: an item holds one effect at a time, and Qt
    // deletes the old one when it is replaced.
    const std::optional<ShadowParameters> shadow = shadow_of(item);
    // The effect owns its animations: an item destroyed mid-flash (a scene rebuild) takes both along.
    auto* effect = new QGraphicsColorizeEffect;
    effect->setColor(QColor(10, 132, 255));
    effect->setStrength(0.0);
    item.setGraphicsEffect(effect);
    auto* group = new QSequentialAnimationGroup(effect);
    // The tint rises from 0 to 0.8 and falls back to 0, each half lasting FLASH_HALF_MS, so the
    // whole flash takes twice that.
    group->addAnimation(strength_animation(effect, 0.0, 0.8, QEasingCurve::OutQuad));
    group->addAnimation(strength_animation(effect, 0.8, 0.0, QEasingCurve::InQuad));
    QPointer<QGraphicsScene> scene_guard(&scene);
    QObject::connect(group, &QAbstractAnimation::finished, effect, [effect, scene_guard, id, shadow] {
        // Replacing the effect deletes it and its animations: not from inside their own signal.
        QTimer::singleShot(0, effect, [effect, scene_guard, id, shadow] {
            if (!scene_guard) {
                return;
            }
            // The item is looked up again by identifier, and it must still carry this very effect.
            // Otherwise an effect set in the meantime would be overwritten with the old shadow.
            QGraphicsItem* shown = find_top_level_item(*scene_guard, id);
            if (!shown || shown->graphicsEffect() != effect) {
                return;
            }
            if (shadow) {
                auto* restored = new QGraphicsDropShadowEffect;
                restored->setBlurRadius(shadow->blur_radius);
                restored->setColor(shadow->color);
                restored->setOffset(shadow->offset);
                shown->setGraphicsEffect(restored);
            } else {
                shown->setGraphicsEffect(nullptr);
            }
        });
    });
    group->start();
}

} // namespace

// The plural mark goes on both the noun and the participle, hence the repeated %2. A count of 3
// with "copié" gives "3 éléments copiés", a count of 1 gives "1 élément copié".
QString ClipboardService::count_message(int count, const QString& verb) {
    const QString plural = count > 1 ? QStringLiteral("s") : QString();
    return QStringLiteral("%1 élément%2 %3%2").arg(count).arg(plural, verb);
}

// Sorts the selection into leading boxes, texts and the rest. Without a leading box, all
// annotations are returned in selection order. With one, the boxes come first, then the texts that
// touch none of them, then the rest, and this order becomes the order of the records in the
// payload.
QList<QGraphicsItem*> ClipboardService::items_to_copy(const QList<QGraphicsItem*>& selected) {
    QList<QGraphicsItem*> leading;
    QList<QGraphicsItem*> texts;
    QList<QGraphicsItem*> others;
    for (QGraphicsItem* item : selected) {
        const RecordPtr record = record_of(item);
        if (!record) {
            continue;
        }
        if (is_leading_kind(record)) {
            leading.append(item);
        } else if (TextModel::is(record)) {
            texts.append(item);
        } else {
            others.append(item);
        }
    }
    if (leading.isEmpty()) {
        QList<QGraphicsItem*> all;
        for (QGraphicsItem* item : selected) {
            if (record_of(item)) {
                all.append(item);
            }
        }
        return all;
    }
    QList<QRectF> boxes;
    for (QGraphicsItem* item : leading) {
        // The margin of 10 also catches texts just beside a box. A box spanning x from 0 to 100 is
        // tested as -10 to 110, so at the same height a text starting at 105 is left out and one
        // starting at 115 is copied.
        boxes.append(item->sceneBoundingRect().adjusted(-10, -10, 10, 10));
    }
    QList<QGraphicsItem*> result = leading;
    for (QGraphicsItem* text : texts) {
        const QRectF bounds = text->sceneBoundingRect();
        const bool over_a_box = std::any_of(boxes.begin(), boxes.end(),
                                            [&bounds](const QRectF& box) { return bounds.intersects(box); });
        if (!over_a_box) {
            result.append(text);
        }
    }
    result.append(others);
    return result;
}

bool ClipboardService::copy_selection() {
    QGraphicsScene* scene = services_.scene;
    if (!scene) {
        return false;
    }
    // A rubber band over a group selects its children too; they travel inside the group.
    const QList<QGraphicsItem*> selected = selection_roots(scene->selectedItems());
    if (selected.isEmpty()) {
        return false;
    }
    RecordList records;
    for (QGraphicsItem* item : items_to_copy(selected)) {
        if (RecordPtr record = record_of(item)) {
            records.push_back(std::move(record));
        }
    }
    if (records.empty()) {
        return false;
    }
    QApplication::clipboard()->setText(clipboard_payload_text(records));
    notify(count_message(static_cast<int>(records.size()), QStringLiteral("copié")));
    return true;
}

// Only a "visible" member that is exactly false blocks the paste; an unknown layer or one without
// that member counts as usable. Returns false only when the user declines to show the layer.
bool ClipboardService::make_active_layer_usable(const QString& layer_id) {
    ProjectManager& project = *services_.project;
    const std::optional<Json> layer = services_.layers->find_layer_by_id(layer_id);
    if (!layer || !layer->is_object() || !layer->contains("visible") || (*layer)["visible"] != Json(false)) {
        return true;
    }
    // A name that is missing or not a string falls back to the layer's identifier, so the question
    // always has something to show.
    const Json name = layer->value("name", Json(layer_id.toStdString()));
    const QString layer_name = name.is_string() ? QString::fromStdString(name.get<std::string>()) : layer_id;
    const bool show = ask_yes_no(
        services_.parent, QStringLiteral("Calque masqué"),
        QStringLiteral("Le calque actif « %1 » est masqué. Le rendre visible pour y coller les objets ?")
            .arg(layer_name),
        QStringLiteral("yes"));
    if (!show) {
        return false;
    }
    // The layer found above is a separate value, so the flag has to be set on the entry in the
    // project's own list. The panel and the scene are then refreshed to follow it.
    for (Json& entry : project.layers) {
        if (entry.is_object() && entry.value("id", Json()) == Json(layer_id.toStdString())) {
            entry["visible"] = true;
        }
    }
    if (services_.refresh_layer_panel) {
        services_.refresh_layer_panel();
    }
    if (services_.update_scene_visibility) {
        services_.update_scene_visibility();
    }
    return true;
}

bool ClipboardService::paste_selection(bool in_place) {
    if (!services_.scene || !services_.context || !services_.layers || !services_.history ||
        !services_.project) {
        return false;
    }
    const std::optional<Json> serialised = read_clipboard_payload(QApplication::clipboard()->text());
    if (!serialised) {
        return false;
    }
    const QString layer_id =
        services_.active_layer_id ? services_.active_layer_id() : QStringLiteral("default");
    if (!make_active_layer_usable(layer_id)) {
        return false;
    }
    PasteContext paste;
    paste.layer_id = layer_id;
    paste.in_place = in_place;
    paste.existing = &services_.project->annotations;
    PasteResult built = build_pasted_records(*serialised, paste);
    if (built.records.empty()) {
        return false;
    }
    QStringList ids;
    for (const RecordPtr& record : built.records) {
        ids.append(record->id());
    }
    const int count = static_cast<int>(built.records.size());
    services_.history->execute(
        std::make_unique<AddItemsCommand>(*services_.context, std::move(built.records), services_.styles,
                                          AddItemsCommand::Styled::SamplingPointsOnly));
    if (services_.update_scene_visibility) {
        services_.update_scene_visibility();
    }
    notify(count_message(count, QStringLiteral("collé")));
    QPointer<QGraphicsScene> scene(services_.scene);
    QTimer::singleShot(FLASH_DELAY_MS, services_.scene, [scene, ids] {
        if (scene) {
            flash_records(*scene, ids);
        }
    });
    return true;
}

void ClipboardService::flash_records(QGraphicsScene& scene, const QStringList& ids) {
    // One look at the scene for all of them; and a paste of thousands flashes its first items
    // only: each flash renders its item through an effect, and the eye cannot follow more.
    constexpr int kMostFlashed = 200;
    const QSet<QString> wanted(ids.cbegin(), ids.cbegin() + std::min<qsizetype>(ids.size(), kMostFlashed));
    QHash<QString, QGraphicsItem*> found;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
        if (item->parentItem()) {
            continue;
        }
        const RecordPtr record = record_of(item);
        if (record && wanted.contains(record->id()) && !found.contains(record->id())) {
            found.insert(record->id(), item);
        }
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        flash_item(scene, **it, it.key());
    }
}

void ClipboardService::notify(const QString& text) const {
    if (services_.notify) {
        services_.notify(text, NotificationKind::Success);
    }
}

} // namespace relevio
