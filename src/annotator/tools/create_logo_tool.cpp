/*
 * Adds a logo record on a left-button release, taking the image from the preloaded Base64 text or
 * from a file dialog. An empty image string is the common signal for a cancelled choice or a
 * failed load, and it ends the action before any record exists.
 */
#include "annotator/tools/create_logo_tool.h"

#include "annotator/annotator_context.h"
#include "project/project_manager.h"

#include "annotator/tools/annotator_tool_support.h"
#include "annotator/tools/logo_image_loader.h"
#include "base/user_dialogs.h"
#include "core/picture_reading.h"
#include "core/records/annotation_models.h"

#include <QDir>
#include <QMouseEvent>
#include <QTextStream>

namespace relevio {

CreateLogoTool::CreateLogoTool(ToolOwner* owner, QString preloaded_image_b64)
    : BaseTool(owner), preloaded_image_b64_(std::move(preloaded_image_b64)) {}

void CreateLogoTool::activate() {
    set_no_drag_mode();
}

QString CreateLogoTool::start_folder() const {
    const AnnotatorContext* context = annotator_context(*this);
    // The home folder is used when the tool has no context or the context has no project manager.
    return context && context->project_manager ? context->project_manager->dialog_folder() : QDir::homePath();
}

QString CreateLogoTool::ask_for_image() const {
    const QString path = user_dialogs().get_open_file_name(dialog_parent(), QStringLiteral("Choisir un logo"),
                                                           start_folder(), picture_file_filter());
    if (path.isEmpty()) {
        return {};
    }
    // The folder is remembered before the picture is loaded, so a file that fails to load still
    // counts.
    if (const AnnotatorContext* context = annotator_context(*this); context && context->project_manager) {
        context->project_manager->remember_folder(path);
    }
    auto loaded = load_logo_image_b64(path);
    // The loader returns either an error or the image text; an error is printed to standard output
    // and becomes the empty string that on_release() checks.
    if (const auto* failure = std::get_if<LogoLoadError>(&loaded)) {
        QTextStream(stdout) << QStringLiteral("Erreur de chargement du logo : %1").arg(failure->message)
                            << Qt::endl;
        return {};
    }
    return std::get<QString>(loaded);
}

void CreateLogoTool::on_release(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Converted before the file dialog opens, so the logo lands where the button was released even
    // if the view changes meanwhile.
    const QPointF position = scene_pos(event);
    const QString image = preloaded_image_b64_.isEmpty() ? ask_for_image() : preloaded_image_b64_;
    if (image.isEmpty()) {
        return;
    }
    // Passing null for the styles lets add_new_record() use the ones from the context.
    add_new_record(*this,
                   LogoModel::create({{"id", Record::new_id().toStdString()},
                                      {"position", point_json(position)},
                                      {"image_b64", image.toStdString()}}),
                   nullptr);
}

} // namespace relevio
