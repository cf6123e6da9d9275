/*
 * Selects a scene's accepted top-level items under a single change signal, or clears the selection
 * and says whether there was one.
 */
#include "core/scene_selection.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QSignalBlocker>

namespace relevio {

int select_all_top_level(QGraphicsScene& scene, const std::function<bool(const QGraphicsItem*)>& accepts) {
    int selected = 0;
    bool changed = false;
    {
        // One announcement for the whole scene: each one rebuilds the properties dock.
        const QSignalBlocker quiet(scene);
        for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
            if (item->parentItem() || !(item->flags() & QGraphicsItem::ItemIsSelectable) ||
                !item->isVisible() || !item->isEnabled() || !accepts(item)) {
                continue;
            }
            if (!item->isSelected()) {
                item->setSelected(true);
                // Read back because an item's itemChange can refuse the selection.
                changed = changed || item->isSelected();
            }
            // Items selected beforehand count too: with 2 of 5 accepted items already selected,
            // the result is 5.
            selected += item->isSelected() ? 1 : 0;
        }
    }
    // Must follow the blocker's scope, or the blocked scene would swallow the signal.
    if (changed) {
        Q_EMIT scene.selectionChanged();
    }
    return selected;
}

bool clear_selection(QGraphicsScene& scene) {
    if (scene.selectedItems().isEmpty()) {
        return false;
    }
    scene.clearSelection();
    return true;
}

} // namespace relevio
