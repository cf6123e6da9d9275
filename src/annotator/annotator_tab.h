#pragma once

#include "base/json.h"
#include "core/records/record.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QColor;
class QGraphicsItem;
class QToolButton;
class QWidget;

namespace relevio {

class AnnotatorContext;
class AnnotatorStyles;
class AnnotatorTabEventHandler;
class HistoryService;
class AnnotatorHost;
class PanelContract;
class ToolManager;

// The annotator's controller: its tool palette, its default tool, the mirrored scene selection,
// the last-used styles and the routing of panel edits into commands. The canvas itself is the
// main window's view.
class AnnotatorTab : public QObject {
    Q_OBJECT
public:
    AnnotatorTab(AnnotatorContext* context, ToolManager* tool_manager, AnnotatorStyles* styles);
    ~AnnotatorTab() override;

    AnnotatorContext* context;
    AnnotatorHost* host;
    QList<QGraphicsItem*> selection;
    HistoryService* history;
    ToolManager* tool_manager;
    AnnotatorStyles* styles;
    QMap<QString, bool> section_states;
    QWidget* left_toolbar_content = nullptr;
    // The same palette, for the destructor to know whether the dock deleted it already.
    QPointer<QWidget> palette_guard_;
    QButtonGroup* tool_button_group = nullptr;
    QMap<QString, QToolButton*> tool_buttons;
    // The properties manager's current panel; none until the panels exist.
    std::function<PanelContract*()> current_panel_provider;

    QWidget* get_tools_widget() const { return left_toolbar_content; }
    void activate_default_tool();
    QString default_tool_id() const;
    // The id of the checked palette button, empty when none is checked.
    QString checked_tool_id() const;
    void on_tool_button_clicked(const QString& tool_id);
    void on_selection_changed_slot();
    void on_selection_changed(const QList<QGraphicsItem*>& new_selection);
    void on_property_changed();
    void on_property_value_changed(const QString& key, const Json& value);
    void on_scale_slider_released(double factor);
    // Every selected marker's sizes times `factor`, in one step of the history.
    void scale_selected_sizes(double factor);
    void change_selected_color(const QColor* predefined = nullptr);
    void change_text_extra_color(const QString& name);
    void group_selection();
    void ungroup_selection();
    void delete_selected_items();
    void on_replace_logo_image();
    void on_highlight_shape_change(const QString& mode);
    QGraphicsItem* find_item_by_model_id(const QString& id) const;
    void update_font_list();
    void update_tool_icons();
    void mark_as_unsaved();
    // Connects the scene's selection signal, dropping an earlier connection first.
    void connect_scene_selection();

Q_SIGNALS:
    void selection_or_tool_changed();
    // The cached system fonts, for the panels that offer a font choice.
    void font_list_available(const QStringList& families);
    // Asks the properties dock for the panel of the current selection, as for no active tool
    // (after the asbestos results changed the selected probes).
    void properties_refresh_requested();

private:
    void build_palette();
    QToolButton* make_tool_button(const QString& tool_id);
    void store_section_state(const QString& section_id, bool expanded);

    std::unique_ptr<AnnotatorTabEventHandler> event_handler_;
    QMetaObject::Connection selection_connection_;
};

} // namespace relevio
