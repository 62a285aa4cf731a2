/*
 * Edits one map label in a dialog that holds a reference to the caller's TTextList entry. Font and
 * background colour are written into that entry as soon as their pickers are confirmed, while
 * text, alignment and transparency stay in the controls until Apply copies them.
 * InstallSurfaceWindows registers a callback with SetMapLabelEditor that places the dialog near
 * the given point, runs it modally and calls Apply only when it is accepted, returning whether it
 * was.
 */
#include "surface/ui/maptextdlg.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "foundation/dlingua.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/cp1252.h"

namespace nv {

using ui::LangText;

TMapTextDlg::TMapTextDlg(TTextList& entry, QWidget* parent) : QDialog(parent), entry_(entry) {
    setObjectName("MapTextDlg");
    setWindowTitle(LangText(8621));
    auto* layout = new QVBoxLayout(this);
    TextGroup = new QGroupBox(LangText(1548), this);
    auto* tl = new QHBoxLayout(TextGroup);
    // The entry keeps its text as CP1252 bytes; Apply converts the edited text back the same way.
    TextEdit = new QLineEdit(platform::FromCp1252(entry.text), TextGroup);
    TextEdit->setObjectName("TextEdit");
    FontBtn = new QPushButton("F", TextGroup);
    FontBtn->setObjectName("FontBtn");
    tl->addWidget(TextEdit);
    tl->addWidget(FontBtn);
    layout->addWidget(TextGroup);

    AlignGroup = new QGroupBox(LangText(1549), this);
    auto* al = new QHBoxLayout(AlignGroup);
    Align = new QButtonGroup(this);
    // Button ids 0 to 2 are the stored alignment values, captioned by texts 1550 to 1552.
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(LangText(1550 + i), AlignGroup);
        Align->addButton(b, i);
        al->addWidget(b);
    }
    // Clamping makes an out-of-range stored alignment check one of the three buttons, since
    // button() returns null for an unknown id.
    Align->button(std::clamp(entry.alignment, 0, 2))->setChecked(true);
    layout->addWidget(AlignGroup);

    BackGroup = new QGroupBox(LangText(1553), this);
    auto* bl = new QHBoxLayout(BackGroup);
    TransparentBtn = new QRadioButton(LangText(1554), BackGroup);
    TransparentBtn->setObjectName("TransparentBtn");
    FarbigBtn = new QRadioButton(LangText(1555), BackGroup);
    FarbigBtn->setObjectName("FarbigBtn");
    ColorBtn = new QPushButton(BackGroup);
    ColorBtn->setObjectName("ColorBtn");
    bl->addWidget(TransparentBtn);
    bl->addWidget(FarbigBtn);
    bl->addWidget(ColorBtn);
    (entry.transparent ? TransparentBtn : FarbigBtn)->setChecked(true);
    layout->addWidget(BackGroup);

    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    CancelBtn = new QPushButton(LangText(1439), this);
    CancelBtn->setObjectName("CancelBtn");
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);

    // Paints the colour button with the entry's background; it is captured by copy into the colour
    // handler so both the start and a new choice use it.
    auto showBack = [this] {
        ColorBtn->setStyleSheet(QString("background: rgb(%1,%2,%3)")
                                    .arg(entry_.background.r).arg(entry_.background.g).arg(entry_.background.b));
    };
    showBack();
    ShowFont();
    connect(FontBtn, &QPushButton::clicked, this, [this] {
        // The font dialog opens on the entry's current font and style.
        QFont f(QString::fromStdString(entry_.fontName), entry_.size);
        f.setBold(entry_.style.bold);
        f.setItalic(entry_.style.italic);
        f.setUnderline(entry_.style.underline);
        f.setStrikeOut(entry_.style.strikeOut);
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, f, this);
        if (!ok) return;
        entry_.fontName = chosen.family().toStdString();
        // pointSize() is -1 for a font sized in pixels; the old size is kept then.
        entry_.size = chosen.pointSize() > 0 ? chosen.pointSize() : entry_.size;
        entry_.style = FontStyle{chosen.bold(), chosen.italic(), chosen.underline(), chosen.strikeOut()};
        ShowFont();
    });
    connect(ColorBtn, &QPushButton::clicked, this, [this, showBack] {
        const Rgb& b = entry_.background;
        const QColor c = QColorDialog::getColor(QColor(b.r, b.g, b.b), this);
        if (!c.isValid()) return;
        // Choosing a colour also selects the coloured background, since a colour on a transparent
        // label would not show.
        entry_.background = Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                                static_cast<std::uint8_t>(c.blue())};
        FarbigBtn->setChecked(true);
        showBack();
    });
    // Rejecting on empty text makes the editor callback return false without calling Apply.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // An empty text is no label.
        if (TextEdit->text().isEmpty()) reject();
        else accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Previews the entry's font and its text colour in the line edit; the text colour itself is not
// edited here.
void TMapTextDlg::ShowFont() {
    QFont f(QString::fromStdString(entry_.fontName), entry_.size);
    f.setBold(entry_.style.bold);
    f.setItalic(entry_.style.italic);
    f.setUnderline(entry_.style.underline);
    f.setStrikeOut(entry_.style.strikeOut);
    TextEdit->setFont(f);
    TextEdit->setStyleSheet(QString("color: rgb(%1,%2,%3)").arg(entry_.colour.r).arg(entry_.colour.g).arg(entry_.colour.b));
}

void TMapTextDlg::Apply() {
    entry_.text = platform::ToCp1252(TextEdit->text());
    // checkedId() is -1 when no button is checked, which is stored as 0.
    entry_.alignment = std::max(0, Align->checkedId());
    entry_.transparent = TransparentBtn->isChecked();
}

void InstallSurfaceWindows() {
    // The dialog is sized first so its height is known; if it would run past the bottom of the
    // primary screen it is moved up so its bottom meets the screen's, e.g. screen 1080, dialog
    // 300, y 900 gives top 780, and x is only kept from going below 0.
    SetMapLabelEditor([](TTextList& entry, int x, int y, bool) {
        TMapTextDlg dlg(entry);
        dlg.adjustSize();
        int top = y;
        if (QScreen* s = QGuiApplication::primaryScreen())
            if (top + dlg.height() > s->geometry().height()) top = s->geometry().height() - dlg.height();
        dlg.move(std::max(0, x), top);
        if (dlg.exec() != QDialog::Accepted) return false;
        dlg.Apply();
        return true;
    });
}

}  // namespace nv
