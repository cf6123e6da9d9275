#pragma once

#include <QString>
#include <utility>
#include <vector>

class QAction;

namespace relevio {

// Action id to action, kept in insertion order: the global key routing walks it in that order.
class OrderedActionMap {
public:
    void insert(const QString& id, QAction* action);
    QAction* value(const QString& id) const;
    bool contains(const QString& id) const { return value(id) != nullptr; }
    const std::vector<std::pair<QString, QAction*>>& entries() const { return entries_; }
    QStringList keys() const;

private:
    std::vector<std::pair<QString, QAction*>> entries_;
};

} // namespace relevio
