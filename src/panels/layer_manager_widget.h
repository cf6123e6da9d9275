#pragma once

#include <QString>
#include <QWidget>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace relevio {

class AnnotatorContext;

// The "Calques" page of the management dock: one row per layer of the project, in the project's
// order, with a visibility box each. Its current row is the active layer that the ZPSO tool and
// paste put their records on. The rows are only a view of the project's `layers`, rebuilt by
// populate_layers().
class LayerManagerWidget : public QWidget {
    Q_OBJECT
public:
    explicit LayerManagerWidget(AnnotatorContext& context, QWidget* parent = nullptr);

    void populate_layers();
    // The current row's layer id, or "default" when no row is current.
    QString get_active_layer_id() const;

    void add_layer();
    void remove_layer();
    void merge_layers(const QString& source_id, const QString& target_id);

    QListWidget* list() const { return list_; }

Q_SIGNALS:
    // A layer's visibility or the layers' order changed, or a layer was removed.
    void layers_changed();
    // "Calque actif : {name}", or an empty text when no row is current.
    void active_layer_changed(const QString& text);

private:
    void on_item_changed(QListWidgetItem* item);
    void on_current_changed(QListWidgetItem* current);
    void on_rows_moved();
    void show_context_menu(const QPoint& pos);
    void emit_active_layer();
    QWidget* dialog_parent() const;
    QString layer_id_of(const QListWidgetItem* item) const;

    AnnotatorContext& context_;
    QListWidget* list_;
    QPushButton* add_button_;
    QPushButton* remove_button_;
    // Set while the rows are rebuilt, so that the list's own change signals are not taken as edits.
    bool populating_ = false;
};

} // namespace relevio
