/*
 * Holds fixed tables of actions, tools, tool groups, cursors and panel focus orders, and looks
 * entries up by string id. Each table is built the first time its function runs and is then
 * shared, read-only, by later callers. The tables refer to one another only through ids such as
 * "tool_zone", which the compiler does not check, so a renamed or added tool has to be carried
 * through by hand. The find functions scan their table from the top and answer null for an unknown
 * id, while the cursor lookup falls back to the arrow.
 */
#include "base/action_table.h"

namespace relevio {

// Ids are unique here but key sequences are not: undo, redo and select all exist once for the plan
// and once for the annotator with the same keys, Ctrl+Z, Ctrl+Y and Ctrl+A. A key alone therefore
// does not identify an action. An empty sequence, as for "ann_paste" and "tool_zpso", means the
// table gives that action no key.
const std::vector<ActionSpec>& action_table() {
    // A function-local static is initialised once, even if several threads make the first call
    // together, and does not depend on the initialisation order of other source files.
    static const std::vector<ActionSpec> table = {
        {"file_new_blank", QStringLiteral("Nouveau Projet (plan vierge)"), "Ctrl+Shift+N"},
        {"file_new", QStringLiteral("Nouveau Projet (depuis image)..."), "Ctrl+N"},
        {"file_open", QStringLiteral("Ouvrir Projet..."), "Ctrl+O"},
        {"file_save", QStringLiteral("Enregistrer"), "Ctrl+S"},
        {"file_save_as", QStringLiteral("Enregistrer sous..."), "Ctrl+Shift+S"},
        {"file_print", QStringLiteral("Imprimer..."), "Ctrl+P"},
        {"plan_undo", QStringLiteral("Annuler (Plan)"), "Ctrl+Z"},
        {"plan_redo", QStringLiteral("Rétablir (Plan)"), "Ctrl+Y"},
        {"plan_select_all", QStringLiteral("Tout sélectionner (Plan)"), "Ctrl+A"},
        {"ann_undo", QStringLiteral("Annuler"), "Ctrl+Z"},
        {"ann_redo", QStringLiteral("Rétablir"), "Ctrl+Y"},
        {"ann_delete", QStringLiteral("Supprimer"), "Del"},
        {"ann_select_all", QStringLiteral("Tout sélectionner"), "Ctrl+A"},
        {"ann_copy", QStringLiteral("Copier"), "Ctrl+C"},
        {"ann_paste", QStringLiteral("Coller"), ""},
        {"ann_paste_inplace", QStringLiteral("Coller sur place"), "Ctrl+Shift+V"},
        {"ann_group", QStringLiteral("Grouper"), "Ctrl+G"},
        {"ann_ungroup", QStringLiteral("Dégrouper"), "Ctrl+Shift+G"},
        {"tool_edit", QStringLiteral("Outil : Éditer / Sélection"), "E"},
        {"tool_prelevement", QStringLiteral("Outil : Prélèvement"), "A"},
        {"tool_sv", QStringLiteral("Outil : Sondage Visuel (SV)"), "S"},
        {"tool_sd", QStringLiteral("Outil : Sondage Destructif (SD)"), "D"},
        {"tool_zpso", QStringLiteral("Outil : ZPSO"), ""},
        {"tool_text", QStringLiteral("Outil : Texte"), "T"},
        {"tool_zone", QStringLiteral("Outil : Zone / Pièce"), "W"},
        {"tool_shape", QStringLiteral("Outil : Forme"), "F"},
        {"tool_logo", QStringLiteral("Outil : Logo"), "L"},
        {"tool_amiante", QStringLiteral("Outil : Amiante"), "Y"},
        {"tool_highlight", QStringLiteral("Outil : Surbrillance"), "Z"},
        {"tool_crop", QStringLiteral("Rogner Image"), "C"},
    };
    return table;
}

// The pointer leads into the static table, so the caller must not delete it, and it stays valid
// because the table is never changed after it is built. Matching is exact and case-sensitive:
// "ann_undo" gives the annotator's entry although "plan_undo" comes earlier with the same keys.
const ActionSpec* find_action(const QString& id) {
    for (const ActionSpec& entry : action_table()) {
        if (id == QLatin1String(entry.id)) {
            return &entry;
        }
    }
    return nullptr;
}

// The same twelve tool ids appear in the action table, but the labels are written separately:
// "tool_crop" is "Rogner" here and "Rogner Image" there. Changing one wording leaves the other as
// it was.
const std::vector<ToolSpec>& tool_config() {
    static const std::vector<ToolSpec> table = {
        {"tool_edit", QStringLiteral("Éditer / Sélection"), "cursor", QStringLiteral("Sélectionner et modifier des objets")},
        {"tool_prelevement", QStringLiteral("Prélèvement"), "add-circle", QStringLiteral("Ajouter un prélèvement ou une flèche")},
        {"tool_sv", QStringLiteral("Sondage Visuel (SV)"), "search", QStringLiteral("Ajouter un point de sondage visuel")},
        {"tool_sd", QStringLiteral("Sondage Destructif (SD)"), "hammer", QStringLiteral("Ajouter un point de sondage destructif")},
        {"tool_zpso", QStringLiteral("ZPSO"), "checkbox-checked", QStringLiteral("Créer une Zone à Similitude d'Ouvrage")},
        {"tool_text", QStringLiteral("Texte"), "text-font", QStringLiteral("Ajouter du texte")},
        // A room drawn point by point: the ZPSO box's check mark would make the two tools look alike.
        {"tool_zone", QStringLiteral("Zone / Pièce"), "zone", QStringLiteral("Définir une pièce pour les rapports")},
        {"tool_logo", QStringLiteral("Logo"), "image", QStringLiteral("Ajouter un logo personnalisé")},
        {"tool_amiante", QStringLiteral("Amiante"), "logo-amiante", QStringLiteral("Ajouter le logo amiante")},
        {"tool_shape", QStringLiteral("Forme"), "star", QStringLiteral("Ajouter une forme géométrique")},
        {"tool_highlight", QStringLiteral("Surbrillance"), "highlight", QStringLiteral("Ajouter une surbrillance")},
        {"tool_crop", QStringLiteral("Rogner"), "crop", QStringLiteral("Rogner l'image")},
    };
    return table;
}

// Takes tool ids only: "ann_copy" is a valid action id yet gives null here.
const ToolSpec* find_tool(const QString& id) {
    for (const ToolSpec& entry : tool_config()) {
        if (id == QLatin1String(entry.id)) {
            return &entry;
        }
    }
    return nullptr;
}

// Every tool but "tool_edit" belongs to exactly one section, so code that walks the sections alone
// never meets the edit tool. Read in sequence, the sections list the other eleven tools in the
// order of the tool table.
const std::vector<ToolSection>& tool_sections() {
    static const std::vector<ToolSection> table = {
        {"prelevements", QStringLiteral("Prélèvements"), {"tool_prelevement", "tool_sv", "tool_sd", "tool_zpso"}},
        {"textes_zones", QStringLiteral("Texte & zones"), {"tool_text", "tool_zone", "tool_logo", "tool_amiante"}},
        {"mise_en_forme", QStringLiteral("Mise en forme"), {"tool_shape", "tool_highlight", "tool_crop"}},
    };
    return table;
}

// Expects a tool id and needs no null check, since it returns a plain shape.
Qt::CursorShape tool_cursor(const QString& tool_id) {
    static const std::vector<std::pair<const char*, Qt::CursorShape>> table = {
        {"tool_edit", Qt::ArrowCursor},           {"tool_prelevement", Qt::CrossCursor},
        {"tool_sv", Qt::CrossCursor},             {"tool_sd", Qt::CrossCursor},
        {"tool_zone", Qt::CrossCursor},           {"tool_shape", Qt::CrossCursor},
        {"tool_highlight", Qt::CrossCursor},      {"tool_crop", Qt::CrossCursor},
        {"tool_zpso", Qt::PointingHandCursor},    {"tool_logo", Qt::PointingHandCursor},
        {"tool_amiante", Qt::PointingHandCursor}, {"tool_text", Qt::IBeamCursor},
    };
    for (const auto& [id, shape] : table) {
        if (tool_id == QLatin1String(id)) {
            return shape;
        }
    }
    // An empty or unknown id ends here with the same arrow as "tool_edit", so the result cannot
    // tell a caller whether the id was known.
    return Qt::ArrowCursor;
}

// Within a panel the order of the names carries the meaning: in "plan_door_panel" the focus goes
// from "style_combo" to "width_spin", then "color_button". Names such as "color_button" recur in
// many panels, so a name points to one widget only together with its panel key.
const std::vector<PanelTabOrder>& accessibility_tab_order() {
    static const std::vector<PanelTabOrder> table = {
        {"annotator_text_panel",
         {"content_edit", "font_family_combo", "font_size_spin", "bold_check", "italic_check", "color_button",
          "bg_check", "bgcolor_button", "border_check", "bordercolor_button"}},
        {"annotator_probe_panel",
         {"number_edit", "font_family_combo", "box_size_spin", "line_width_spin", "linestyle_combo",
          "arrowhead_combo", "bg_check", "shownum_check", "color_button"}},
        {"annotator_highlight_panel", {"poly_rb", "rect_rb", "ellipse_rb", "color_button", "opacity_slider"}},
        {"annotator_shape_panel",
         {"size_spin", "linewidth_spin", "angle_spin", "color_button", "filled_check"}},
        {"annotator_zone_panel",
         {"name_edit", "color_button", "opacity_slider", "showname_check", "name_size_spin"}},
        {"annotator_bulk_panel",
         {"apply_color_check", "color_button", "apply_linewidth_check", "linewidth_spin"}},
        {"annotator_multi_panel", {"scale_slider"}},
        {"annotator_legend_panel", {"scale_slider"}},
        {"annotator_zpso_panel",
         {"text_edit", "font_family_combo", "box_size_spin", "angle_spin", "bg_check"}},
        {"plan_wall_panel", {"thickness_spin", "color_button"}},
        {"plan_door_panel",
         {"style_combo", "width_spin", "color_button", "h_mirror_button", "v_mirror_button"}},
        {"plan_furniture_panel", {"width_spin", "height_spin", "color_button"}},
        {"plan_text_panel", {"content_edit", "size_spin", "color_button"}},
        {"plan_stairs_panel", {"width_spin", "color_button"}},
        {"plan_room_panel", {"name_edit", "color_button"}},
    };
    return table;
}

// Null means the key has no row, which differs from a row with a single name such as
// "annotator_multi_panel". Callers have to test the pointer before reading the names.
const PanelTabOrder* find_tab_order(const QString& panel_key) {
    for (const PanelTabOrder& order : accessibility_tab_order()) {
        if (panel_key == QLatin1String(order.panel_key)) {
            return &order;
        }
    }
    return nullptr;
}

} // namespace relevio
