#pragma once
// What the settings pages share: named spin boxes and group boxes, colour
// panels that keep their colour in the "rgb" property, captions by text number.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/canvas.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

namespace nv {

class RadioGroup;

namespace configpage {

std::uint32_t Pack(Rgb c);
Rgb Unpack(std::uint32_t v);

QSpinBox* Spin(QWidget* parent, const char* name, int lo, int hi);
QGroupBox* Group(QWidget* parent, const char* name, const QString& title = {});

// A colour into a panel: its property and its face.
void ShowColour(QPushButton* panel, unsigned rgb);
// The colour a panel holds.
Rgb PanelColour(const QPushButton* panel);
// The person picks a new colour for the panel; false when cancelled.
bool PickColour(QPushButton* panel);

// A chosen file into a label, in the program's path form; false for cancel.
bool ChooseInto(QLabel* label, const std::string& filter, const std::string& ext);

struct Caption {
    QObject* o;  // a button, group box, label or radio group; null is skipped
    int n;       // its text number
};
void SetCaptionTexts(std::initializer_list<Caption> captions);
// The items of a radio group, in order.
void SetItemTexts(RadioGroup* group, std::initializer_list<int> numbers);

// Runs an action on a left mouse press (labels have no click signal).
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> run) : QObject(parent), run_(std::move(run)) {}
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::function<void()> run_;
};

}  // namespace configpage
}  // namespace nv
