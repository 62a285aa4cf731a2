#pragma once
// The window of the output window: shows the model's memo or page, saves and
// prints through the model, pages through results.
#include <QWidget>

#include "foundation/display.h"

class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTextEdit;
class QAction;
class QEventLoop;

namespace nv {

class TDisplayWindow : public QWidget, public DisplayView {
    Q_OBJECT
public:
    explicit TDisplayWindow(TDisplayForm& form, QWidget* parent = nullptr);
    ~TDisplayWindow() override;

    void Show(TDisplayForm& form, const DisplayGeometry& g) override;
    void Hide(TDisplayForm& form) override;
    bool Visible() const override { return isVisible(); }
    bool PrintPage(TDisplayForm& form) override;
    bool PrintText(TDisplayForm& form) override;

    TDisplayForm& Model() { return form_; }
    // Menus and buttons in the language just loaded.
    void ApplyLanguage() { ApplyCaptions(); }

    QLabel* ReadImage;
    QScrollArea* ScrollBox;
    QLabel* Image;
    QTextEdit* Memo;
    QStatusBar* StatusBar;
    QLabel* InfoPanel1;
    QLabel* InfoPanel2;
    QWidget* SpeedButtonPanel;
    QPushButton *SaveBtn, *PrintBtn, *SwitchBtn, *CloseBtn, *HelpBtn, *SettingsBtn;
    QWidget* ScrollPanel;
    QPushButton *HomeBtn, *LeftBtn, *StopBtn, *RightBtn, *EndBtn;
    QMenu* PopupMenu1;
    QMenu* PopupMenu2;
    QMenu* SaveMenu;  // SaveMN: the picture as BMP or GIF
    QAction *TextSaveMN, *TextPrintMN, *Settings1MN, *GrafikModeMN, *TextHilfeMN;
    QAction *BMPSaveMN, *GIFSaveMN, *GrafikPrintMN, *Settings2MN, *TextModeMN, *GrafikHilfeMN;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void Refresh();
    // The size of the memo or the page view that shows what the geometry asks for;
    // text that does not fit scrolls, none is cut off out of reach.
    QSize ContentSize(const DisplayGeometry& g, QSize most);
    // Menu captions and button hints in the current language.
    void ApplyCaptions();
    void Paging(int button);
    TDisplayForm& form_;
    QEventLoop* modalLoop_ = nullptr;
    // The help topic of what the window shows, as its maker set it before showing:
    // a window opened later does not change this one's help.
    std::string helpTopic_;
};

// Creates the window of the global output window (once, at start-up).
TDisplayWindow& DisplayWindow();
// Every open output window in the language just loaded: its content made again where
// its maker left the way to, its menus, buttons and title in any case.
void RelabelOpenDisplayWindows();

}  // namespace nv
