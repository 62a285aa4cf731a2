#include "foundation/ui/numberspinbox.h"

#include <QLocale>

#include <algorithm>

#include "foundation/numeric.h"

namespace nv {

namespace {

// The number in a field's text, prefix and suffix taken off.
bool Typed(const QDoubleSpinBox& box, QString text, double& value) {
    if (!box.prefix().isEmpty() && text.startsWith(box.prefix())) text.remove(0, box.prefix().size());
    if (!box.suffix().isEmpty() && text.endsWith(box.suffix())) text.chop(box.suffix().size());
    return ParseDecimal(text.trimmed().toStdString(), value);
}

}  // namespace

NumberSpinBox::NumberSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
    setLocale(QLocale::c());
    setGroupSeparatorShown(false);
}

QValidator::State NumberSpinBox::validate(QString& input, int&) const {
    double v = 0;
    if (Typed(*this, input, v))
        return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    // What may still become a number while it is typed: a sign, a separator, digits.
    QString body = input;
    if (!prefix().isEmpty() && body.startsWith(prefix())) body.remove(0, prefix().size());
    if (!suffix().isEmpty() && body.endsWith(suffix())) body.chop(suffix().size());
    body = body.trimmed();
    int separators = 0;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c.isDigit()) continue;
        if ((c == '-' || c == '+') && i == 0) continue;
        if ((c == '.' || c == ',') && ++separators == 1) continue;
        return QValidator::Invalid;
    }
    return QValidator::Intermediate;
}

double NumberSpinBox::valueFromText(const QString& text) const {
    double v = 0;
    if (!Typed(*this, text, v)) return value();
    // To the decimals shown, as the box keeps its values.
    double shown = v;
    ParseDouble(FormatFixed(v, decimals()), shown);
    return shown;
}

QString NumberSpinBox::textFromValue(double v) const {
    return QString::fromStdString(FormatFixed(v, decimals()));
}

void NumberSpinBox::fixup(QString& input) const {
    double v = 0;
    if (Typed(*this, input, v))
        input = prefix() + textFromValue(std::clamp(v, minimum(), maximum())) + suffix();
}

}  // namespace nv
