/*
 * Shows and edits a length in centimetres while the spin box itself holds plan units. Text going
 * out passes through centimetre_text; text coming in passes through number_part, which turns a
 * decimal comma into a point before parsing. While the user types, validate judges the text, and
 * fixup turns an unfinished entry into one within the range.
 */
#include "base/widgets/centimetre_spin_box.h"

#include "base/app_constants.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace relevio {

namespace {

// With 50 units to the metre this is 2, so 16.5 cm is 8.25 units.
constexpr double CENTIMETRES_PER_UNIT = 100.0 / PIXELS_PER_METER;

} // namespace

CentimetreSpinBox::CentimetreSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
    // Units kept to a thousandth, so that a typed hundredth of a centimetre survives.
    setDecimals(3);
    setSingleStep(units_from_centimetres(1.0));
    setSuffix(QStringLiteral(" cm"));
}

void CentimetreSpinBox::set_centimetre_range(double minimum_cm, double maximum_cm) {
    setRange(units_from_centimetres(minimum_cm), units_from_centimetres(maximum_cm));
}

double CentimetreSpinBox::units_from_centimetres(double centimetres) {
    return centimetres / CENTIMETRES_PER_UNIT;
}

double CentimetreSpinBox::centimetres_from_units(double units) {
    return units * CENTIMETRES_PER_UNIT;
}

QString CentimetreSpinBox::centimetre_text(double centimetres) {
    QString text = QString::number(std::round(centimetres * 100.0) / 100.0, 'f', 2);
    // The point stops the trimming, so a whole number keeps its own zeros: "100.00" becomes "100."
    // and then "100".
    while (text.endsWith(QLatin1Char('0'))) {
        text.chop(1);
    }
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    // A tiny negative such as -0.001 rounds to "-0.00" and is trimmed to "-0".
    if (text == QLatin1String("-0")) {
        text = QStringLiteral("0");
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString CentimetreSpinBox::textFromValue(double units) const {
    return centimetre_text(centimetres_from_units(units));
}

QString CentimetreSpinBox::number_part(const QString& text) const {
    QString number = text.trimmed();
    if (number.endsWith(suffix().trimmed())) {
        number.chop(suffix().trimmed().size());
    }
    return number.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
}

double CentimetreSpinBox::valueFromText(const QString& text) const {
    // The text shows the value rounded: read back unchanged, it is the value itself, so that
    // Return or leaving the field on a dragged 7.8125 records nothing.
    if (number_part(text) == number_part(textFromValue(value()))) {
        return value();
    }
    bool ok = false;
    const double centimetres = number_part(text).toDouble(&ok);
    // Text that does not parse leaves the current value in place.
    return ok ? units_from_centimetres(centimetres) : value();
}

QValidator::State CentimetreSpinBox::validate(QString& input, int&) const {
    // No sign is accepted, and a third decimal is refused as it is typed.
    static const QRegularExpression shape(QStringLiteral("^\\d*(\\.\\d{0,2})?$"));
    const QString number = number_part(input);
    if (number.isEmpty() || number == QLatin1String(".")) {
        return QValidator::Intermediate;
    }
    if (!shape.match(number).hasMatch()) {
        return QValidator::Invalid;
    }
    // The 1e-9 margins below absorb floating-point error in the conversion, so a bound typed
    // exactly is accepted.
    const double units = units_from_centimetres(number.toDouble());
    // Below the minimum may still be on its way ("1" of "150"); above the maximum cannot be.
    if (units > maximum() + 1e-9) {
        return QValidator::Invalid;
    }
    return units < minimum() - 1e-9 ? QValidator::Intermediate : QValidator::Acceptable;
}

void CentimetreSpinBox::fixup(QString& input) const {
    const QString number = number_part(input);
    bool ok = false;
    const double units = units_from_centimetres(number.toDouble(&ok));
    // With a minimum of 150 cm, "1" is 0.5 unit, is raised to 75 and reads "150 cm"; an empty
    // field gets the current value back.
    input = textFromValue(ok ? std::clamp(units, minimum(), maximum()) : value()) + suffix();
}

} // namespace relevio
