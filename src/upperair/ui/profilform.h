#pragma once
// One vertical profile of the held soundings, docked at the diagram window's right edge.
#include <QImage>
#include <QMainWindow>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "upperair/tdiagram.h"

class QLabel;
class QDockWidget;

namespace nv {

class TDiagramForm;

// Width of the docked profile beside a diagram window of diagramWidth pixels.
int ProfileDockShare(int diagramWidth);
// Help anchor of profile n (1..18); empty otherwise.
std::string ProfileHelpAnchor(int n);
// The value lists side by side: one row per line index from the highest down
// to 1, each column right-aligned to its longest line; a list without that
// line gives blanks of width curves*6 + 5.
std::vector<std::string> ProfileValueColumns(const std::vector<std::vector<std::string>>& lists, int curves);

class TProfilForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TProfilForm(TDiagramForm* diagram);

    void ActivateHidden(int n);
    // Docks at the diagram's right: the window grows by a fixed share of the
    // diagram's width (within the screen) instead of giving up its own.
    void Adjust();
    void FormShow();
    void Draw(Canvas& canvas, Rgb labelColour, double penFactor);
    void TextMN();
    // A new picture of the window's size with the active profile.
    void Redraw();
    int Active() const { return active_; }
    bool ShowWhenDrawn() const { return visibleFlag_; }
    const QImage& Picture() const { return image_; }
    // Rows of the diagram's picture above this picture's top (negative when this
    // one starts lower): the profile maps pressures to the diagram's screen rows.
    int DiagramOffset() const { return offset_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The parameter menu in the program's language.
    void ApplyCaptions();

    TDiagramForm* diagram_;
    QDockWidget* dock_;
    int diagramPart_ = 0;  // width of the diagram's part while the dock is open
    QLabel* Image;
    QLabel* StatusPanel;
    QImage image_;
    int active_ = 1;
    bool visibleFlag_ = false;
    bool pressed_ = false;
    int offset_ = 0;
};

}  // namespace nv
