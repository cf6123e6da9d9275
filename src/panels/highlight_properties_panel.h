#pragma once

#include "panels/property_panel.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace relevio {

// Edits one selected highlight's colour and opacity, and holds the colour, opacity and drawing
// mode that the highlight tool uses for its previews and new highlights.
class HighlightPropertiesPanel : public PropertyPanel {
    Q_OBJECT
public:
    static constexpr const char* TOOL_COLOR = "#FF0000";
    static constexpr int TOOL_OPACITY = 80;

    explicit HighlightPropertiesPanel(AnnotatorTab* annotator_tab, QWidget* parent = nullptr);

    bool has_update_display() const override { return true; }
    // Shows the record's values; its mode's radio button is checked with its signal live, so the
    // highlight tool takes that mode too.
    void update_display(const Record& record) override;
    bool has_update_for_tool() const override { return true; }
    void update_for_tool(const Json& style) override;
    bool has_get_changes() const override { return true; }
    Json get_changes(const Record* record) override;
    bool has_focus_first_field() const override { return true; }
    void focus_first_field() override;

    // {"color_hex", "alpha"}: what the highlight tool draws with.
    Json get_values() const;
    QString current_color() const { return current_color_; }
    void choose_color();

    QRadioButton* poly_rb = nullptr;
    QRadioButton* rect_rb = nullptr;
    QRadioButton* ellipse_rb = nullptr;
    QPushButton* color_button = nullptr;
    QSlider* opacity_slider = nullptr;
    QLabel* opacity_label = nullptr;

    // A dialog parent for the colour choice; the window when the manager knows it.
    QWidget* dialog_parent = nullptr;

Q_SIGNALS:
    void shape_mode_changed(const QString& mode);

private:
    void build();
    void show_color(const QString& color);
    void show_opacity(int value);
    void check_mode(const QString& mode);

    AnnotatorTab* annotator_tab_;
    QString current_color_;
};

} // namespace relevio
