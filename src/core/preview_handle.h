#pragma once

#include <QGraphicsObject>
#include <QPointer>

class QGraphicsScene;

namespace relevio {

// Holds a tool's transient preview item. The scene may be cleared and rebuilt under a tool (a
// project load, a whole-project transform), which deletes the preview behind the tool's back: the
// preview therefore lives inside a small scene object whose disappearance the handle notices, so
// that removing a preview that is already gone is simply skipped.
class PreviewHandle {
public:
    PreviewHandle() = default;
    ~PreviewHandle();

    PreviewHandle(const PreviewHandle&) = delete;
    PreviewHandle& operator=(const PreviewHandle&) = delete;

    // Replaces the current preview by `item` (owned from now on), in `scene`. A null item only
    // removes the current one.
    void show(QGraphicsScene* scene, QGraphicsItem* item);
    // Removes the preview from its scene and destroys it, when it still exists.
    void clear();

    // The preview item, or null when there is none (or the scene destroyed it).
    QGraphicsItem* item() const;
    bool is_shown() const { return item() != nullptr; }

private:
    class Holder;
    QPointer<QGraphicsObject> holder_;
};

} // namespace relevio
