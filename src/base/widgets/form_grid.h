#pragma once

#include <QString>

class QGridLayout;
class QWidget;

namespace relevio {

// The two-column label/field grid the property panels are built with.
void init_form_grid(QGridLayout* grid);
void add_form_row(QGridLayout* grid, const QString& label_text, QWidget* widget);

} // namespace relevio
