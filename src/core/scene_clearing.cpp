#include "core/scene_clearing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsScene>

namespace relevio {

void flush_scene_polish(QGraphicsScene& scene) {
    // The polish is a queued call to the scene.
    QCoreApplication::sendPostedEvents(&scene, QEvent::MetaCall);
}

void clear_scene(QGraphicsScene& scene) {
    flush_scene_polish(scene);
    scene.clear();
}

} // namespace relevio
