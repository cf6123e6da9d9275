/*
 * Stores actions by id in a plain list searched from the front, so keys() gives the ids in the
 * order they first came in.
 */
#include "app/ordered_action_map.h"

#include <QStringList>

namespace relevio {

void OrderedActionMap::insert(const QString& id, QAction* action) {
    for (auto& entry : entries_) {
        if (entry.first == id) {
            // Replacing in place keeps the id's original position in the order.
            entry.second = action;
            return;
        }
    }
    entries_.emplace_back(id, action);
}

QAction* OrderedActionMap::value(const QString& id) const {
    for (const auto& [key, action] : entries_) {
        if (key == id) {
            return action;
        }
    }
    return nullptr;
}

QStringList OrderedActionMap::keys() const {
    QStringList result;
    for (const auto& entry : entries_) {
        result << entry.first;
    }
    return result;
}

} // namespace relevio
