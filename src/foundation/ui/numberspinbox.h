#pragma once
// The spin box of every decimal field: it reads what the user types with the
// program's one parser of typed numbers, so that "-5,5" is -5.5 as "-5.5" is,
// whatever the desktop's locale, and shows values with a point.
#include <QDoubleSpinBox>

namespace nv {

class NumberSpinBox : public QDoubleSpinBox {
public:
    explicit NumberSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
    void fixup(QString& input) const override;
};

}  // namespace nv
