/*
 * Keeps the scene's items in step with the project's records on behalf of commands that hold
 * records only. Lookups go by record id, because items are destroyed and rebuilt between an
 * execute and its undo. Showing and hiding work on top-level items alone, while label refreshes
 * also reach the children drawn inside groups. The record list and the scene are changed by
 * separate calls, so a command has to make both.
 */
#include "annotator/commands/annotator_scene_sync.h"

#include "annotator/annotator_context.h"
#include "annotator/items/annotation_item_factory.h"
#include "annotator/items/annotation_item_protocol.h"
#include "project/project_manager.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHash>
#include <algorithm>

namespace relevio {

namespace {

// A group's children follow their own layers, so the rule is applied item by item down the tree.
void apply_layer_rule(QGraphicsItem* item, const Json& layers) {
    if (AnnotationItemProtocol* annotation = as_annotation_item(item)) {
        annotation->update_visibility(layers);
    }
    for (QGraphicsItem* child : item->childItems()) {
        apply_layer_rule(child, layers);
    }
}

} // namespace

QGraphicsItem* find_top_level_item(const QGraphicsScene& scene, const QString& id) {
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
        // A record drawn only as a group's child does not count as shown. After an ungroup it
        // therefore gets an item of its own instead of the child item that belonged to the group.
        if (item->parentItem()) {
            continue;
        }
        const AnnotationItemProtocol* annotation = as_annotation_item(item);
        if (annotation && annotation->model() && annotation->model()->id() == id) {
            return item;
        }
    }
    return nullptr;
}

QGraphicsItem* show_record(AnnotatorContext& context, const RecordPtr& record, ItemTable table) {
    if (!record || !context.scene) {
        return nullptr;
    }
    if (QGraphicsItem* shown = find_top_level_item(*context.scene, record->id())) {
        return shown;
    }
    ProjectManager* project = context.project_manager.get();
    std::unique_ptr<QGraphicsItem> built = table == ItemTable::All ? create_annotation_item(record, project)
                                                                   : create_group_child_item(record, project);
    if (!built) {
        return nullptr;
    }
    // addItem takes ownership, so the unique_ptr must let go first or the item would be destroyed
    // twice.
    QGraphicsItem* item = built.release();
    context.scene->addItem(item);
    if (project) {
        apply_layer_rule(item, project->layers);
    }
    return item;
}

void hide_record(AnnotatorContext& context, const RecordPtr& record) {
    if (!record || !context.scene) {
        return;
    }
    if (QGraphicsItem* item = find_top_level_item(*context.scene, record->id())) {
        // removeItem hands ownership back to the caller, hence the delete, which also destroys the
        // child items of a group.
        context.scene->removeItem(item);
        delete item;
    }
}

QHash<QString, AnnotationItemProtocol*> index_shown_items(const QGraphicsScene* scene) {
    QHash<QString, AnnotationItemProtocol*> index;
    if (!scene) {
        return index;
    }
    for (QGraphicsItem* item : scene->items(Qt::AscendingOrder)) {
        AnnotationItemProtocol* annotation = as_annotation_item(item);
        // The first item met keeps the id: if two items show the same id, the lower one in the
        // stacking order is indexed and the upper one is ignored.
        if (annotation && annotation->model() && !index.contains(annotation->model()->id())) {
            index.insert(annotation->model()->id(), annotation);
        }
    }
    return index;
}

void show_label_changes(AnnotatorContext& context, const std::vector<LabelChange>& changes, bool undone) {
    if (changes.empty() || !context.scene) {
        return;
    }
    const QHash<QString, AnnotationItemProtocol*> shown = index_shown_items(context.scene);
    for (const LabelChange& change : changes) {
        AnnotationItemProtocol* annotation = shown.value(change.record->id());
        if (!annotation) {
            continue;
        }
        // An item drawing the changed record itself already has the new text. One drawing another
        // object with the same id holds a copy, which has to be written here before the refresh.
        if (annotation->model() != change.record) {
            annotation->model()->set_text(change.field, undone ? change.before : change.after);
        }
        refresh_annotation_item(*annotation);
    }
}

RecordPtr find_record(const RecordList& records, const RecordPtr& record) {
    if (!record) {
        return nullptr;
    }
    // Identity goes first because ids may repeat: with A and B both under one id, in that order, a
    // search for B returns B, where a search by id alone would return A. The id is the fallback
    // for a record whose object was replaced.
    auto found = std::find(records.begin(), records.end(), record);
    if (found == records.end()) {
        const QString id = record->id();
        found = std::find_if(records.begin(), records.end(), [&id](const RecordPtr& candidate) {
            return candidate && candidate->id() == id;
        });
    }
    return found == records.end() ? nullptr : *found;
}

bool remove_record(RecordList& records, const RecordPtr& record) {
    const RecordPtr found = find_record(records, record);
    if (!found) {
        return false;
    }
    // Erases the object that was found, which may not be the one passed in; it is known to be in
    // the list, so the iterator is valid.
    records.erase(std::find(records.begin(), records.end(), found));
    return true;
}

QList<QGraphicsItem*> selection_roots(const QList<QGraphicsItem*>& selected) {
    QList<QGraphicsItem*> roots;
    for (QGraphicsItem* item : selected) {
        bool inside_selected = false;
        // Climbs through all ancestors, not just the parent. With group G selected, a selected
        // item two levels below it is dropped even when the group between them is not selected.
        // The test reads the scene's selection state, not membership of the given list.
        for (QGraphicsItem* parent = item ? item->parentItem() : nullptr; parent;
             parent = parent->parentItem()) {
            if (parent->isSelected()) {
                inside_selected = true;
                break;
            }
        }
        if (item && !inside_selected) {
            roots.append(item);
        }
    }
    return roots;
}

void select_only(QGraphicsScene& scene, const std::vector<QGraphicsItem*>& items) {
    scene.clearSelection();
    for (QGraphicsItem* item : items) {
        if (item) {
            item->setSelected(true);
        }
    }
}

} // namespace relevio
