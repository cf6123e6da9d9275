#pragma once

#include "panels/property_panel.h"

#include <QPlainTextEdit>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

namespace relevio {

// A plain-text editor that reports every loss of focus, after its own handling of it.
class FocusReportingTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

Q_SIGNALS:
    void focus_lost();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

// Edits one selected text: content, font, size, bold and italic, and its colours (the colour
// choices themselves are asked for through the annotator tab).
class TextPropertiesPanel : public PropertyPanel {
    Q_OBJECT
public:
    explicit TextPropertiesPanel(const PanelServices& services, QWidget* parent = nullptr);

    bool has_update_display() const override { return true; }
    void update_display(const Record& record) override;
    bool has_update_display_for_tool() const override { return true; }
    void update_display_for_tool(const Json& style) override;
    bool has_get_changes() const override { return true; }
    Json get_changes(const Record* record) override;
    void update_font_list(const QStringList& families) override;
    bool has_compact_mode() const override { return true; }
    void set_compact_mode(bool compact) override;
    bool has_focus_first_field() const override { return true; }
    void focus_first_field() override;
    void commit_pending_edit() override;

    FocusReportingTextEdit* content_edit = nullptr;
    QComboBox* font_family_combo = nullptr;
    QSpinBox* font_size_spin = nullptr;
    QCheckBox* bold_check = nullptr;
    QCheckBox* italic_check = nullptr;
    QPushButton* color_button = nullptr;
    QCheckBox* bg_check = nullptr;
    QPushButton* bgcolor_button = nullptr;
    QCheckBox* border_check = nullptr;
    QPushButton* bordercolor_button = nullptr;

Q_SIGNALS:
    void color_requested();
    // "background" or "border".
    void extra_color_requested(const QString& kind);

private:
    void build();
    void connect_fields();
    void show_swatch(QPushButton* swatch, const QString& color);
    void show_values(const QString& text, const QString& family, int size, bool bold, bool italic,
                     bool background, const QString& background_color, bool border,
                     const QString& border_color);

    PanelServices services_;
};

} // namespace relevio
