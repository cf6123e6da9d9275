#pragma once

#include <QDoubleSpinBox>

namespace relevio {

// A length field in real centimetres over a value in plan units (50 to the metre): value(),
// setValue() and the range are in units, as the records store them; the text is in centimetres
// with the French decimal comma, and a typed point is taken as a comma.
class CentimetreSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit CentimetreSpinBox(QWidget* parent = nullptr);

    // Range given in centimetres, as the user reads it.
    void set_centimetre_range(double minimum_cm, double maximum_cm);

    static double units_from_centimetres(double centimetres);
    static double centimetres_from_units(double units);
    // "16", "16,5", "0,25": two decimals at most, trailing zeros dropped.
    static QString centimetre_text(double centimetres);

    QString textFromValue(double units) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;

private:
    // The typed number without the suffix, with a point for the decimal separator.
    QString number_part(const QString& text) const;
};

} // namespace relevio
