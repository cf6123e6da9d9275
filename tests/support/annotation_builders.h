/*
 * Each make_ function fills a JSON object with a few starting fields for its record kind, lays the
 * caller's extra fields over them where it takes any, and hands the result to the model's create.
 * show_in_scene puts a finished record into the project's list and its item into the scene, so
 * both refer to the same record. deep_copies and same_values work as a pair: copy the records
 * before an operation and compare by value after it.
 */
#pragma once

// Small builders for annotation records and a headless main window holding them in its scene,
// shared by the tests of the move, scale, transform and edit-tool code.

#include "annotator/items/annotation_item_factory.h"
#include "core/records/annotation_models.h"
#include "app/app_context.h"
#include "app/main_window.h"
#include "project/project_manager.h"

#include <QBuffer>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImage>

namespace relevio::tests {

inline Json json_point(QPointF p) {
    return Json::array({p.x(), p.y()});
}

inline Json json_points(const QList<QPointF>& points) {
    Json list = Json::array();
    for (QPointF p : points) {
        list.push_back(json_point(p));
    }
    return list;
}

// update replaces a key that is already present, at the top level only. With a default text of
// "Salle" and an extra text of "Hall", the record gets "Hall". values is a copy, so the caller's
// object stays as it was.
inline Json merged(Json values, const Json& extra) {
    values.update(extra);
    return values;
}

// An "id" in extra replaces the generated one, which a test needs when another record is to link
// to this probe.
inline RecordPtr make_probe(QPointF start, QPointF end, const Json& extra = Json::object()) {
    return AnnotationModel::create(merged({{"id", Record::new_id().toStdString()},
                                           {"start_pos", json_point(start)},
                                           {"end_pos", json_point(end)}},
                                          extra));
}

inline RecordPtr make_zpso(QPointF start, QPointF end, const Json& extra = Json::object()) {
    return ZPSOModel::create(merged(
        {{"position", json_point(start)}, {"start_pos", json_point(start)}, {"end_pos", json_point(end)}},
        extra));
}

inline RecordPtr make_text(QPointF position, const Json& extra = Json::object()) {
    return TextModel::create(merged(
        {{"id", Record::new_id().toStdString()}, {"position", json_point(position)}, {"text", "Salle"}},
        extra));
}

inline RecordPtr make_shape(QPointF position, const Json& extra = Json::object()) {
    return ShapeModel::create(merged({{"position", json_point(position)}, {"shape_type", "carré"}}, extra));
}

// The buffer writes straight into bytes, which hold the whole PNG once save returns. fill comes
// first because a QImage made from a size starts with undefined pixels.
inline QString png_b64(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

inline RecordPtr make_logo(QPointF position, const Json& extra = Json::object()) {
    return LogoModel::create(merged({{"id", Record::new_id().toStdString()},
                                     {"position", json_point(position)},
                                     {"image_b64", png_b64(200, 100, Qt::red).toStdString()}},
                                    extra));
}

inline RecordPtr make_zone(const QList<QPointF>& points, const Json& extra = Json::object()) {
    return ZoneModel::create(merged({{"points", json_points(points)}, {"name", "Cuisine"}}, extra));
}

inline RecordPtr make_highlight(const QList<QPointF>& points, const Json& extra = Json::object()) {
    return HighlightModel::create(
        merged({{"id", Record::new_id().toStdString()}, {"points", json_points(points)}}, extra));
}

inline RecordPtr make_legend(QPointF position) {
    return LegendModel::create(
        {{"position", json_point(position)}, {"entries", Json::array({{"Amiante", "#FF0000"}})}});
}

// The group receives the caller's own record pointers after it is created. Passing the children as
// JSON instead would give the group separate records, and a change made through it would not show
// in the test's.
inline RecordPtr make_group(const RecordList& children) {
    RecordPtr group = GroupModel::create({{"child_models", Json::array()}});
    group->children() = children;
    return group;
}

// Appends the record to the project and shows it in the annotator scene.
inline QGraphicsItem* show_in_scene(MainWindow& window, const RecordPtr& record) {
    ProjectManager* project = window.context->project_manager.get();
    project->annotations.push_back(record);
    std::unique_ptr<QGraphicsItem> item = create_annotation_item(record, project);
    QGraphicsItem* raw = item.get();
    // The scene takes ownership here, so raw stays valid as long as the scene keeps the item.
    window.context->scene->addItem(item.release());
    return raw;
}

inline RecordList deep_copies(const RecordList& records) {
    RecordList copies;
    for (const RecordPtr& record : records) {
        copies.push_back(record->deep_copy());
    }
    return copies;
}

// Compares in order and through the pointers, since a deep copy never has the same address as its
// source.
inline bool same_values(const RecordList& a, const RecordList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(*a[i] == *b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace relevio::tests
