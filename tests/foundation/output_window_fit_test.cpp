// The output window as the series windows use it: a picture asked for whole is
// shown whole with the bars under it, a help context shows the help button, and
// a right click on the text page opens the window's own menu; the print
// settings form names its controls in the chosen language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include "foundation/display.h"
#include "foundation/dprint.h"
#include "foundation/ui/displaywindow.h"
#include "foundation/ui/printforms.h"
#include "program_language.h"

using namespace nv;

// The panels and help context are set before init. The checks below read the 360 as the picture's
// width and the 240 as its height, and StoreText gives the text page a line to show.
TEST(OutputWindowFit, APictureIsShownWholeWithItsHelpAndTheTextPageHasTheWindowsMenu) {
    TDisplayForm form;
    TDisplayWindow win(form);
    form.EnableButtonPanel(true);
    form.EnableScrollPanel(true);
    form.SetHelpContext(1);
    form.init(-1, -1, 0xFFFFFF, "", "", "Series", 240, 360, 0, 0);
    form.StoreText("a table line", 0);
    // Shown at the form's own geometry, the viewport must hold the whole picture, so neither
    // scroll bar appears.
    win.Show(form, form.Geometry());
    ASSERT_TRUE(win.isVisible());
    EXPECT_GE(win.ScrollBox->viewport()->width(), 360);
    EXPECT_GE(win.ScrollBox->viewport()->height(), 240);
    EXPECT_FALSE(win.ScrollBox->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(win.ScrollBox->verticalScrollBar()->isVisible());
    EXPECT_TRUE(win.HelpBtn->isVisible());

    // The switch button moves the form into text mode. The right click then goes to the memo's
    // viewport, since that is where a QTextEdit receives mouse events.
    win.SwitchBtn->click();
    ASSERT_TRUE(form.TextMode());
    ASSERT_TRUE(win.Memo->isVisible());
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), win.Memo->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(win.Memo->viewport(), &click);
    EXPECT_TRUE(win.PopupMenu1->isVisible());
    // Any other visible top-level QMenu, such as the standard editing menu a QTextEdit can open
    // itself, counts as a failure: only PopupMenu1 may appear.
    QMenu* foreign = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible() && m != win.PopupMenu1) foreign = m;
    EXPECT_EQ(foreign, nullptr) << "a menu other than the window's own";
    // The menu is hidden before the window is closed.
    win.PopupMenu1->hide();
    win.close();
}

TEST(OutputWindowFit, PrintSettingsNameTheirControlsInTheChosenLanguage) {
    const struct {
        int language;
        const char *portrait, *landscape, *mono, *vertical, *horizontal, *always;
    } cases[] = {
        {1, "Hochformat", "Querformat", "Schwarzweiß", "vertikal zentrieren", "horizontal zentrieren",
         "diesen Dialog immer zeigen"},
        {2, "Portrait", "Landscape", "Black and white", "Centre vertically", "Centre horizontally",
         "Always show this dialog"},
    };
    // Each form is built while texts is alive, so its captions come from the table of that
    // language: 1 is German and 2 is English, as the expected strings show.
    for (const auto& c : cases) {
        const test::ProgramLanguage texts(c.language);
        ASSERT_TRUE(texts.loaded());
        TPrintSettings s;
        InitPrintSettings(s, 0);
        TPrintForm form(s);
        // The orientation buttons are looked up by object name rather than through form members.
        auto radio = [&form](const char* name) { return form.findChild<QRadioButton*>(name)->text(); };
        EXPECT_EQ(radio("PortraitBtn"), QString::fromUtf8(c.portrait));
        EXPECT_EQ(radio("LandscapeBtn"), QString::fromUtf8(c.landscape));
        EXPECT_EQ(form.BlackWhiteBtn->text(), QString::fromUtf8(c.mono));
        EXPECT_EQ(form.vcenterbox->text(), QString::fromUtf8(c.vertical));
        EXPECT_EQ(form.hcenterbox->text(), QString::fromUtf8(c.horizontal));
        EXPECT_EQ(form.DialogCheckBox->text(), QString::fromUtf8(c.always));
        // The text print form built from the same settings must name its landscape button and its
        // dialog checkbox in the same words.
        TTextPrintForm text(s);
        EXPECT_EQ(text.findChild<QRadioButton*>("LandscapeBtn")->text(), QString::fromUtf8(c.landscape));
        EXPECT_EQ(text.DialogCheckBox->text(), QString::fromUtf8(c.always));
    }
}
