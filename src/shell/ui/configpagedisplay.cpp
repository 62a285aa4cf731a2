/*
 * Builds and runs the display page of the settings dialog. Show copies ProgramSettings and
 * ShellSettings into the widgets and Apply writes them back, converting between stored strings or
 * numbers and radio indices, such as presentation names, "feet"/"meters" and a ceiling cover of 4
 * or 5. Some handlers act at once instead of waiting for Apply: the font choice writes into
 * Settings(), the icon colour into Program(), and a language click loads the language and then
 * calls the languageLoaded callback. updateFarbundFontBox redraws the sample label from the font
 * settings and the three colour panels, and it runs after every change that could alter that
 * sample.
 */
#include "shell/ui/configpagedisplay.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/dstring.h"
#include "foundation/shellsettings.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/nativefile.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/sound.h"
#include "shell/iconsetup.h"
#include "settings/metini.h"
#include "shell/ui/configpagetools.h"
#include "shell/ui/printoption.h"

namespace nv {

using namespace configpage;
using ui::LangText;
using ui::Named;
using ui::Q;
using ui::S;

namespace {

// Indexed by the TextStyleBox radio position: Show turns the stored Text_presentation string into
// its position and Apply turns the clamped position back, so this order must match the four radio
// items made in the constructor.
const char* const kPresentations[] = {"normal", "rect", "roundrect", "ellipse"};

// A right click on the icon colour means variable colours.
class IconColourFilter : public QObject {
public:
    // The page is the QObject parent, so Qt deletes the filter together with the page.
    explicit IconColourFilter(ConfigDisplayPage* page) : QObject(page), page_(page) {}
    // Returning true consumes the right-button release so the button gets no further handling of
    // it; every other event goes on to the default filter.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::RightButton) {
                page_->IconBtnMouseUp(true);
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    ConfigDisplayPage* page_;
};

}  // namespace

// Only builds widgets and wires signals: captions stay empty until SetCaptions and values until
// Show. FarbundFontBox spans two rows of column 0 in the five-row main grid.
ConfigDisplayPage::ConfigDisplayPage(std::function<void()> languageLoaded)
    : languageLoaded_(std::move(languageLoaded)) {
    setObjectName("Darstellung");
    auto* g = new QGridLayout(this);
    FarbundFontBox = Group(this, "FarbundFontBox");
    auto* fl = new QGridLayout(FarbundFontBox);
    FontSampleLabel = Named(new QLabel("ABC 123", FarbundFontBox), "FontSampleLabel");
    FontSampleLabel->setAutoFillBackground(true);
    FontBtn = Named(new QPushButton(FarbundFontBox), "FontBtn");
    TextColorPanel = Named(new QPushButton(FarbundFontBox), "TextColorPanel");
    TextBackPanel = Named(new QPushButton(FarbundFontBox), "TextBackPanel");
    BorderColorPanel = Named(new QPushButton(FarbundFontBox), "BorderColorPanel");
    IconBtn = Named(new QPushButton(FarbundFontBox), "IconBtn");
    fl->addWidget(FontSampleLabel, 0, 0, 1, 3);
    fl->addWidget(FontBtn, 1, 0);
    fl->addWidget(TextColorPanel, 1, 1);
    fl->addWidget(TextBackPanel, 1, 2);
    fl->addWidget(BorderColorPanel, 2, 0);
    fl->addWidget(IconBtn, 2, 1);
    TextStyleBox = new RadioGroup(this, "TextStyleBox", "", {"Karte", "Rechteck", "Rundeck", "Ellipse"});
    WindFiederBox = Group(this, "WindFiederBox");
    // The spin holds a percentage: Show turns windArrowScale 1.25 into 125 and Apply turns 125
    // back into 1.25.
    WindFiederSpin = Spin(WindFiederBox, "WindFiederSpin", 10, 400);
    (new QHBoxLayout(WindFiederBox))->addWidget(WindFiederSpin);
    ArrowBox = Group(this, "ArrowBox");
    ArrowBorder = Named(new QPushButton(ArrowBox), "ArrowBorder");
    ArrowFill = Named(new QPushButton(ArrowBox), "ArrowFill");
    ArrowSpinEdit = Spin(ArrowBox, "ArrowSpinEdit", 1, 100);
    auto* al = new QHBoxLayout(ArrowBox);
    al->addWidget(ArrowBorder);
    al->addWidget(ArrowFill);
    al->addWidget(ArrowSpinEdit);
    BoenGroup = Group(this, "BoenGroup");
    GustNilBox = Named(new QCheckBox(BoenGroup), "GustNilBox");
    GustSchwellBox = Named(new QCheckBox(BoenGroup), "GustSchwellBox");
    auto* bl = new QVBoxLayout(BoenGroup);
    bl->addWidget(GustNilBox);
    bl->addWidget(GustSchwellBox);
    CeilingCoverGroup = new RadioGroup(this, "CeilingCoverGroup", "", {"4/8", "5/8"});
    HscaleGroup = new RadioGroup(this, "HscaleGroup", "", {"Meter", "Fuss"});
    SichtGroup = Group(this, "SichtGroup");
    NormVisBox = Named(new QCheckBox(SichtGroup), "NormVisBox");
    (new QVBoxLayout(SichtGroup))->addWidget(NormVisBox);
    TemperaturGroup = Group(this, "TemperaturGroup");
    TempSignBox = Named(new QCheckBox(TemperaturGroup), "TempSignBox");
    (new QVBoxLayout(TemperaturGroup))->addWidget(TempSignBox);
    // Starts with no buttons; Show rebuilds them from the language files that are found.
    LanguageGroup = new RadioGroup(this, "LanguageGroup", "", {});
    WAVGroup = Group(this, "WAVGroup");
    WAVCheckBox = Named(new QCheckBox(WAVGroup), "WAVCheckBox");
    SoundTestBtn = Named(new QPushButton(WAVGroup), "SoundTestBtn");
    auto* wl = new QHBoxLayout(WAVGroup);
    wl->addWidget(WAVCheckBox);
    wl->addWidget(SoundTestBtn);
    IconBox = Group(this, "IconBox");
    ICNBtn = Named(new QPushButton(IconBox), "ICNBtn");
    IBMBtn = Named(new QPushButton(IconBox), "IBMBtn");
    ICNLabel = Named(new QLabel(IconBox), "ICNLabel");
    IBMLabel = Named(new QLabel(IconBox), "IBMLabel");
    auto* il = new QGridLayout(IconBox);
    il->addWidget(ICNBtn, 0, 0);
    il->addWidget(ICNLabel, 0, 1);
    il->addWidget(IBMBtn, 1, 0);
    il->addWidget(IBMLabel, 1, 1);
    UpperWindColorPanel = Named(new QPushButton(this), "UpperWindColorPanel");
    TempPreviewGroup = Group(this, "TempPreviewGroup");
    TempPreviewSpin = Spin(TempPreviewGroup, "TempPreviewSpin", 10, 400);
    (new QHBoxLayout(TempPreviewGroup))->addWidget(TempPreviewSpin);
    DiagramGroupBox = Group(this, "DiagramGroupBox");
    DiagramSpin = Spin(DiagramGroupBox, "DiagramSpin", 10, 400);
    (new QHBoxLayout(DiagramGroupBox))->addWidget(DiagramSpin);
    GaforGroup = new RadioGroup(this, "GaforGroup", "", {"Deutschland", "Austria"});
    // r is the main grid row, and each ++r starts the next row of up to three groups.
    int r = 0;
    g->addWidget(FarbundFontBox, r, 0, 2, 1);
    g->addWidget(TextStyleBox, r, 1);
    g->addWidget(WindFiederBox, r, 2);
    g->addWidget(ArrowBox, ++r, 1);
    g->addWidget(BoenGroup, r, 2);
    g->addWidget(CeilingCoverGroup, ++r, 0);
    g->addWidget(HscaleGroup, r, 1);
    g->addWidget(SichtGroup, r, 2);
    g->addWidget(TemperaturGroup, ++r, 0);
    g->addWidget(LanguageGroup, r, 1);
    g->addWidget(WAVGroup, r, 2);
    g->addWidget(IconBox, ++r, 0);
    g->addWidget(UpperWindColorPanel, r, 1);
    g->addWidget(TempPreviewGroup, r, 2);
    g->addWidget(DiagramGroupBox, ++r, 0);
    g->addWidget(GaforGroup, r, 1);

    connect(FontBtn, &QPushButton::clicked, this, [this] { FontClick(); });
    // One handler serves all six colour buttons; p is captured by value so each lambda passes its
    // own button.
    for (QPushButton* p : {TextColorPanel, TextBackPanel, BorderColorPanel, ArrowBorder, ArrowFill, UpperWindColorPanel})
        connect(p, &QPushButton::clicked, this, [this, p] { colorPanelClick(p); });
    connect(IconBtn, &QPushButton::clicked, this, [this] { IconBtnMouseUp(false); });
    IconBtn->installEventFilter(new IconColourFilter(this));
    // A new text style or arrow size redraws the sample label.
    connect(TextStyleBox->Buttons(), &QButtonGroup::idClicked, this, [this] { updateFarbundFontBox(); });
    connect(ArrowSpinEdit, &QSpinBox::editingFinished, this, [this] { updateFarbundFontBox(); });
    connect(ICNBtn, &QPushButton::clicked, this, [this] { ICNBtnClick(); });
    connect(IBMBtn, &QPushButton::clicked, this, [this] { IBMBtnClick(); });
    connect(SoundTestBtn, &QPushButton::clicked, this, [this] { SoundTestBtnClick(); });
    connect(LanguageGroup->Buttons(), &QButtonGroup::idClicked, this, [this] { LanguageGroupClick(); });
}

// The numbers are entries of the loaded language's text table; the item lists name the radio
// buttons in the order the constructor created them.
void ConfigDisplayPage::SetCaptions() {
    SetCaptionTexts({
        {FarbundFontBox, 724}, {FontBtn, 725}, {TextColorPanel, 726}, {TextBackPanel, 727},
        {BorderColorPanel, 728}, {TextStyleBox, 729}, {WindFiederBox, 734}, {ArrowBox, 735},
        {ArrowBorder, 736}, {ArrowFill, 737}, {BoenGroup, 738}, {GustNilBox, 739}, {GustSchwellBox, 740},
        {CeilingCoverGroup, 741}, {HscaleGroup, 744}, {SichtGroup, 747}, {NormVisBox, 748},
        {TemperaturGroup, 749}, {TempSignBox, 750}, {LanguageGroup, 751}, {WAVCheckBox, 752},
        {SoundTestBtn, 753}, {ICNBtn, 754}, {IBMBtn, 755}, {IconBtn, 756}, {UpperWindColorPanel, 757},
        {TempPreviewGroup, 758}, {DiagramGroupBox, 759}, {GaforGroup, 760}, {WAVGroup, 8700}, {IconBox, 8701},
    });
    IconBtn->setToolTip(LangText(823));
    SetItemTexts(TextStyleBox, {730, 731, 732, 733});
    SetItemTexts(CeilingCoverGroup, {742, 743});
    SetItemTexts(HscaleGroup, {745, 746});
    SetItemTexts(GaforGroup, {761, 762});
}

void ConfigDisplayPage::Show(const ProgramSettings& p, const ShellSettings& s) {
    ShowColour(TextColorPanel, Pack(p.textColour));
    ShowColour(TextBackPanel, Pack(p.textBackground));
    ShowColour(BorderColorPanel, Pack(p.borderColour));
    ShowColour(ArrowBorder, Pack(p.arrowBorderColour));
    ShowColour(ArrowFill, Pack(p.arrowFillColour));
    ShowColour(UpperWindColorPanel, Pack(p.upperWindColour));
    IconBtn->setProperty("rgb", p.iconColor);
    // The last matching name wins; a string that matches none of the four keeps index 0, "normal".
    int style = 0;
    for (int i = 0; i < 4; ++i)
        if (s.Text_presentation == kPresentations[i]) style = i;
    TextStyleBox->SetItemIndex(style);
    // Rounds rather than truncating: a scale of 0.995 gives 99.5 + 0.5 = 100, not 99.
    WindFiederSpin->setValue(static_cast<int>(p.windArrowScale * 100.0 + 0.5));
    ArrowSpinEdit->setValue(p.arrowSize);
    GustNilBox->setChecked(s.wind_arrows_if_gust_nil);
    GustSchwellBox->setChecked(s.gust_thresholt_25kt);
    // Stored cover 4 shows the first item and 5 the second; values outside that are clamped, so 8
    // shows item 1 and 0 shows item 0.
    CeilingCoverGroup->SetItemIndex(std::clamp(s.ceiling_cover - 4, 0, 1));
    // Any stored value other than "feet" shows metres.
    HscaleGroup->SetItemIndex(s.heights == "feet" ? 1 : 0);
    NormVisBox->setChecked(p.normalized_visiblity_tag);
    TempSignBox->setChecked(s.temperature_plusminus);
    // The languages whose files exist.
    {
        std::vector<std::string> names;
        // index stays -1 unless FillLanguageList sets it, and only a non-negative index checks a
        // button.
        int index = -1;
        FillLanguageList(Language(), names, index, ProgramName);
        QLayout* lay = LanguageGroup->Box()->layout();
        // Show can run more than once, so the earlier buttons are taken out of the group and
        // deleted before new ones are added.
        for (QAbstractButton* old : LanguageGroup->Buttons()->buttons()) {
            LanguageGroup->Buttons()->removeButton(old);
            delete old;
        }
        for (size_t i = 0; i < names.size(); ++i) {
            auto* r = new QRadioButton(Q(names[i]), LanguageGroup->Box());
            // The "language" property keeps the language number that LanguageGroupClick reads
            // back; the group id is just the list position, which is what index refers to.
            r->setProperty("language", LanguageIndexOf(names[i]));
            LanguageGroup->Buttons()->addButton(r, static_cast<int>(i));
            // Buttons go into the box's layout only when the box has one.
            if (lay) lay->addWidget(r);
        }
        if (index >= 0) LanguageGroup->SetItemIndex(index);
    }
    WAVCheckBox->setChecked(p.sound);
    ICNLabel->setText(Q(p.ICB_file));
    IBMLabel->setText(Q(p.IBM_file));
    TempPreviewSpin->setValue(p.temp_preview_size);
    DiagramSpin->setValue(s.diagram_size);
    GaforGroup->SetItemIndex(std::clamp(s.gafor_class, 0, 1));
    // Runs last so the sample uses the colours and style just shown.
    updateFarbundFontBox();
}

void ConfigDisplayPage::Apply(ProgramSettings& p, ShellSettings& s) {
    // Joining both file names with a newline lets one comparison detect a change in either.
    const std::string iconsBefore = p.ICB_file + "\n" + p.IBM_file;
    p.ICB_file = S(ICNLabel->text());
    p.IBM_file = S(IBMLabel->text());
    // A newly chosen icon set draws from now on, not only after the next start.
    if (p.ICB_file + "\n" + p.IBM_file != iconsBefore) LoadIconSets(true);
    p.temp_preview_size = TempPreviewSpin->value();
    s.diagram_size = DiagramSpin->value();
    s.wind_arrows_if_gust_nil = GustNilBox->isChecked();
    s.gust_thresholt_25kt = GustSchwellBox->isChecked();
    s.temperature_plusminus = TempSignBox->isChecked();
    p.normalized_visiblity_tag = NormVisBox->isChecked();
    p.windArrowScale = WindFiederSpin->value() / 100.0;
    p.arrowSize = ArrowSpinEdit->value();
    // Inverse of Show: item 0 stores cover 4 and item 1 stores 5.
    s.ceiling_cover = CeilingCoverGroup->ItemIndex() + 4;
    s.gafor_class = GaforGroup->ItemIndex();
    s.heights = HscaleGroup->ItemIndex() == 1 ? "feet" : "meters";
    // The clamp keeps any index, such as -1 when no item is checked, inside the four names, so -1
    // stores "normal".
    s.Text_presentation = kPresentations[std::clamp(TextStyleBox->ItemIndex(), 0, 3)];
    p.textColour = PanelColour(TextColorPanel);
    p.textBackground = PanelColour(TextBackPanel);
    p.borderColour = PanelColour(BorderColorPanel);
    p.arrowBorderColour = PanelColour(ArrowBorder);
    p.arrowFillColour = PanelColour(ArrowFill);
    p.upperWindColour = PanelColour(UpperWindColorPanel);
    // -1 is the value IconBtnMouseUp stores for variable colours.
    p.iconColor = IconBtn->property("rgb").toInt();
    p.sound = WAVCheckBox->isChecked();
}

// Works on the live Settings(), not on page state, so an OK in the font dialog takes effect before
// the page's Apply.
void ConfigDisplayPage::FontClick() {
    ShellSettings& s = Settings();
    platform::FontChoice f;
    f.family = s.Font_Name;
    f.size = s.Font_Size;
    // Styles are found by substring, matching the bracketed list written below.
    f.bold = s.Font_Style.find("bold") != std::string::npos;
    f.italic = s.Font_Style.find("italic") != std::string::npos;
    f.underline = s.Font_Style.find("underline") != std::string::npos;
    // A cancelled dialog leaves the settings unchanged.
    if (!platform::CurrentPrompter().ChooseFont(f)) return;
    s.Font_Name = f.family;
    s.Font_Size = f.size;
    std::string style;
    if (f.bold) style += "bold,";
    if (f.italic) style += "italic,";
    if (f.underline) style += "underline,";
    if (!style.empty()) style.pop_back();
    // Bold with underline gives "[bold,underline]"; the trailing comma is dropped, and no style at
    // all gives "[]".
    s.Font_Style = "[" + style + "]";
    updateFarbundFontBox();
}

void ConfigDisplayPage::colorPanelClick(QPushButton* panel) {
    // The sample is redrawn only when a colour was actually picked.
    if (PickColour(panel)) updateFarbundFontBox();
}

void ConfigDisplayPage::updateFarbundFontBox() {
    const ShellSettings& s = Settings();
    // std::max keeps a zero or negative stored size from reaching QFont as a point size.
    QFont f(QString::fromStdString(s.Font_Name), std::max(1, s.Font_Size));
    f.setBold(s.Font_Style.find("bold") != std::string::npos);
    f.setItalic(s.Font_Style.find("italic") != std::string::npos);
    FontSampleLabel->setFont(f);
    const Rgb fg = PanelColour(TextColorPanel);
    const Rgb bg = PanelColour(TextBackPanel);
    const Rgb border = PanelColour(BorderColorPanel);
    const int style = TextStyleBox->ItemIndex();
    // Style 2 rounds the corners by 6 px and style 3 by 12 px; any style above 0 gets a 1 px
    // border, while style 0 has none.
    const int radius = style == 2 ? 6 : style == 3 ? 12 : 0;
    FontSampleLabel->setStyleSheet(QString("color: rgb(%1,%2,%3); background-color: rgb(%4,%5,%6);"
                                           " border: %7px solid rgb(%8,%9,%10); border-radius: %11px")
                                       .arg(fg.r).arg(fg.g).arg(fg.b).arg(bg.r).arg(bg.g).arg(bg.b)
                                       .arg(style <= 0 ? 0 : 1).arg(border.r).arg(border.g).arg(border.b)
                                       .arg(radius));
}

// variable is true for the right click from IconColourFilter and false for a normal click.
void ConfigDisplayPage::IconBtnMouseUp(bool variable) {
    if (variable) {
        IconBtn->setProperty("rgb", -1);
        IconBtn->setStyleSheet({});
        // Clears the swatch and stores -1 both on the button, where Apply reads it, and straight
        // into Program().
        Program().iconColor = -1;
        return;
    }
    const int old = IconBtn->property("rgb").toInt();
    // A variable colour (-1) opens the chooser at 0 rather than as a negative value.
    std::uint32_t rgb = old < 0 ? 0 : static_cast<std::uint32_t>(old);
    if (!platform::CurrentPrompter().ChooseColour(rgb)) return;
    ShowColour(IconBtn, rgb);
    IconBtn->setProperty("rgb", static_cast<int>(rgb));
    Program().iconColor = static_cast<int>(rgb);
}

// The filter text is a caption and a pattern joined by "|", and the last argument is the default
// extension.
bool ConfigDisplayPage::ICNBtnClick() { return ChooseInto(ICNLabel, GetLangText(7476) + "|*.icb;*.ica", ".icb"); }

void ConfigDisplayPage::IBMBtnClick() { ChooseInto(IBMLabel, GetLangText(755) + "|*.ibm", ".ibm"); }

void ConfigDisplayPage::SoundTestBtnClick() {
    // The sound folder sits under HomeDir; if it is missing, the message names it and nothing
    // plays.
    std::string dir = platform::ResolvePath(HomeDir + "WAV\\");
    if (!platform::IsNativeDir(dir)) {
        platform::CurrentPrompter().Message(GetLangText(825) + "WAV", platform::MessageKind::Information);
        return;
    }
    // Adds a slash before the file names are appended.
    if (dir.back() != '/') dir += '/';
    for (const std::string& f : platform::NativeEntries(dir, platform::EntryKind::Files, {"*.wav"})) {
        platform::PlayWaveFile(dir + f, true);
        // Lets the interface handle pending events between files.
        QCoreApplication::processEvents();
    }
}

void ConfigDisplayPage::LanguageGroupClick() {
    QAbstractButton* b = LanguageGroup->Buttons()->checkedButton();
    if (!b) return;
    const int n = b->property("language").toInt();
    // Reloads only for a different language number, and the callback runs only after a successful
    // load so the dialog can caption itself again.
    if (n != Language().number && LoadLanguage(Language(), ProgramName, n)) languageLoaded_();
}

}  // namespace nv
