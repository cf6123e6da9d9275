#pragma once

#include "annotator/probe_results_service.h"

#include <QString>

namespace relevio {

class AnnotatorContext;

// Routes the annotator's menu actions to the services that do the work.
class AnnotatorActionHandler {
public:
    explicit AnnotatorActionHandler(AnnotatorContext& context) : context_(context) {}

    void rotate_project(double angle);
    void flip_project(const QString& mode);
    void show_print_preview_dialog();
    // "Saisir les Résultats Amiante...": true when a result changed.
    bool update_amiante_results();
    // "Renuméroter les prélèvements...": true when a number changed.
    bool renumber_sampling_points();
    // "Insérer la légende des résultats": placed near the top-left corner of the visible canvas.
    bool insert_results_legend();
    bool copy_selection();
    bool paste_selection(bool in_place);

private:
    ProbeResultsService results_service();

    AnnotatorContext& context_;
};

} // namespace relevio
