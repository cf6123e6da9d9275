#include "base/widgets/form_grid.h"

#include <QGridLayout>
#include <QLabel>

namespace relevio {

void init_form_grid(QGridLayout* grid) {
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
}

void add_form_row(QGridLayout* grid, const QString& label_text, QWidget* widget) {
    // rowCount() is at least 1 even for an empty grid; count the rows actually used.
    int row = 0;
    for (int index = 0; index < grid->count(); ++index) {
        int item_row = 0, column = 0, row_span = 0, column_span = 0;
        grid->getItemPosition(index, &item_row, &column, &row_span, &column_span);
        row = std::max(row, item_row + row_span);
    }
    grid->addWidget(new QLabel(label_text), row, 0);
    grid->addWidget(widget, row, 1);
}

} // namespace relevio
