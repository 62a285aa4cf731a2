/*
 * Widget and printing tests for the display code: a TDisplayWindow bound to a TDisplayForm, the
 * print routines writing PDF files, the value and interval dialogs, the logo form and the menu
 * captions in both program languages. Modal dialogs are driven by OnNextDialog, which queues a
 * zero-delay timer before the blocking call so the action runs inside the dialog's own event loop.
 * Printed output is checked by running the poppler tools pdftoppm and pdfimages through
 * platform::RunProgram, and by counting page objects in the raw PDF bytes.
 */
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QAction>
#include <QPdfWriter>
#include <QPainter>
#include <QPrinter>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "foundation/dtime.h"
#include "foundation/ui/dialogs.h"
#include "foundation/ui/displaywindow.h"
#include "foundation/ui/printforms.h"
#include "platform/process.h"
#include "program_language.h"
#include "test_support.h"

using namespace nv;

namespace {

// Runs action on the modal dialog that opens next.
template <class Dialog, class F>
void OnNextDialog(F action) {
    // The zero-delay timer fires only once the modal call that follows has started its event loop;
    // it acts on the first visible top-level widget of type Dialog, and if none is visible at that
    // moment the action never runs and the dialog stays open.
    QTimer::singleShot(0, [action] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible()) {
                action(*d);
                return;
            }
    });
}

int PdfPageCount(const std::string& bytes) {
    int n = 0;
    // Each pattern needs a delimiter after "/Type /Page", so the "/Type /Pages" of the page tree
    // is not counted; the four searches cover newline, carriage return, space and slash.
    for (size_t pos = 0; (pos = bytes.find("/Type /Page\n", pos)) != std::string::npos; ++pos) ++n;
    for (size_t pos = 0; (pos = bytes.find("/Type /Page\r", pos)) != std::string::npos; ++pos) ++n;
    for (size_t pos = 0; (pos = bytes.find("/Type /Page ", pos)) != std::string::npos; ++pos) ++n;
    for (size_t pos = 0; (pos = bytes.find("/Type /Page/", pos)) != std::string::npos; ++pos) ++n;
    return n;
}

// The picture printed into the PDF file pdf, rendered back at 30 dpi; null when
// printing failed or pdftoppm is missing.
QImage PrintedAndRendered(const QString& pdf, const QImage& page, const TPrintSettings& s, QSize clientArea) {
    {
        // The printer lives in its own scope so that it is destroyed before pdftoppm reads the
        // file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        if (!PrintImage(printer, page, s, clientArea)) return {};
    }
    const std::string png = pdf.toStdString() + "-page";
    // With -singlefile pdftoppm renders one page at 30 dots per inch and adds .png to the given
    // base name.
    const auto r = platform::RunProgram("pdftoppm", {"-png", "-r", "30", "-singlefile", pdf.toStdString(), png}, 30000);
    // If pdftoppm cannot start the result is a null image; a failed render also gives a null
    // image, since the PNG cannot then be loaded.
    return r.started ? QImage(QString::fromStdString(png + ".png")) : QImage();
}

}  // namespace

TEST(DisplayWindowTest, ShowsMemoOrPageAndRecordsPaging) {
    TDisplayForm form;
    // The window follows the form it is built on: the calls on form below show, retitle and switch
    // win.
    TDisplayWindow win(form);
    form.EnableButtonPanel(true);
    form.StoreText("line one", 0);
    form.StoreText("line two", 0x0000FF);
    form.ShowMemo(0, 0, 0, 0, "Listing", "status", "");
    EXPECT_TRUE(win.isVisible());
    EXPECT_TRUE(win.Memo->isVisible());
    EXPECT_EQ(win.Memo->toPlainText(), "line one\nline two");
    EXPECT_EQ(win.windowTitle(), "Listing");
    EXPECT_TRUE(win.SpeedButtonPanel->isVisible());
    EXPECT_FALSE(win.HelpBtn->isVisible());  // no help context
    EXPECT_FALSE(win.SwitchBtn->isEnabled());  // no page yet

    // ShowText replaces the memo with the scrolled page, and the switch button now offers the way
    // back to text.
    form.ShowText(0, 0, 0xFFFFFF, "Picture");
    EXPECT_TRUE(win.ScrollBox->isVisible());
    EXPECT_FALSE(win.Memo->isVisible());
    EXPECT_EQ(win.SwitchBtn->text(), "Text");

    form.EnableScrollPanel(true);
    // With the scroll panel on, ShowMemo blocks until a paging button is pressed, so the click
    // must be queued first; afterwards the window is hidden and Right is recorded.
    QTimer::singleShot(0, [&] { win.RightBtn->click(); });
    form.ShowMemo(-1, -1, -2, -2, "paged", "", "");  // modal until a paging button is pressed
    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(form.LastPagingButton(), pbRight);
    int index = 1;
    // Right with a page of 20 moves the start from 1 to 21.
    form.ReturnStartIndex(index, 20, 1);
    EXPECT_EQ(index, 21);
}

// A picture too tall for the page at the full width is made narrower too, not
// stretched: a square stays square on the page.
TEST(Printing, PictureClampedToThePageHeightKeepsItsShape) {
    nv::test::TempDir tmp;
    QImage page(400, 400, QImage::Format_RGB32);
    page.fill(qRgb(200, 0, 0));
    TPrintSettings s;
    InitPrintSettings(s, 2);
    s.Orientation = 2;  // landscape: the full width would be taller than the page
    s.RelativeSize = 1.0;
    const QImage rendered = PrintedAndRendered(tmp.path() + "/square.pdf", page, s, QSize(400, 400));
    ASSERT_FALSE(rendered.isNull()) << "not printed, or pdftoppm (poppler-utils) missing";
    // Red above 150 and green below 80 pick out the (200, 0, 0) fill; the loop collects the
    // bounding box of those pixels.
    int left = rendered.width(), right = -1, top = rendered.height(), bottom = -1;
    for (int y = 0; y < rendered.height(); ++y)
        for (int x = 0; x < rendered.width(); ++x)
            if (qRed(rendered.pixel(x, y)) > 150 && qGreen(rendered.pixel(x, y)) < 80) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GT(right, left);
    // Width over height of that box must lie within 3 percent of 1.
    EXPECT_NEAR(static_cast<double>(right - left + 1) / (bottom - top + 1), 1.0, 0.03);
}

TEST(Printing, PictureAndTextToPdf) {
    nv::test::TempDir tmp;
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    // A red bar from x 50 to 349 and y 100 to 139 on white gives the rendering something to find.
    for (int x = 50; x < 350; ++x)
        for (int y = 100; y < 140; ++y) page.setPixel(x, y, qRgb(200, 0, 0));
    TPrintSettings s;
    InitPrintSettings(s, 2);
    s.Orientation = 2;
    s.HorizontalCenter = 1;
    s.RelativeSize = 0.5;
    const QString pdf = tmp.path() + "/page.pdf";
    // The page is rendered and is not blank, in landscape.
    const QImage rendered = PrintedAndRendered(pdf, page, s, QSize(400, 300));
    ASSERT_FALSE(rendered.isNull()) << "not printed, or pdftoppm (poppler-utils) missing";
    // One page object in the file and a rendering wider than tall show the landscape setting took
    // effect.
    EXPECT_EQ(PdfPageCount(nv::test::ReadFileBytes(pdf.toStdString())), 1);
    EXPECT_GT(rendered.width(), rendered.height());
    int reddish = 0;
    for (int y = 0; y < rendered.height(); ++y)
        for (int x = 0; x < rendered.width(); ++x)
            reddish += qRed(rendered.pixel(x, y)) > 150 && qGreen(rendered.pixel(x, y)) < 80;
    EXPECT_GT(reddish, 10);

    // Text: enough lines for three pages, and a form feed that cuts one more.
    std::vector<std::string> lines(150, "0123456789 text line   ");
    // The form feed, as its own line at index 10, forces a page break on top of those the 150
    // lines at 12 points need; the check asks only for at least three pages.
    lines.insert(lines.begin() + 10, "\f");
    TPrintSettings t;
    InitPrintSettings(t, 1);
    t.FontSize = 12;
    const QString pdf2 = tmp.path() + "/text.pdf";
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf2);
        ASSERT_TRUE(PrintLines(printer, lines, t));
    }
    EXPECT_GE(PdfPageCount(nv::test::ReadFileBytes(pdf2.toStdString())), 3);
}

// A picture printed to a PDF file is stored as it is, not as JPEG: thin lines
// and letters keep every pixel, in colour and in black and white.
TEST(Printing, APrintedPictureKeepsEveryPixel) {
    QImage page(300, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        // Six thin coloured lines and 11-pixel text give fine detail, so any lossy storage would
        // show up in the exact comparison below.
        for (int i = 0; i < 6; ++i) {
            p.setPen(QColor::fromHsv(i * 60, 255, 200));
            p.drawLine(10, 10 + i * 7, 290, 40 + i * 11);
        }
        p.setPen(Qt::black);
        QFont f("DejaVu Sans");
        f.setPixelSize(11);
        p.setFont(f);
        p.drawText(20, 150, "72357 Norman 1993-05-04 00 UTC  CAPE 2815 J/kg");
    }
    nv::test::TempDir tmp;
    for (const int mono : {0, 1}) {
        SCOPED_TRACE(mono ? "black and white" : "colour");
        TPrintSettings s;
        InitPrintSettings(s, 2);
        s.Mono = mono;
        const QString pdf = tmp.path() + QString("/page%1.pdf").arg(mono);
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            ASSERT_TRUE(PrintImage(printer, page, s, QSize(300, 200)));
        }
        // PdfImageEncodings gives one encoding per picture in the file, and none may be jpeg.
        const std::vector<std::string> encodings = nv::test::PdfImageEncodings(pdf.toStdString());
        ASSERT_FALSE(encodings.empty()) << "no picture in the PDF, or pdfimages (poppler-utils) missing";
        for (const std::string& e : encodings) EXPECT_NE(e, "jpeg");
        const std::string prefix = (tmp.path() + QString("/picture%1").arg(mono)).toStdString();
        // pdfimages -png writes each picture as the prefix plus a running number, so the first one
        // is prefix-000.png.
        const auto r = platform::RunProgram("pdfimages", {"-png", pdf.toStdString(), prefix}, 30000);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const QImage stored = QImage(QString::fromStdString(prefix + "-000.png")).convertToFormat(QImage::Format_RGB32);
        // For black and white the reference is the page thresholded to one bit per pixel; both
        // sides are turned into RGB32 so == compares pixels alone.
        const QImage printed =
            (mono ? page.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither) : page)
                .convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(stored == printed) << "the stored picture differs from the printed one";
    }
}

TEST(Dialogs, ValueEditorsInAndOut) {
    int v = 5;
    // The integer editor shows the spin box and hides the text field; 42 lies outside 0..10, so
    // the accepted dialog still returns false and v stays 5.
    OnNextDialog<TEditDlg>([](TEditDlg& d) {
        EXPECT_TRUE(d.SpinEdit->isVisibleTo(&d));
        EXPECT_FALSE(d.EditStr->isVisibleTo(&d));
        d.SpinEdit->setValue(42);
        d.accept();
    });
    EXPECT_FALSE(EditIntegerValue("n", "", v, 0, 10));  // out of range: refused
    EXPECT_EQ(v, 5);
    OnNextDialog<TEditDlg>([](TEditDlg& d) {
        d.SpinEdit->setValue(7);
        d.accept();
    });
    EXPECT_TRUE(EditIntegerValue("n", "", v, 0, 10));
    EXPECT_EQ(v, 7);

    std::string text = "old";
    // Rejecting discards the new text: the call returns false and text keeps "old".
    OnNextDialog<TEditDlg>([](TEditDlg& d) {
        EXPECT_EQ(d.EditStr->text(), "old");
        d.EditStr->setText("new");
        d.reject();
    });
    EXPECT_FALSE(EditStringValue("t", "p", text));
    EXPECT_EQ(text, "old");

    double r = 3.0;
    // The arguments after the value read as maximum 4, minimum 0 and step 0.25; that step needs
    // two decimals, so 3 shows as "3.00" and one Up click gives 3.25.
    OnNextDialog<TEditDlg>([](TEditDlg& d) {
        EXPECT_EQ(d.RealEdit->text(), "3.00");
        d.UpBtn->click();
        EXPECT_EQ(d.RealEdit->text(), "3.25");
        d.accept();
    });
    EXPECT_TRUE(EditRealValue("r", "", r, 4.0, 0.0, 0.25));
    EXPECT_DOUBLE_EQ(r, 3.25);
    OnNextDialog<TEditDlg>([](TEditDlg& d) {
        // 9 exceeds the maximum 4, so accepting returns false and r keeps 3.25.
        d.RealEdit->setText("9");
        d.accept();
    });
    EXPECT_FALSE(EditRealValue("r", "", r, 4.0, 0.0, 0.25));
    EXPECT_DOUBLE_EQ(r, 3.25);
}

TEST(Dialogs, IntervalPickerAndPause) {
    TDateTime start = EncodeDate(1993, 3, 12) + 6.0 / 24;
    TDateTime end = EncodeDate(1993, 3, 12) + 16.0 / 24;
    int step = 2;
    // A step of 2 hours is shown as "3h", the entry at index 2; choosing index 4 returns 12 hours,
    // and moving the end one hour on turns 16:00 into 17:00 while the start stays 06:00.
    OnNextDialog<TTimeIntSpinForm>([](TTimeIntSpinForm& f) {
        EXPECT_EQ(f.StepBox->currentText(), "3h");
        f.StepBox->setCurrentIndex(4);
        f.EndEdit->setDateTime(f.EndEdit->dateTime().addSecs(3600));
        f.accept();
    });
    ASSERT_TRUE(DlgTimeInterval(start, end, step, true));
    EXPECT_EQ(step, 12);
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(end), "199303121700");
    EXPECT_EQ(DateTimeToYYYYMMDDhhnn(start), "199303120600");

    // A short pause ends by itself and returns true; a rejected pause returns false.
    EXPECT_TRUE(ShowPause(0.05, "wait"));
    OnNextDialog<TPauseForm>([](TPauseForm& f) { f.reject(); });
    EXPECT_FALSE(ShowPause(30, "cancel me"));
}

TEST(Dialogs, LogoIsDrawnWhenNoPictureExists) {
    TLogoForm logo;
    // With no picture file the logo is drawn; DrawLogo's corner and centre pixels differ, so the
    // drawing is not a flat fill.
    EXPECT_FALSE(logo.LoadedFromFile());
    ASSERT_FALSE(logo.LogoImage->pixmap().isNull());
    const QImage img = DrawLogo(200, 120);
    EXPECT_NE(img.pixel(0, 0), img.pixel(100, 60));
}

// The pop-up menus say what their items do, in German and in English.
TEST(DisplayWindowTest, MenuCaptionsMeanWhatTheItemsDo) {
    struct Case {
        // Each case names a menu action by a member pointer, applied to each new window as
        // win.*c.item.
        QAction* TDisplayWindow::*item;
        const char* german;
        const char* english;
    };
    const Case cases[] = {
        {&TDisplayWindow::TextSaveMN, "Speichern", "Save"},
        {&TDisplayWindow::TextPrintMN, "Drucken", "Print"},
        {&TDisplayWindow::Settings1MN, "Druckeinstellungen", "Print settings"},
        {&TDisplayWindow::GrafikModeMN, "Grafik", "Graphics"},
        {&TDisplayWindow::TextHilfeMN, "Hilfe", "Help"},
        {&TDisplayWindow::BMPSaveMN, "Speichern als BMP\tB", "Save as BMP\tB"},
        {&TDisplayWindow::GIFSaveMN, "Speichern als GIF\tG", "Save as GIF\tG"},
        {&TDisplayWindow::GrafikPrintMN, "Drucken", "Print"},
        {&TDisplayWindow::Settings2MN, "Druckeinstellungen", "Print settings"},
        {&TDisplayWindow::TextModeMN, "Text", "Text"},
        {&TDisplayWindow::GrafikHilfeMN, "Hilfe", "Help"},
    };
    // Language 1 gives the German captions and 2 the English ones; the form and window are built
    // after the texts are loaded, once per language.
    for (int language : {1, 2}) {
        const test::ProgramLanguage texts(language);
        ASSERT_TRUE(texts.loaded());
        TDisplayForm form;
        TDisplayWindow win(form);
        for (const Case& c : cases)
            EXPECT_EQ((win.*c.item)->text().toStdString(), language == 1 ? c.german : c.english)
                << (win.*c.item)->objectName().toStdString();
        EXPECT_EQ(win.SaveMenu->title().toStdString(), language == 1 ? "Speichern" : "Save");
    }
    // The mode items switch to the mode they name.
    TDisplayForm form;
    TDisplayWindow win(form);
    form.StoreText("a table line", 0);
    form.ShowText(0, 0, 0xFFFFFF, "picture");
    ASSERT_FALSE(form.TextMode());
    // Triggering the mode items changes TextMode in the form directly, without a paging button or
    // dialog.
    win.TextModeMN->trigger();
    EXPECT_TRUE(form.TextMode());
    win.GrafikModeMN->trigger();
    EXPECT_FALSE(form.TextMode());
    win.close();
}
