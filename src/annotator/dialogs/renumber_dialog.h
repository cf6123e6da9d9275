#pragma once

#include "project/sample_numbering.h"

#include <QDialog>

class QRadioButton;
class QSpinBox;

namespace relevio {

// "Renuméroter les prélèvements": the first number and the order the sampling points are counted in.
class RenumberDialog : public QDialog {
    Q_OBJECT
public:
    explicit RenumberDialog(int sampling_point_count, QWidget* parent = nullptr);

    long long first_number() const;
    NumberingOrder order() const;

    QSpinBox* first_spin = nullptr;
    QRadioButton* creation_radio = nullptr;
    QRadioButton* reading_radio = nullptr;
};

} // namespace relevio
