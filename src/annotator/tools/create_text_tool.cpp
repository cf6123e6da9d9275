/*
 * Asks for a text on each left-button release and turns the answer into a new text record at the
 * release point. Cancelling, or confirming an empty text, adds nothing.
 */
#include "annotator/tools/create_text_tool.h"

#include "core/records/annotation_models.h"
#include "annotator/tools/annotator_tool_support.h"
#include "base/user_dialogs.h"

#include <QGraphicsView>
#include <QMouseEvent>

namespace relevio {

CreateTextTool::CreateTextTool(MainWindow* owner) : BaseTool(owner) {}

void CreateTextTool::activate() {
    set_no_drag_mode();
}

void CreateTextTool::on_release(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Taken before the dialog opens, so the text goes where the button was released, wherever the
    // pointer is once the question is answered.
    const QPointF position = scene_pos(event);
    const std::optional<QString> text =
        user_dialogs().get_text(dialog_parent(), QStringLiteral("Ajouter du Texte"),
                                QStringLiteral("Texte :"), QStringLiteral("Nouveau Texte"));
    if (!text || text->isEmpty()) {
        return;
    }
    add_new_record(*this,
                   TextModel::create({{"id", Record::new_id().toStdString()},
                                      {"position", point_json(position)},
                                      {"text", text->toStdString()}}),
                   nullptr);
}

} // namespace relevio
