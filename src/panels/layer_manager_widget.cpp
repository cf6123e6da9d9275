/*
 * Shows the project's layers as list rows and writes the user's edits back into the project's JSON
 * array. Ticking, renaming, reordering and adding change that array directly, while removing and
 * merging run as history commands that receive populate_layers() as their refresh callback. Rows
 * and layers are matched by the id stored in each row's user data, never by name. The default
 * layer must exist and stay first, and it can be neither renamed, removed nor merged into another
 * from here.
 */
#include "panels/layer_manager_widget.h"

#include "annotator/annotator_context.h"
#include "annotator/commands/merge_layers_command.h"
#include "annotator/commands/remove_layer_command.h"
#include "base/json.h"
#include "base/user_dialogs.h"
#include "core/history_manager.h"
#include "core/history_service.h"
#include "project/layer_service.h"
#include "project/project_manager.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUuid>
#include <QVBoxLayout>

namespace relevio {

namespace {

// A layer that is not an object, a missing key and a value of another type all read as an empty
// string, so callers need no checks of their own and get<std::string>() cannot throw.
QString string_member(const Json& layer, const char* key) {
    if (!layer.is_object()) {
        return QString();
    }
    const auto found = layer.find(key);
    return found != layer.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                      : QString();
}

QString layer_id(const Json& layer) {
    return string_member(layer, "id");
}

QString layer_name(const Json& layer) {
    return string_member(layer, "name");
}

// Only an explicit boolean false hides a layer; a missing or mistyped "visible" counts as shown.
bool layer_visible(const Json& layer) {
    if (!layer.is_object()) {
        return true;
    }
    const auto found = layer.find("visible");
    return found == layer.end() || !found->is_boolean() || found->get<bool>();
}

// The position of the layer with that id in the project's layers, or -1.
int layer_index(const Json& layers, const QString& id) {
    if (!layers.is_array()) {
        return -1;
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layer_id(layers[i]) == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

LayerManagerWidget::LayerManagerWidget(AnnotatorContext& context, QWidget* parent)
    : QWidget(parent), context_(context), list_(new QListWidget(this)),
      add_button_(new QPushButton(QStringLiteral("+"), this)),
      remove_button_(new QPushButton(QStringLiteral("-"), this)) {
    setObjectName(QStringLiteral("LayerManagerWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 5, 0, 0);
    list_->setObjectName(QStringLiteral("LayerList"));
    list_->setDragDropMode(QAbstractItemView::InternalMove);
    list_->setDefaultDropAction(Qt::MoveAction);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without this policy the list does not emit customContextMenuRequested, and
    // show_context_menu() would not be called.
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    layout->addWidget(list_, 1);

    auto* buttons = new QHBoxLayout;
    add_button_->setToolTip(QStringLiteral("Ajouter un nouveau calque"));
    remove_button_->setToolTip(QStringLiteral("Supprimer le calque sélectionné"));
    buttons->addWidget(add_button_);
    buttons->addWidget(remove_button_);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(add_button_, &QPushButton::clicked, this, [this] { add_layer(); });
    connect(remove_button_, &QPushButton::clicked, this, [this] { remove_layer(); });
    connect(list_, &QListWidget::itemChanged, this, &LayerManagerWidget::on_item_changed);
    connect(list_, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current, QListWidgetItem*) { on_current_changed(current); });
    // A drag within the list is seen through its model, because QListWidget has no reorder signal
    // of its own.
    connect(list_->model(), &QAbstractItemModel::rowsMoved, this, [this] { on_rows_moved(); });
    connect(list_, &QListWidget::customContextMenuRequested, this, &LayerManagerWidget::show_context_menu);
}

QWidget* LayerManagerWidget::dialog_parent() const {
    if (context_.host) {
        return context_.host->host_widget();
    }
    // The method is const but a dialog needs a mutable parent, hence the cast.
    return const_cast<LayerManagerWidget*>(this);
}

QString LayerManagerWidget::layer_id_of(const QListWidgetItem* item) const {
    return item ? item->data(Qt::UserRole).toString() : QString();
}

// Rebuilds every row from the project and then announces the active layer. Any QListWidgetItem
// pointer held from before the call is dangling afterwards.
void LayerManagerWidget::populate_layers() {
    Json& layers = context_.project_manager->layers;
    // The id is read before clear() deletes the item that carries it.
    const QString previous = list_->currentItem() ? layer_id_of(list_->currentItem()) : QString();
    {
        // The blocker silences the list itself, but its model is a separate object that still
        // emits. The flag covers the handlers for both.
        const QSignalBlocker blocker(list_);
        populating_ = true;
        list_->clear();
        // May change the project's array, so it has to run before the loop walks over it.
        LayerService::ensure_default_layer(layers);
        for (const Json& layer : layers) {
            const QString id = layer_id(layer);
            auto* item = new QListWidgetItem(layer_name(layer));
            item->setData(Qt::UserRole, id);
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
            // The default row lacks the drag and edit flags, so it cannot be picked up or renamed
            // in place. No row gets ItemIsDropEnabled, which makes a dragged row land between
            // others rather than on top of one.
            if (id != QLatin1String(DEFAULT_LAYER_ID)) {
                flags |= Qt::ItemIsDragEnabled | Qt::ItemIsEditable;
            }
            item->setFlags(flags);
            item->setCheckState(layer_visible(layer) ? Qt::Checked : Qt::Unchecked);
            list_->addItem(item);
        }
        // The layer the user was working on stays active when it still exists: a new layer, a
        // merge or a return to this tab should not silently send the next ZPSO to "Calque 1".
        const int kept = previous.isEmpty() ? -1 : layer_index(layers, previous);
        // The loop added one row per layer in order, so a layer's index is also its row. If the
        // active layer was removed, the index is -1 and row 0 becomes current.
        if (list_->count() > 0) {
            list_->setCurrentRow(kept >= 0 ? kept : 0);
        }
        populating_ = false;
    }
    // The list's own signal was blocked during the rebuild, so the active layer is announced here
    // by hand, once, even when it is the same as before.
    emit_active_layer();
}

QString LayerManagerWidget::get_active_layer_id() const {
    const QListWidgetItem* current = list_->currentItem();
    return current ? layer_id_of(current) : QString::fromLatin1(DEFAULT_LAYER_ID);
}

void LayerManagerWidget::emit_active_layer() {
    const QListWidgetItem* current = list_->currentItem();
    Q_EMIT active_layer_changed(current ? QStringLiteral("Calque actif : %1").arg(current->text())
                                        : QString());
}

void LayerManagerWidget::on_current_changed(QListWidgetItem* /*current*/) {
    if (!populating_) {
        emit_active_layer();
    }
}

// itemChanged covers ticking as well as renaming and does not tell which happened, so both are
// compared with the stored layer and only real differences are written. A tick on a layer without
// a "visible" key writes nothing, because that layer already counts as shown.
void LayerManagerWidget::on_item_changed(QListWidgetItem* item) {
    if (populating_ || !item) {
        return;
    }
    Json& layers = context_.project_manager->layers;
    const int index = layer_index(layers, layer_id_of(item));
    if (index < 0) {
        return;
    }
    Json& layer = layers[static_cast<std::size_t>(index)];
    const bool checked = item->checkState() == Qt::Checked;
    if (checked != layer_visible(layer)) {
        layer["visible"] = checked;
        Q_EMIT layers_changed();
        context_.mark_as_unsaved();
    }
    if (item->text() != layer_name(layer)) {
        layer["name"] = item->text().toStdString();
        context_.mark_as_unsaved();
        // The announced text holds only the active layer's name, so renaming another row needs no
        // announcement.
        if (item == list_->currentItem()) {
            emit_active_layer();
        }
    }
}

void LayerManagerWidget::on_rows_moved() {
    if (populating_) {
        return;
    }
    // The default row cannot be dragged itself, but another row can be dropped above it. That
    // order is refused and the rows are rebuilt.
    if (list_->count() == 0 || layer_id_of(list_->item(0)) != QLatin1String(DEFAULT_LAYER_ID)) {
        populate_layers(); // the project still holds the previous order
        user_dialogs().show_message(
            UserDialogs::MessageKind::Warning, dialog_parent(), QStringLiteral("Action impossible"),
            QStringLiteral("Le calque par défaut doit toujours rester en première position."));
        return;
    }
    // A reference to the project's own array: the assignment at the end replaces the project's
    // order in place.
    Json& layers = context_.project_manager->layers;
    Json ordered = Json::array();
    // layer_index() returns the first match, so two layers sharing an id would both resolve to the
    // same index. The marks keep the first from being copied twice, and the second is appended by
    // the loop below. Normally layers D, A, B with rows D, B, A simply become D, B, A.
    std::vector<bool> taken(layers.size(), false);
    for (int row = 0; row < list_->count(); ++row) {
        const int index = layer_index(layers, layer_id_of(list_->item(row)));
        if (index >= 0 && !taken[static_cast<std::size_t>(index)]) {
            taken[static_cast<std::size_t>(index)] = true;
            ordered.push_back(layers[static_cast<std::size_t>(index)]);
        }
    }
    // A layer the rows did not show (none should exist) keeps its place at the end rather than vanish.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (!taken[i]) {
            ordered.push_back(layers[i]);
        }
    }
    layers = std::move(ordered);
    context_.mark_as_unsaved();
    Q_EMIT layers_changed();
}

// Edits the project directly rather than through a history command.
void LayerManagerWidget::add_layer() {
    Json layer = Json::object();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    layer["id"] = id.toStdString();
    // The number comes from the row count, so one existing row gives "Calque 2". After a removal a
    // name can occur twice; the generated id is what keeps layers apart.
    layer["name"] = QStringLiteral("Calque %1").arg(list_->count() + 1).toStdString();
    layer["visible"] = true;
    Json& layers = context_.project_manager->layers;
    LayerService::ensure_default_layer(layers);
    layers.push_back(std::move(layer));
    // The rebuild restores the previous active row first, so the new row, which is the last one,
    // can only be selected after it.
    populate_layers();
    // A layer is added to be worked on: it becomes the active one.
    list_->setCurrentRow(list_->count() - 1);
    context_.mark_as_unsaved();
}

void LayerManagerWidget::remove_layer() {
    const QListWidgetItem* current = list_->currentItem();
    const QString id = layer_id_of(current);
    // With no current row the id is empty, so the null test is needed as well; both cases end in
    // the same message.
    if (!current || id == QLatin1String(DEFAULT_LAYER_ID)) {
        user_dialogs().show_message(UserDialogs::MessageKind::Warning, dialog_parent(),
                                    QStringLiteral("Action impossible"),
                                    QStringLiteral("Le calque par défaut ne peut pas être supprimé."));
        return;
    }
    // Name and id are copies: the command's refresh callback rebuilds the list, which deletes the
    // current item.
    const QString name = current->text();
    if (!ask_yes_no(
            dialog_parent(), QStringLiteral("Supprimer le calque"),
            QStringLiteral("Voulez-vous vraiment supprimer le calque « %1 » et toutes les annotations qu'il "
                           "contient ?")
                .arg(name),
            QStringLiteral("no"), QStringLiteral("Cette action est annulable (Ctrl+Z)."))) {
        return;
    }
    context_.history_service->execute(
        std::make_unique<RemoveLayerCommand>(context_, id, [this] { populate_layers(); }));
    Q_EMIT layers_changed();
}

// An unknown source id ends the call silently before the question is asked. The target id is
// handed to the command without a check here.
void LayerManagerWidget::merge_layers(const QString& source_id, const QString& target_id) {
    const Json& layers = context_.project_manager->layers;
    const int source = layer_index(layers, source_id);
    if (source < 0) {
        return;
    }
    const QString name = layer_name(layers[static_cast<std::size_t>(source)]);
    if (!ask_yes_no(dialog_parent(), QStringLiteral("Fusionner les calques"),
                    QStringLiteral("Voulez-vous vraiment fusionner le calque « %1 » ?").arg(name),
                    QStringLiteral("no"), QStringLiteral("Cette action est annulable (Ctrl+Z)."))) {
        return;
    }
    context_.history_service->execute(
        std::make_unique<MergeLayersCommand>(context_, source_id, target_id, [this] { populate_layers(); }));
}

// The position is in viewport coordinates, which is why itemAt() takes it as it is and the menu is
// placed through the viewport rather than the list.
void LayerManagerWidget::show_context_menu(const QPoint& pos) {
    QListWidgetItem* item = list_->itemAt(pos);
    if (!item) {
        return;
    }
    const QString id = layer_id_of(item);
    const bool is_default = id == QLatin1String(DEFAULT_LAYER_ID);
    QMenu menu(this);
    QAction* rename = menu.addAction(QStringLiteral("Renommer"));
    rename->setEnabled(!is_default);
    connect(rename, &QAction::triggered, this, [this, item] { list_->editItem(item); });
    menu.addSeparator();
    QMenu* merge = menu.addMenu(QStringLiteral("Fusionner avec..."));
    merge->setEnabled(!is_default);
    // Every other layer is offered as a target, including the default one, which can receive a
    // merge although it cannot be merged away.
    for (const Json& layer : context_.project_manager->layers) {
        const QString target = layer_id(layer);
        if (target == id) {
            continue;
        }
        QAction* action = merge->addAction(layer_name(layer));
        // The ids are captured by value, because merging rebuilds the rows and would leave an item
        // pointer dangling.
        connect(action, &QAction::triggered, this, [this, id, target] { merge_layers(id, target); });
    }
    // exec() returns only once the menu has closed, so the menu can live on the stack.
    menu.exec(list_->viewport()->mapToGlobal(pos));
}

} // namespace relevio
