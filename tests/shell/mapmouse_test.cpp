#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "foundation/dlingua.h"
#include "foundation/shellservices.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "shell/mapview.h"
#include "shell/metini.h"
#include "shell/sethelpers.h"
#include "shell/startup.h"
#include "shell/termmodel.h"
#include "shell/ui/metview.h"
#include "surface/dmaps.h"
#include "surface/synopmap.h"
#include "surface/ui/searchdlg.h"
#include "demo_window_fixture.h"
#include "test_support.h"

using namespace nv;

namespace {

QString T(int n) { return platform::FromCp1252(GetLangText(n)); }

struct SearchCall {
    bool retry;
    std::string text;
    int action;
};

class SearchDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramName = "NUBIVANE";
        LoadLanguage(Language(), ProgramName, 2);
        Hooks().beginStationSearch = [this](bool retry, const std::string& text, int action) {
            calls.push_back({retry, text, action});
        };
    }
    void TearDown() override { Hooks().beginStationSearch = nullptr; }
    void Enter() { QTest::keyClick(dlg.SearchEdit, Qt::Key_Return); }
    std::vector<SearchCall> calls;
    TSearchDlg dlg;
};

TEST_F(SearchDlgTest, CaptionsComeFromTheLanguageTexts) {
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), T(894));
    EXPECT_EQ(dlg.RadioGroup.items[0]->text(), T(896));
    EXPECT_EQ(dlg.RadioGroup.items[3]->text(), T(899));
    EXPECT_EQ(dlg.RadioGroup.items[6]->text(), "SYNOP+TEMP");
    EXPECT_EQ(dlg.AnzeigeGroup.items[3]->text(), T(904));
    EXPECT_EQ(dlg.AreaGroup.items[1]->text(), T(908));
    EXPECT_EQ(dlg.RetryBtn->text(), T(911));
    EXPECT_TRUE(dlg.SearchBtn->isEnabled());
    EXPECT_FALSE(dlg.RetryBtn->isEnabled());
}

TEST_F(SearchDlgTest, EnterSearchesThenContinuesAndAnyChangeStartsAgain) {
    dlg.show();
    QTest::keyClicks(dlg.SearchEdit, "berlin");
    Enter();
    Enter();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].retry);
    EXPECT_TRUE(calls[1].retry);
    EXPECT_EQ(calls[1].text, "berlin");
    EXPECT_FALSE(dlg.SearchBtn->isEnabled());
    EXPECT_TRUE(dlg.RetryBtn->isEnabled());

    // Another action: "Suchen" again.
    dlg.AnzeigeGroup.items[2]->click();
    EXPECT_TRUE(dlg.SearchBtn->isEnabled());
    EXPECT_FALSE(dlg.RetryBtn->isEnabled());

    // A class clears the text; typing afterwards clears the class.
    dlg.RadioGroup.items[4]->click();
    EXPECT_TRUE(dlg.SearchEdit->text().isEmpty());
    dlg.SearchBtn->click();
    EXPECT_EQ(calls.back().text, "+");
    EXPECT_EQ(calls.back().action, 2);
    QTest::keyClicks(dlg.SearchEdit, "EDDF");
    EXPECT_EQ(dlg.RadioGroup.ItemIndex(), -1);
    Enter();
    EXPECT_EQ(calls.back().text, "EDDF");
    EXPECT_FALSE(calls.back().retry);
}

TEST_F(SearchDlgTest, ClassMarkers) {
    const char* const expected[] = {"\xB0", "\\", "*", "~", "+", "!", "%"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(StationClassMarker(i), expected[i]);
    EXPECT_EQ(StationClassMarker(7), "");
}

// The main window on a copy of the sample home at 1993-03-12 12 UTC.
class MapMouseTest : public nv::test::DemoWindowTest {
protected:
    // The first map pixel (on a coarse grid) that has a station near it.
    static bool FindStation(TMetViewForm& w, int& x, int& y) {
        for (y = 40; y < w.Image->height() - 40; y += 7)
            for (x = 40; x < w.Image->width() - 40; x += 7) {
                w.StationInfo(x, y);
                if (!w.CursorText.empty()) return true;
            }
        return false;
    }
};

TEST_F(MapMouseTest, HoverShowsThePanelOnlyAfterTheTimer) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    int x = 0, y = 0;
    ASSERT_TRUE(FindStation(w, x, y));
    EXPECT_FALSE(w.CursorStatus->isVisible());
    EXPECT_TRUE(w.DelayTimer->isActive());
    EXPECT_TRUE(w.Image->toolTip().isEmpty());
    w.DelayTimerTimer();
    EXPECT_TRUE(w.CursorStatus->isVisible());
    EXPECT_FALSE(w.Image->toolTip().isEmpty());
    int chars = 0, lines = 0;
    // The panel's size follows the text: 9 pt x 85 x characters / 100, 18 pixels a line.
    const std::string text = w.CursorText;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        chars = std::max(chars, static_cast<int>(end - from));
        ++lines;
        from = end + 1;
    }
    EXPECT_EQ(w.CursorStatus->width(), 9 * 85 * chars / 100);
    EXPECT_EQ(w.CursorStatus->height(), 18 * lines);
    EXPECT_EQ(w.CursorStatus->x(), w.ScrollBox->horizontalScrollBar()->value() + 2);

    // Off every station: timer stopped, panel hidden.
    w.StationInfo(1, 1);
    if (w.CursorText.empty()) {
        EXPECT_FALSE(w.DelayTimer->isActive());
        EXPECT_FALSE(w.CursorStatus->isVisible());
    }
}

TEST_F(MapMouseTest, CtrlDragMovesTheMapAtHalfTheMouseSpeed) {
    TMetViewForm w;
    w.resize(500, 400);
    w.show();
    w.FormShow();
    QScrollBar* h = w.ScrollBox->horizontalScrollBar();
    QScrollBar* v = w.ScrollBox->verticalScrollBar();
    ASSERT_GT(h->maximum(), 200);
    ASSERT_GT(v->maximum(), 200);
    h->setValue(150);
    v->setValue(150);
    const QPoint press(h->value() + 200, v->value() + 150);
    auto send = [&](QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods) {
        QMouseEvent e(type, QPointF(p), w.Image->mapToGlobal(QPointF(p)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
        QApplication::sendEvent(w.Image, &e);
    };
    send(QEvent::MouseButtonPress, press, Qt::ControlModifier);
    // 80 pixels right and 40 down in the viewport.
    send(QEvent::MouseMove, press + QPoint(80, 40), Qt::ControlModifier);
    EXPECT_EQ(h->value(), 150 + 40);
    EXPECT_EQ(v->value(), 150 + 20);
    send(QEvent::MouseButtonRelease, press + QPoint(80, 40), Qt::ControlModifier);
    const int after = h->value();
    send(QEvent::MouseMove, press, Qt::NoModifier);
    EXPECT_EQ(h->value(), after);
}

TEST_F(MapMouseTest, SearchFailuresSayWhy) {
    TMetViewForm w;
    w.show();
    w.FormShow();
    w.BeginStationSearch(false, "NO SUCH PLACE XYZ", 0);
    w.BeginStationSearch(true, "NO SUCH PLACE XYZ", 0);
    ASSERT_EQ(prompter.messages.size(), 2u);
    EXPECT_EQ(prompter.messages[0], GetLangText(566));
    EXPECT_EQ(prompter.messages[1], GetLangText(564));
}

TEST_F(MapMouseTest, ShiftScrollbarsCentresAPointInsideTheMap) {
    TMetViewForm w;
    w.resize(500, 400);
    w.show();
    w.FormShow();
    MapFrame& f = CurrentMap();
    const double lat = (f.north() + f.south()) / 2 + 5;
    const double lon = f.west() + 10;
    const double north = f.north();
    w.ShiftScrollbars(lat, lon);
    EXPECT_DOUBLE_EQ(f.north(), north);
    int x = 0, y = 0;
    f.LatLon2XY(x, y, lon, lat);
    const int hv = w.ScrollBox->horizontalScrollBar()->value();
    EXPECT_EQ(hv, std::max(0, x - w.ScrollBox->viewport()->width() / 2));
}

}  // namespace
