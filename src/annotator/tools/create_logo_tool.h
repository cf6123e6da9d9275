#pragma once

#include "core/base_tool.h"

#include <QString>

namespace relevio {

// Places a logo where the mouse is released: the preloaded image when the tool has one (the
// asbestos logo), otherwise a PNG file the user chooses.
class CreateLogoTool : public BaseTool {
public:
    explicit CreateLogoTool(ToolOwner* owner, QString preloaded_image_b64 = QString());

    void activate() override;
    void on_release(QMouseEvent* event) override;

    const QString& preloaded_image_b64() const { return preloaded_image_b64_; }

private:
    // The chosen file as Base64 PNG; empty when cancelled or unreadable.
    QString ask_for_image() const;
    // Where the file dialog opens: the folder last used for a picture, else the project's.
    QString start_folder() const;

    QString preloaded_image_b64_;
};

} // namespace relevio
