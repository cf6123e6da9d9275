#pragma once

#include "base/notification_kind.h"
#include "core/records/record.h"

#include <QList>
#include <QString>
#include <functional>

class QClipboard;
class QGraphicsItem;
class QGraphicsScene;
class QWidget;

namespace relevio {

class AnnotatorStyles;
class AnnotatorContext;
class HistoryService;
class LayerService;
class ProjectManager;

// What copy and paste work with; a paste without any of the services does nothing.
struct ClipboardServices {
    AnnotatorContext* context = nullptr; // runs the add command
    QWidget* parent = nullptr;     // of the hidden-layer question
    QGraphicsScene* scene = nullptr;
    ProjectManager* project = nullptr;
    LayerService* layers = nullptr;
    HistoryService* history = nullptr;
    const AnnotatorStyles* styles = nullptr;
    // The layer panel's active layer.
    std::function<QString()> active_layer_id;
    // Redraws the layer panel after a layer was made visible; empty without one.
    std::function<void()> refresh_layer_panel;
    std::function<void()> update_scene_visibility;
    std::function<void(const QString& text, NotificationKind kind)> notify;
};

// Copies annotation records to the system clipboard as text and pastes them back as new records.
class ClipboardService {
public:
    static constexpr int FLASH_DELAY_MS = 100;
    static constexpr int FLASH_HALF_MS = 500;

    explicit ClipboardService(ClipboardServices services) : services_(std::move(services)) {}

    // True when records were put on the clipboard.
    bool copy_selection();
    // True when records were pasted, as one undoable step.
    bool paste_selection(bool in_place);

    // The items whose records a copy of this selection takes: with probes or ZPSO boxes among
    // them, their own label texts (texts over a box) are left out. Exposed for tests.
    static QList<QGraphicsItem*> items_to_copy(const QList<QGraphicsItem*>& selected);

    // "3 éléments copiés", "1 élément collé".
    static QString count_message(int count, const QString& verb);

    // Tints the item showing each record, then gives it back its usual shadow.
    static void flash_records(QGraphicsScene& scene, const QStringList& ids);

private:
    bool make_active_layer_usable(const QString& layer_id);
    void notify(const QString& text) const;

    ClipboardServices services_;
};

} // namespace relevio
