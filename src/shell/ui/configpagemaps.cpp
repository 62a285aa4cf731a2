/*
 * Builds two settings pages. ConfigPolygonPage covers the polygon map: boundary file, layer
 * switches, a palette of two colour sets by seven items, and the picture size. ConfigBitmapPage
 * lists the picture maps of a folder and makes the selected one current. Each page follows the
 * same order: the constructor builds widgets, SetCaptions fills texts and size items, Show loads
 * values and Apply writes them back. The polygon page's Apply takes a row of the bitmap list, as
 * SelectedRow gives it, to copy that map's borders, and several button handlers act at once on
 * CurrentPolygons(), CurrentMap() or MapList().
 */
#include "shell/ui/configpagemaps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/dfiles.h"
#include "foundation/ui/widgethelpers.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "shell/ui/configpagetools.h"
#include "surface/dmaps.h"
#include "surface/mapdefs.h"
#include "surface/polygons.h"

namespace nv {

using namespace configpage;
using ui::LangText;
using ui::Named;
using ui::Q;

namespace {

QSize ScreenSize() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->size();
    // Without a primary screen, 1024*768 is assumed.
    return QSize(1024, 768);
}

}  // namespace

ConfigPolygonPage::ConfigPolygonPage() {
    setObjectName("PolygonePage");
    auto* g = new QGridLayout(this);
    BLNBtn = Named(new QPushButton(this), "BLNBtn");
    BLNLabel = Named(new QLabel(this), "BLNLabel");
    ZoomSaveBtn = Named(new QPushButton(this), "ZoomSaveBtn");
    UseMapLimitsBox = Named(new QCheckBox(this), "UseMapLimitsBox");
    AutoZoomBox = Named(new QCheckBox(this), "AutoZoomBox");
    RiversBox = Named(new QCheckBox(this), "RiversBox");
    BordersBox = Named(new QCheckBox(this), "BordersBox");
    Borders2Box = Named(new QCheckBox(this), "Borders2Box");
    Borders3Box = Named(new QCheckBox(this), "Borders3Box");
    ThickLinesBox = Named(new QCheckBox(this), "ThickLinesBox");
    TickmarksBox = Named(new QCheckBox(this), "TickmarksBox");
    BitmapSizeBox = Named(new QComboBox(this), "BitmapSizeBox");
    XSpin = Spin(this, "XSpin", 100, 10000);
    YSpin = Spin(this, "YSpin", 100, 10000);
    g->addWidget(BLNBtn, 0, 0);
    g->addWidget(BLNLabel, 0, 1, 1, 3);
    g->addWidget(ZoomSaveBtn, 1, 0);
    g->addWidget(UseMapLimitsBox, 1, 1);
    g->addWidget(AutoZoomBox, 1, 2);
    int c = 0;
    // Six boxes in two rows of three: c = 4 goes to grid row 2 + 4/3 = 3, column 4 % 3 = 1.
    for (QCheckBox* b : {RiversBox, BordersBox, Borders2Box, Borders3Box, ThickLinesBox, TickmarksBox})
        g->addWidget(b, 2 + c / 3, c % 3), ++c;
    auto* palette = Named(new QWidget(this), "PaletteBox");
    auto* pg = new QGridLayout(palette);
    pg->addWidget(Named(new QLabel("OBS   FCS", palette), "PaletteLabel"), 0, 1, 1, 2);
    // Rows 0 to 6 are background, coast, river, boundary, second, third and tickmark, in the order
    // Show and ApplyColours use; column 1 is set 1 and column 2 is set 2.
    for (int row = 0; row < 7; ++row) {
        // The object name carries the row so SetCaptions can find each label with findChild.
        pg->addWidget(Named(new QLabel(palette), QString("PaletteRowLabel%1").arg(row).toLatin1().constData()),
                      row + 1, 0);
        for (int set = 0; set < 2; ++set) {
            QPushButton* panel = Named(new QPushButton(palette),
                                       QString("PalettePanel%1%2").arg(set + 1).arg(row).toLatin1().constData());
            panel->setFixedSize(40, 18);
            PalettePanels[set][row] = panel;
            pg->addWidget(panel, row + 1, set + 1);
        }
    }
    g->addWidget(palette, 4, 0, 1, 4);
    g->addWidget(Named(new QLabel(this), "BitmapSizeLabel"), 5, 0);
    g->addWidget(BitmapSizeBox, 5, 1);
    g->addWidget(XSpin, 5, 2);
    g->addWidget(YSpin, 5, 3);
    vgasize = Named(new QLabel(this), "vgasize");
    // The filter makes the screen-size label clickable.
    vgasize->installEventFilter(new ClickFilter(this, [this] { vgasizeMouseDown(); }));
    g->addWidget(vgasize, 6, 2, 1, 2);

    // activated fires only on a user choice, so setCurrentIndex in Show does not overwrite the
    // spins.
    connect(BitmapSizeBox, &QComboBox::activated, this, [this](int i) { GetXYSize(i); });
    for (auto& set : PalettePanels)
        for (QPushButton* p : set) connect(p, &QPushButton::clicked, this, [p] { PickColour(p); });
    connect(ZoomSaveBtn, &QPushButton::clicked, this, [this] { ZoomSaveBtnClick(); });
    connect(BLNBtn, &QPushButton::clicked, this, [this] { BLNBtnClick(); });
}

// Palette rows 2 to 5 reuse the captions of the river and border boxes (805 to 808).
void ConfigPolygonPage::SetCaptions() {
    auto child = [this](const char* name) { return findChild<QObject*>(name); };
    SetCaptionTexts({
        {BLNBtn, 801}, {ZoomSaveBtn, 802}, {UseMapLimitsBox, 803}, {AutoZoomBox, 804}, {RiversBox, 805},
        {BordersBox, 806}, {Borders2Box, 807}, {Borders3Box, 808}, {ThickLinesBox, 809}, {TickmarksBox, 810},
        {child("BitmapSizeLabel"), 811}, {child("PaletteRowLabel0"), 827}, {child("PaletteRowLabel1"), 828},
        {child("PaletteRowLabel2"), 805}, {child("PaletteRowLabel3"), 806}, {child("PaletteRowLabel4"), 807},
        {child("PaletteRowLabel5"), 808}, {child("PaletteRowLabel6"), 829},
    });
    // The size list is rebuilt so its last two texts follow the language; items 4 and 5 are the
    // screen-based sizes of GetXYSize.
    BitmapSizeBox->clear();
    BitmapSizeBox->addItems({"640*480", "800*600", "1024*768", "1280*1024", LangText(812), LangText(813)});
    vgasize->setText(QString("%1*%2").arg(ScreenSize().width()).arg(ScreenSize().height()));
}

void ConfigPolygonPage::Show(const TPolygones& poly) {
    for (int set = 0; set < 2; ++set) {
        const MapColourSet& c = set == 0 ? poly.set1 : poly.set2;
        const Rgb colours[7] = {set == 0 ? poly.background1 : poly.background2, c.coast, c.river, c.boundary,
                                c.second, c.third, c.tickmark};
        for (int row = 0; row < 7; ++row) ShowColour(PalettePanels[set][row], Pack(colours[row]));
    }
    BLNLabel->setText(QString::fromStdString(poly.polygonFile));
    RiversBox->setChecked(poly.rivers);
    BordersBox->setChecked(poly.boundaries);
    Borders2Box->setChecked(poly.secondBoundaries);
    Borders3Box->setChecked(poly.thirdBoundaries);
    ThickLinesBox->setChecked(poly.thickLines);
    TickmarksBox->setChecked(poly.tickmarks);
    AutoZoomBox->setChecked(poly.autoChoice);
    XSpin->setValue(poly.windowWidth);
    YSpin->setValue(poly.windowHeight);
    // The size list names the set size when it is one of its entries, else none.
    int sizeItem = -1;
    // Tries each item through GetXYSize and compares the spins: 800*600 finds item 1, and a size
    // no item gives leaves -1.
    for (int i = 0; i < BitmapSizeBox->count() && sizeItem < 0; ++i) {
        GetXYSize(i);
        if (XSpin->value() == poly.windowWidth && YSpin->value() == poly.windowHeight) sizeItem = i;
    }
    // The trials left the last tried size in the spins, so the stored size is set again.
    XSpin->setValue(poly.windowWidth);
    YSpin->setValue(poly.windowHeight);
    BitmapSizeBox->setCurrentIndex(sizeItem);
}

void ConfigPolygonPage::ApplyColours(TPolygones& poly) {
    // Row 0 goes to the set's background and rows 1 to 6 fill the MapColourSet in the order Show
    // read them.
    auto colour = [this](int set, int row) { return PanelColour(PalettePanels[set][row]); };
    for (int set = 0; set < 2; ++set) {
        (set == 0 ? poly.background1 : poly.background2) = colour(set, 0);
        MapColourSet& c = set == 0 ? poly.set1 : poly.set2;
        c = {colour(set, 1), colour(set, 2), colour(set, 3), colour(set, 4), colour(set, 5), colour(set, 6)};
    }
    // the colours in use follow the changed set
    if (poly.mode == 1 || poly.mode == 2) SetMapColourMode(poly, poly.mode);
}

// bitmapRow is 0-based and the map index is 1-based, so row 0 selects index 1.
void ConfigPolygonPage::Apply(TPolygones& poly, int bitmapRow) {
    poly.windowWidth = XSpin->value();
    poly.windowHeight = YSpin->value();
    poly.rivers = RiversBox->isChecked();
    poly.boundaries = BordersBox->isChecked();
    poly.secondBoundaries = Borders2Box->isChecked();
    poly.thirdBoundaries = Borders3Box->isChecked();
    poly.thickLines = ThickLinesBox->isChecked();
    poly.tickmarks = TickmarksBox->isChecked();
    poly.autoChoice = AutoZoomBox->isChecked();
    if (UseMapLimitsBox->isChecked() && bitmapRow >= 0) {
        SetMapIndex(MapList(), bitmapRow + 1);
        if (SelectedMap(MapList())) {
            // The map is activated only to read its borders; the index is cleared again after the
            // copy.
            ActivateMap(MapList(), CurrentMap());
            poly.west = CurrentMap().west();
            poly.east = CurrentMap().east();
            poly.north = CurrentMap().north();
            poly.south = CurrentMap().south();
        }
        ClearMapIndex(MapList());
    }
}

void ConfigPolygonPage::BLNBtnClick() {
    // The label changes only when a file was chosen.
    if (SelectBlnDir(CurrentPolygons(), CurrentMap(), platform::CurrentPrompter()))
        BLNLabel->setText(QString::fromStdString(CurrentPolygons().polygonFile));
}

void ConfigPolygonPage::ZoomSaveBtnClick() {
    ExportBlnSection(CurrentPolygons(), CurrentMap(), platform::CurrentPrompter(), GetLangText(664));
}

void ConfigPolygonPage::GetXYSize(int item) {
    static const int kSizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
    // Items 0 to 3 are fixed sizes, and any other item outside 4 and 5, such as -1, leaves the
    // spins alone.
    if (item >= 0 && item < 4) {
        XSpin->setValue(kSizes[item][0]);
        YSpin->setValue(kSizes[item][1]);
    } else if (item == 4 || item == 5) {
        const int w = ScreenSize().width();
        XSpin->setValue(w);
        // Screen width 1920 gives 1440 for item 4 (4:3) and 1080 for item 5 (16:9); the spin range
        // 100 to 10000 clamps the result.
        YSpin->setValue(item == 4 ? w * 3 / 4 : w * 9 / 16);
    }
}

void ConfigPolygonPage::vgasizeMouseDown() {
    const QSize s = ScreenSize();
    XSpin->setValue(s.width());
    YSpin->setValue(s.height());
}

ConfigBitmapPage::ConfigBitmapPage() {
    setObjectName("BitMapPage");
    auto* v = new QVBoxLayout(this);
    BMPPathPanel = Named(new QLabel(this), "BMPPathPanel");
    BMPListBox = Named(new QListWidget(this), "BMPListBox");
    UnSelectMapsBtn = Named(new QPushButton(this), "UnSelectMapsBtn");
    BMPPathPanel->setFrameShape(QFrame::Panel);
    BMPPathPanel->setCursor(Qt::PointingHandCursor);
    // The path label acts as a button through ClickFilter.
    BMPPathPanel->installEventFilter(new ClickFilter(this, [this] { BMPpathPanelClick(); }));
    v->addWidget(BMPPathPanel);
    v->addWidget(BMPListBox, 1);
    v->addWidget(UnSelectMapsBtn);
    connect(UnSelectMapsBtn, &QPushButton::clicked, this, [this] { UnSelectMapsBtnClick(); });
}

void ConfigBitmapPage::SetCaptions() {
    SetCaptionTexts({{UnSelectMapsBtn, 815}});
    BMPPathPanel->setToolTip(LangText(814));
}

void ConfigBitmapPage::Show() { UpdateBMPListBox(); }

void ConfigBitmapPage::Apply() {
    // With no row selected, currentRow is -1 and index 0 is passed.
    SetMapIndex(MapList(), BMPListBox->currentRow() + 1);
    ActivateMap(MapList(), CurrentMap());
}

int ConfigBitmapPage::SelectedRow() const { return BMPListBox->currentRow(); }

void ConfigBitmapPage::UpdateBMPListBox() {
    TBitmaps& list = MapList();
    BMPPathPanel->setText(Q(list.file.dir));
    BMPListBox->clear();
    // Row n - 1 is map definition n: OK selects the row's definition.
    for (const TBMPmap& m : list.maps) BMPListBox->addItem(Q(m.name));
    // Without a selected map, no row is current.
    BMPListBox->setCurrentRow(MapSelected(list) ? GetMapIndex(list) - 1 : -1);
}

void ConfigBitmapPage::BMPpathPanelClick() {
    TBitmaps& list = MapList();
    // With no folder stored, the chooser starts at "map\".
    const std::string current = list.file.dir.empty() ? std::string("map\\") : list.file.dir;
    const std::string chosen =
        platform::CurrentPrompter().ChooseDirectory(GetLangText(814), platform::ResolvePath(current));
    // An empty result means the chooser was cancelled.
    if (chosen.empty()) return;
    std::string dir = platform::ToProgramPath(chosen);
    // The folder goes into the settings file, which holds Windows-1252 text only.
    if (const std::string why = Cp1252Refusal(dir); !why.empty()) {
        platform::CurrentPrompter().Message(why, platform::MessageKind::Warning);
        return;
    }
    // Ensures the folder ends in a separator before it is stored.
    IncludeBackslash(dir);
    // The maps of the old folder do not lie in the new one.
    list.maps.clear();
    list.cursor = 0;
    ClearMapIndex(list);
    // The new folder keeps the old extension, with "*" as the name so LoadMapList reads every map
    // file there.
    list.file = DateiName{dir, "*", list.file.ext};
    LoadMapList(list);
    UpdateBMPListBox();
}

void ConfigBitmapPage::UnSelectMapsBtnClick() { BMPListBox->setCurrentRow(-1); }

}  // namespace nv
