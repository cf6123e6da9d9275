#pragma once

#include "core/records/record.h"
#include "project/linked_labels.h"

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

class QGraphicsItem;
class QGraphicsScene;

namespace relevio {

class AnnotatorContext;
class AnnotationItemProtocol;

// The record-to-item bookkeeping shared by the annotator commands. Commands hold records only: the
// scene is rebuilt under them, so at every execute and undo they find the item showing a record by
// its id, and build one when none does.

// Which table builds a missing item: the full one, or the one of group children (no ZPSO).
enum class ItemTable { All, GroupChildren };

// The top-level scene item whose record has that id, or null.
QGraphicsItem* find_top_level_item(const QGraphicsScene& scene, const QString& id);

// The top-level item showing the record, built from the table and added to the context's scene when
// none shows it (with the layer rule applied). Null for a record of a kind without an item.
QGraphicsItem* show_record(AnnotatorContext& context, const RecordPtr& record,
                           ItemTable table = ItemTable::All);

// show_record() for many records, with one look at the scene: the items in the records' order
// (null for a record without an item).
std::vector<QGraphicsItem*> show_records(AnnotatorContext& context, const RecordList& records,
                                         ItemTable table = ItemTable::All);
// hide_record() for many records, with one look at the scene.
void hide_records(AnnotatorContext& context, const RecordList& records);
// remove_record() for many records in one pass; true when any was there.
bool remove_records(RecordList& records, const RecordList& removed);

// Takes the top-level item showing the record out of the scene and destroys it; the record keeps
// everything needed to build it again.
void hide_record(AnnotatorContext& context, const RecordPtr& record);

// The item showing each record id (the first in ascending stacking order, group children too),
// gathered in one pass: a command over hundreds of items must not search the scene once per item.
QHash<QString, AnnotationItemProtocol*> index_shown_items(const QGraphicsScene* scene);

// Shows the labels of these changes (the `after` texts, or the `before` ones once `undone`) on the
// items drawing those records, which may hold copies of them, and refreshes the items.
void show_label_changes(AnnotatorContext& context, const std::vector<LabelChange>& changes, bool undone);

// Removes that very record, or else the first one with its id; false when neither is there.
bool remove_record(RecordList& records, const RecordPtr& record);
// That very record, or else the first one with its id; null when none. Records are found by id, not
// by value: two records may hold equal values, and a redone transform replaces the objects.
RecordPtr find_record(const RecordList& records, const RecordPtr& record);

// The selected items that lie inside no other selected item, in the given order. A rubber band over
// a group also selects the group's children; they move, group and ungroup with their group and must
// not be acted on a second time.
QList<QGraphicsItem*> selection_roots(const QList<QGraphicsItem*>& selected);

// Clears the selection and selects exactly these items (null entries are skipped).
void select_only(QGraphicsScene& scene, const std::vector<QGraphicsItem*>& items);

} // namespace relevio
