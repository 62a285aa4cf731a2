#include "shell/ui/configdlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QScreen>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>

#include "archive/stations.h"
#include "foundation/datedfiles.h"
#include "foundation/dfiles.h"
#include "foundation/dlingua.h"
#include "foundation/dstring.h"
#include "foundation/filedialogs.h"
#include "foundation/shellservices.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/sound.h"
#include "shell/iconsetup.h"
#include "shell/metini.h"
#include "shell/serversync.h"
#include "shell/sethelpers.h"
#include "shell/ui/printoption.h"
#include "surface/climate.h"
#include "surface/dmaps.h"
#include "surface/mapdefs.h"
#include "surface/polygons.h"

namespace nv {

namespace {

QString Q(const std::string& s) { return platform::FromCp1252(s); }
std::string S(const QString& s) { return platform::ToCp1252(s); }
std::string T(int n) { return GetLangText(n); }

std::uint32_t Pack(Rgb c) { return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b; }
Rgb Unpack(std::uint32_t v) {
    return Rgb{static_cast<std::uint8_t>((v >> 16) & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
               static_cast<std::uint8_t>(v & 0xFF)};
}

QSpinBox* Spin(QWidget* parent, const char* name, int lo, int hi) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(lo, hi);
    return s;
}

template <class W>
W* Named(W* w, const char* name) {
    w->setObjectName(name);
    return w;
}

QGroupBox* Group(QWidget* parent, const char* name, const QString& title = {}) {
    return Named(new QGroupBox(title, parent), name);
}

const char* const kPresentations[] = {"normal", "rect", "roundrect", "ellipse"};

// The first-run presets of the archive lists (the "tlp" twins are made from them).
const char* const kDcbPresets[] = {"..\\nubivane\\YYYY\\MM\\DD\\", "..\\nubivane\\dcb\\YYYY\\MM\\DD\\",
                                   "..\\nubivane\\dcb\\"};

std::string Twin(std::string s, const std::string& kind) {
    const size_t p = s.find("\\dcb\\");
    if (p != std::string::npos) s.replace(p + 1, 3, kind);
    return s;
}

// The directory a preset gives, relative to the home directory.
std::string PresetDir(int i, const std::string& kind) {
    return Twin(kDcbPresets[i], kind).substr(std::string("..\\nubivane\\").size());
}

// An archive holds one file per term: its name must carry the date.
bool HasDatePattern(const DateiName& rec) { return rec.name.find("YY") != std::string::npos; }

std::unique_ptr<TConfigDlg>& Instance() {
    static std::unique_ptr<TConfigDlg> dlg;
    return dlg;
}

// Colour panels are buttons; a right click on the icon colour means variable colours.
class IconColourFilter : public QObject {
public:
    explicit IconColourFilter(TConfigDlg* dlg) : QObject(dlg), dlg_(dlg) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::RightButton) {
                dlg_->IconBtnMouseUp(true);
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    TConfigDlg* dlg_;
};

// Runs an action on a left mouse press (labels have no click signal).
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> run) : QObject(parent), run_(std::move(run)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            run_();
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> run_;
};

QSize ScreenSize() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->size();
    return QSize(1024, 768);
}

}  // namespace

// What the dialog changes before OK: restored by Cancel.
struct TConfigDlg::Snapshot {
    ProgramSettings program;
    ShellSettings shell;
    int language = 1;
};

TConfigDlg::TConfigDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("ConfigDlg");
    setModal(true);
    auto* top = new QVBoxLayout(this);
    PageControl = Named(new QTabWidget(this), "PageControl");
    top->addWidget(PageControl);

    // ---- Darstellung
    Darstellung = Named(new QWidget, "Darstellung");
    {
        auto* g = new QGridLayout(Darstellung);
        FarbundFontBox = Group(Darstellung, "FarbundFontBox");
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
        TextStyleBox = new RadioGroup(Darstellung, "TextStyleBox", "", {"Karte", "Rechteck", "Rundeck", "Ellipse"});
        WindFiederBox = Group(Darstellung, "WindFiederBox");
        WindFiederSpin = Spin(WindFiederBox, "WindFiederSpin", 10, 400);
        (new QHBoxLayout(WindFiederBox))->addWidget(WindFiederSpin);
        ArrowBox = Group(Darstellung, "ArrowBox");
        ArrowBorder = Named(new QPushButton(ArrowBox), "ArrowBorder");
        ArrowFill = Named(new QPushButton(ArrowBox), "ArrowFill");
        ArrowSpinEdit = Spin(ArrowBox, "ArrowSpinEdit", 1, 100);
        auto* al = new QHBoxLayout(ArrowBox);
        al->addWidget(ArrowBorder);
        al->addWidget(ArrowFill);
        al->addWidget(ArrowSpinEdit);
        BoenGroup = Group(Darstellung, "BoenGroup");
        GustNilBox = Named(new QCheckBox(BoenGroup), "GustNilBox");
        GustSchwellBox = Named(new QCheckBox(BoenGroup), "GustSchwellBox");
        auto* bl = new QVBoxLayout(BoenGroup);
        bl->addWidget(GustNilBox);
        bl->addWidget(GustSchwellBox);
        CeilingCoverGroup = new RadioGroup(Darstellung, "CeilingCoverGroup", "", {"4/8", "5/8"});
        HscaleGroup = new RadioGroup(Darstellung, "HscaleGroup", "", {"Meter", "Fuss"});
        SichtGroup = Group(Darstellung, "SichtGroup");
        NormVisBox = Named(new QCheckBox(SichtGroup), "NormVisBox");
        (new QVBoxLayout(SichtGroup))->addWidget(NormVisBox);
        TemperaturGroup = Group(Darstellung, "TemperaturGroup");
        TempSignBox = Named(new QCheckBox(TemperaturGroup), "TempSignBox");
        (new QVBoxLayout(TemperaturGroup))->addWidget(TempSignBox);
        LanguageGroup = new RadioGroup(Darstellung, "LanguageGroup", "", {});
        WAVGroup = Group(Darstellung, "WAVGroup", "Sound");
        WAVCheckBox = Named(new QCheckBox(WAVGroup), "WAVCheckBox");
        SoundTestBtn = Named(new QPushButton(WAVGroup), "SoundTestBtn");
        auto* wl = new QHBoxLayout(WAVGroup);
        wl->addWidget(WAVCheckBox);
        wl->addWidget(SoundTestBtn);
        IconBox = Group(Darstellung, "IconBox", "ICONs");
        ICNBtn = Named(new QPushButton(IconBox), "ICNBtn");
        IBMBtn = Named(new QPushButton(IconBox), "IBMBtn");
        ICNLabel = Named(new QLabel(IconBox), "ICNLabel");
        IBMLabel = Named(new QLabel(IconBox), "IBMLabel");
        auto* il = new QGridLayout(IconBox);
        il->addWidget(ICNBtn, 0, 0);
        il->addWidget(ICNLabel, 0, 1);
        il->addWidget(IBMBtn, 1, 0);
        il->addWidget(IBMLabel, 1, 1);
        UpperWindColorPanel = Named(new QPushButton(Darstellung), "UpperWindColorPanel");
        TempPreviewGroup = Group(Darstellung, "TempPreviewGroup");
        TempPreviewSpin = Spin(TempPreviewGroup, "TempPreviewSpin", 10, 400);
        (new QHBoxLayout(TempPreviewGroup))->addWidget(TempPreviewSpin);
        DiagramGroupBox = Group(Darstellung, "DiagramGroupBox");
        DiagramSpin = Spin(DiagramGroupBox, "DiagramSpin", 10, 400);
        (new QHBoxLayout(DiagramGroupBox))->addWidget(DiagramSpin);
        GaforGroup = new RadioGroup(Darstellung, "GaforGroup", "", {"Deutschland", "Austria"});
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
    }
    PageControl->addTab(Darstellung, "Darstellung");

    // ---- Stationen
    Stationen = Named(new QWidget, "Stationen");
    {
        auto* g = new QGridLayout(Stationen);
        HitListGroup = Group(Stationen, "HitListGroup");
        MaxHitMapEdit = Spin(HitListGroup, "MaxHitMapEdit", 1, 100000);
        MaxHitTabEdit = Spin(HitListGroup, "MaxHitTabEdit", 1, 100000);
        auto* hl = new QGridLayout(HitListGroup);
        hl->addWidget(Named(new QLabel(HitListGroup), "MaxHitMapLabel"), 0, 0);
        hl->addWidget(MaxHitMapEdit, 0, 1);
        hl->addWidget(Named(new QLabel(HitListGroup), "MaxHitTabLabel"), 1, 0);
        hl->addWidget(MaxHitTabEdit, 1, 1);
        GroupBox5 = Group(Stationen, "GroupBox5");
        StationNameLengthEdit = Spin(GroupBox5, "StationNameLengthEdit", 1, 60);
        StationNameIndexEdit = Spin(GroupBox5, "StationNameIndexEdit", 1, 9);
        StationAffixBox = Named(new QCheckBox(GroupBox5), "StationAffixBox");
        auto* nl = new QGridLayout(GroupBox5);
        nl->addWidget(Named(new QLabel(GroupBox5), "StationNameLengthLabel"), 0, 0);
        nl->addWidget(StationNameLengthEdit, 0, 1);
        nl->addWidget(Named(new QLabel(GroupBox5), "StationNameIndexLabel"), 1, 0);
        nl->addWidget(StationNameIndexEdit, 1, 1);
        nl->addWidget(StationAffixBox, 2, 0, 1, 2);
        TimeSeriesGroup = Group(Stationen, "TimeSeriesGroup");
        TimeSeriesPastSpin = Spin(TimeSeriesGroup, "TimeSeriesPastSpin", 0, 365);
        TimeSeriesFutureSpin = Spin(TimeSeriesGroup, "TimeSeriesFutureSpin", 0, 365);
        TimeSeriesDirGroup = new RadioGroup(TimeSeriesGroup, "TimeSeriesDirGroup", "",
                                            {"backwards", "centred", "forwards"});
        auto* tl = new QGridLayout(TimeSeriesGroup);
        tl->addWidget(Named(new QLabel(TimeSeriesGroup), "TimeSeriesPastLabel"), 0, 0);
        tl->addWidget(TimeSeriesPastSpin, 0, 1);
        tl->addWidget(Named(new QLabel(TimeSeriesGroup), "TimeSeriesFutureLabel"), 1, 0);
        tl->addWidget(TimeSeriesFutureSpin, 1, 1);
        tl->addWidget(TimeSeriesDirGroup, 2, 0, 1, 2);
        auto fileGroup = [this](const char* group, const char* btn, const char* label, QGroupBox*& box,
                                QPushButton*& b, QLabel*& l) {
            box = Group(Stationen, group);
            b = Named(new QPushButton(box), btn);
            l = Named(new QLabel(box), label);
            auto* lay = new QHBoxLayout(box);
            lay->addWidget(b);
            lay->addWidget(l, 1);
        };
        fileGroup("WMOPathGroup", "WMOBtn", "WMOLabel", WMOPathGroup, WMOBtn, WMOLabel);
        fileGroup("PriorityBox", "PriorityBtn", "PriorityLabel", PriorityBox, PriorityBtn, PriorityLabel);
        delBtn = Named(new QPushButton(PriorityBox), "delBtn");
        PriorityBox->layout()->addWidget(delBtn);
        fileGroup("CliGroup", "CliBtn", "CliLabel", CliGroup, CliBtn, CliLabel);
        CliImportBtn = Named(new QPushButton(CliGroup), "CliImportBtn");
        CliGroup->layout()->addWidget(CliImportBtn);
        g->addWidget(HitListGroup, 0, 0);
        g->addWidget(GroupBox5, 0, 1);
        g->addWidget(TimeSeriesGroup, 1, 0, 1, 2);
        g->addWidget(WMOPathGroup, 2, 0, 1, 2);
        g->addWidget(PriorityBox, 3, 0, 1, 2);
        g->addWidget(CliGroup, 4, 0, 1, 2);
    }
    PageControl->addTab(Stationen, "Stationen");

    // ---- Dateipfade
    Dateipfade = Named(new QWidget, "Dateipfade");
    {
        auto* v = new QVBoxLayout(Dateipfade);
        DefaultSettingsGroup = Group(Dateipfade, "DefaultSettingsGroup");
        DCBPathSelectList = Named(new QComboBox(DefaultSettingsGroup), "DCBPathSelectList");
        TLPPathSelectList = Named(new QComboBox(DefaultSettingsGroup), "TLPPathSelectList");
        auto* dl = new QGridLayout(DefaultSettingsGroup);
        dl->addWidget(Named(new QLabel(DefaultSettingsGroup), "DCBPathSelectLabel"), 0, 0);
        dl->addWidget(DCBPathSelectList, 0, 1);
        dl->addWidget(Named(new QLabel(DefaultSettingsGroup), "TLPPathSelectLabel"), 1, 0);
        dl->addWidget(TLPPathSelectList, 1, 1);
        v->addWidget(DefaultSettingsGroup);
        PfadEinstellungsPanel = Named(new QWidget(Dateipfade), "PfadEinstellungsPanel");
        auto* pv = new QVBoxLayout(PfadEinstellungsPanel);
        auto pathBox = [this, pv](const char* name, const char* local, const char* server, QGroupBox*& box,
                                  QPushButton*& lb, QPushButton*& sb, QLineEdit*& le, QLineEdit*& se,
                                  const char* localEdit, const char* serverEdit) {
            box = Group(PfadEinstellungsPanel, name);
            lb = Named(new QPushButton(box), local);
            sb = Named(new QPushButton(box), server);
            le = Named(new QLineEdit(box), localEdit);
            se = Named(new QLineEdit(box), serverEdit);
            // Local archive and server side by side: the page fits a screen of 768 lines.
            auto* l = new QGridLayout(box);
            l->addWidget(lb, 0, 0);
            l->addWidget(le, 0, 1);
            l->addWidget(sb, 0, 2);
            l->addWidget(se, 0, 3);
            pv->addWidget(box);
            connect(lb, &QPushButton::clicked, this, [this, lb] { DataBtnClick(lb); });
            connect(sb, &QPushButton::clicked, this, [this, sb] { DataBtnClick(sb); });
        };
        pathBox("SynopBox", "DCBBtn", "DCBServerBtn", SynopBox, DCBBtn, DCBServerBtn, DCBFileEdit, DCBServerEdit,
                "DCBFileEdit", "DCBServerEdit");
        DCBnodubBox = Named(new QCheckBox(SynopBox), "DCBnodubBox");
        static_cast<QGridLayout*>(SynopBox->layout())->addWidget(DCBnodubBox, 1, 0, 1, 4);
        pathBox("TempBox", "TLPBtn", "TLPServerBtn", TempBox, TLPBtn, TLPServerBtn, TLPFileEdit, TLPServerEdit,
                "TLPFileEdit", "TLPServerEdit");
        pathBox("FCSBox", "FCSBtn", "FCSServerBtn", FCSBox, FCSBtn, FCSServerBtn, FCSFileEdit, FCSServerEdit,
                "FCSFileEdit", "FCSServerEdit");
        pathBox("FCTBox", "FCTBtn", "FCTServerBtn", FCTBox, FCTBtn, FCTServerBtn, FCTFileEdit, FCTServerEdit,
                "FCTFileEdit", "FCTServerEdit");
        ServerGroup = Group(PfadEinstellungsPanel, "ServerGroup");
        LockAgeSpin = Spin(ServerGroup, "LockAgeSpin", 0, 86400);
        AutoUpdateSpin = Spin(ServerGroup, "AutoUpdateSpin", -1440, 1440);
        DeleteTimeBox = Spin(ServerGroup, "DeleteTimeBox", 1, 3650);
        DeleteTimeBox->setValue(30);
        DeleteOldBtn = Named(new QPushButton(ServerGroup), "DeleteOldBtn");
        auto* sl = new QGridLayout(ServerGroup);
        sl->addWidget(Named(new QLabel(ServerGroup), "LockAgeLabel"), 0, 0);
        sl->addWidget(LockAgeSpin, 0, 1);
        sl->addWidget(Named(new QLabel(ServerGroup), "AutoUpdateLabel"), 0, 2);
        sl->addWidget(AutoUpdateSpin, 0, 3);
        sl->addWidget(Named(new QLabel(ServerGroup), "DeleteTimeLabel"), 1, 0);
        sl->addWidget(DeleteTimeBox, 1, 1);
        sl->addWidget(DeleteOldBtn, 1, 2);
        pv->addWidget(ServerGroup);
        SwirlcastBox = Group(PfadEinstellungsPanel, "SwirlcastBox");
        SwirlcastBtn = Named(new QPushButton(SwirlcastBox), "SwirlcastBtn");
        (new QHBoxLayout(SwirlcastBox))->addWidget(SwirlcastBtn);
        pv->addWidget(SwirlcastBox);
        v->addWidget(PfadEinstellungsPanel);
    }
    PageControl->addTab(Dateipfade, "Dateipfade");

    // ---- PolygonePage
    PolygonePage = Named(new QWidget, "PolygonePage");
    {
        auto* g = new QGridLayout(PolygonePage);
        BLNBtn = Named(new QPushButton(PolygonePage), "BLNBtn");
        BLNLabel = Named(new QLabel(PolygonePage), "BLNLabel");
        ZoomSaveBtn = Named(new QPushButton(PolygonePage), "ZoomSaveBtn");
        UseMapLimitsBox = Named(new QCheckBox(PolygonePage), "UseMapLimitsBox");
        AutoZoomBox = Named(new QCheckBox(PolygonePage), "AutoZoomBox");
        RiversBox = Named(new QCheckBox(PolygonePage), "RiversBox");
        BordersBox = Named(new QCheckBox(PolygonePage), "BordersBox");
        Borders2Box = Named(new QCheckBox(PolygonePage), "Borders2Box");
        Borders3Box = Named(new QCheckBox(PolygonePage), "Borders3Box");
        ThickLinesBox = Named(new QCheckBox(PolygonePage), "ThickLinesBox");
        TickmarksBox = Named(new QCheckBox(PolygonePage), "TickmarksBox");
        BitmapSizeBox = Named(new QComboBox(PolygonePage), "BitmapSizeBox");
        XSpin = Spin(PolygonePage, "XSpin", 100, 10000);
        YSpin = Spin(PolygonePage, "YSpin", 100, 10000);
        g->addWidget(BLNBtn, 0, 0);
        g->addWidget(BLNLabel, 0, 1, 1, 3);
        g->addWidget(ZoomSaveBtn, 1, 0);
        g->addWidget(UseMapLimitsBox, 1, 1);
        g->addWidget(AutoZoomBox, 1, 2);
        int c = 0;
        for (QCheckBox* b : {RiversBox, BordersBox, Borders2Box, Borders3Box, ThickLinesBox, TickmarksBox})
            g->addWidget(b, 2 + c / 3, c % 3), ++c;
        auto* palette = Named(new QWidget(PolygonePage), "PaletteBox");
        auto* pg = new QGridLayout(palette);
        pg->addWidget(Named(new QLabel("OBS   FCS", palette), "PaletteLabel"), 0, 1, 1, 2);
        for (int row = 0; row < 7; ++row) {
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
        g->addWidget(Named(new QLabel(PolygonePage), "BitmapSizeLabel"), 5, 0);
        g->addWidget(BitmapSizeBox, 5, 1);
        g->addWidget(XSpin, 5, 2);
        g->addWidget(YSpin, 5, 3);
        vgasize = Named(new QLabel(PolygonePage), "vgasize");
        vgasize->installEventFilter(new ClickFilter(this, [this] { vgasizeMouseDown(); }));
        g->addWidget(vgasize, 6, 2, 1, 2);
        connect(BitmapSizeBox, &QComboBox::activated, this, [this](int i) { GetXYSize(i); });
    }
    PageControl->addTab(PolygonePage, "Polygon-Karten");

    // ---- BitMapPage
    BitMapPage = Named(new QWidget, "BitMapPage");
    {
        auto* v = new QVBoxLayout(BitMapPage);
        BMPPathPanel = Named(new QLabel(BitMapPage), "BMPPathPanel");
        BMPListBox = Named(new QListWidget(BitMapPage), "BMPListBox");
        UnSelectMapsBtn = Named(new QPushButton(BitMapPage), "UnSelectMapsBtn");
        BMPPathPanel->setFrameShape(QFrame::Panel);
        BMPPathPanel->setCursor(Qt::PointingHandCursor);
        BMPPathPanel->installEventFilter(new ClickFilter(this, [this] { BMPpathPanelClick(); }));
        v->addWidget(BMPPathPanel);
        v->addWidget(BMPListBox, 1);
        v->addWidget(UnSelectMapsBtn);
        connect(BMPListBox, &QListWidget::itemDoubleClicked, this, [this] {
            if (OKBtnClick()) accept();
        });
        connect(UnSelectMapsBtn, &QPushButton::clicked, this, [this] { UnSelectMapsBtnClick(); });
    }
    PageControl->addTab(BitMapPage, "Bitmap-Karten");

    // ---- under the pages
    auto* bottom = new QHBoxLayout;
    SaveGroup = Group(this, "SaveGroup");
    AutoSaveBox = Named(new QCheckBox(SaveGroup), "AutoSaveBox");
    ExitSaveBox = Named(new QCheckBox(SaveGroup), "ExitSaveBox");
    auto* sg = new QHBoxLayout(SaveGroup);
    sg->addWidget(AutoSaveBox);
    sg->addWidget(ExitSaveBox);
    OKBtn = Named(new QPushButton("OK", this), "OKBtn");
    CancelBtn = Named(new QPushButton(this), "CancelBtn");
    HelpBtn = Named(new QPushButton(this), "HelpBtn");
    bottom->addWidget(SaveGroup, 1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    bottom->addWidget(HelpBtn);
    top->addLayout(bottom);

    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (OKBtnClick()) accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    connect(FontBtn, &QPushButton::clicked, this, [this] { FontClick(); });
    for (QPushButton* p : {TextColorPanel, TextBackPanel, BorderColorPanel, ArrowBorder, ArrowFill, UpperWindColorPanel})
        connect(p, &QPushButton::clicked, this, [this, p] { colorPanelClick(p); });
    for (auto& set : PalettePanels)
        for (QPushButton* p : set) connect(p, &QPushButton::clicked, this, [this, p] { colorPanelClick(p); });
    connect(ZoomSaveBtn, &QPushButton::clicked, this, [this] { ZoomSaveBtnClick(); });
    connect(IconBtn, &QPushButton::clicked, this, [this] { IconBtnMouseUp(false); });
    IconBtn->installEventFilter(new IconColourFilter(this));
    connect(TextStyleBox->Buttons(), &QButtonGroup::idClicked, this, [this] { TextStyleBoxClick(); });
    connect(ArrowSpinEdit, &QSpinBox::editingFinished, this, [this] { ArrowSpinEditExit(); });
    connect(ICNBtn, &QPushButton::clicked, this, [this] { ICNBtnClick(); });
    connect(IBMBtn, &QPushButton::clicked, this, [this] { IBMBtnClick(); });
    connect(SoundTestBtn, &QPushButton::clicked, this, [this] { SoundTestBtnClick(); });
    connect(WAVCheckBox, &QCheckBox::clicked, this, [this] { WAVCheckBoxClick(); });
    connect(LanguageGroup->Buttons(), &QButtonGroup::idClicked, this, [this] { LanguageGroupClick(); });
    connect(MaxHitMapEdit, &QSpinBox::valueChanged, this, [this] { MaxHitMapEditChange(); });
    connect(MaxHitTabEdit, &QSpinBox::valueChanged, this, [this] { MaxHitMapEditChange(); });
    connect(StationNameIndexEdit, &QSpinBox::valueChanged, this, [this] { StationNameIndexEditChange(); });
    connect(StationNameLengthEdit, &QSpinBox::valueChanged, this, [this] { StationNameLengthEditChange(); });
    connect(StationAffixBox, &QCheckBox::clicked, this, [this] { StationAffixBoxClick(); });
    connect(WMOBtn, &QPushButton::clicked, this, [this] { WMOBtnClick(); });
    connect(PriorityBtn, &QPushButton::clicked, this, [this] { PriorityBtnClick(); });
    connect(delBtn, &QPushButton::clicked, this, [this] { delBtnClick(); });
    connect(CliBtn, &QPushButton::clicked, this, [this] { CliBtnClick(); });
    connect(CliImportBtn, &QPushButton::clicked, this, [this] { CliImportBtnClick(); });
    connect(DeleteOldBtn, &QPushButton::clicked, this, [this] { DeleteOldBtnClick(); });
    connect(SwirlcastBtn, &QPushButton::clicked, this, [this] { SwirlcastBtnClick(); });
    connect(BLNBtn, &QPushButton::clicked, this, [this] { BLNBtnClick(); });
    FormCreate();
}

TConfigDlg::~TConfigDlg() = default;

void TConfigDlg::FormCreate() { PageControl->setCurrentWidget(Darstellung); }

void TConfigDlg::SetCaptions() {
    struct Caption {
        QObject* o;
        int n;
    };
    auto title = [](QObject* o, const QString& t) {
        if (auto* b = qobject_cast<QAbstractButton*>(o))
            b->setText(t);
        else if (auto* g = qobject_cast<QGroupBox*>(o))
            g->setTitle(t);
        else if (auto* l = qobject_cast<QLabel*>(o))
            l->setText(t);
        else if (auto* r = dynamic_cast<RadioGroup*>(o))
            r->Box()->setTitle(t);
    };
    auto child = [this](const char* name) { return findChild<QObject*>(name); };
    const Caption captions[] = {
        {FarbundFontBox, 724}, {FontBtn, 725}, {TextColorPanel, 726}, {TextBackPanel, 727},
        {BorderColorPanel, 728}, {TextStyleBox, 729}, {WindFiederBox, 734}, {ArrowBox, 735},
        {ArrowBorder, 736}, {ArrowFill, 737}, {BoenGroup, 738}, {GustNilBox, 739}, {GustSchwellBox, 740},
        {CeilingCoverGroup, 741}, {HscaleGroup, 744}, {SichtGroup, 747}, {NormVisBox, 748},
        {TemperaturGroup, 749}, {TempSignBox, 750}, {LanguageGroup, 751}, {WAVCheckBox, 752},
        {SoundTestBtn, 753}, {ICNBtn, 754}, {IBMBtn, 755}, {IconBtn, 756}, {UpperWindColorPanel, 757},
        {TempPreviewGroup, 758}, {DiagramGroupBox, 759}, {GaforGroup, 760}, {HitListGroup, 763},
        {child("MaxHitMapLabel"), 764}, {child("MaxHitTabLabel"), 765}, {GroupBox5, 766},
        {child("StationNameLengthLabel"), 767}, {child("StationNameIndexLabel"), 768}, {StationAffixBox, 769},
        {TimeSeriesGroup, 770}, {child("TimeSeriesPastLabel"), 774}, {child("TimeSeriesFutureLabel"), 775},
        {WMOPathGroup, 776}, {WMOBtn, 777}, {PriorityBox, 778}, {PriorityBtn, 779}, {delBtn, 780},
        {CliGroup, 781}, {CliBtn, 782}, {CliImportBtn, 6004}, {DefaultSettingsGroup, 783}, {child("DCBPathSelectLabel"), 784},
        {child("TLPPathSelectLabel"), 785}, {SynopBox, 787}, {DCBBtn, 788}, {DCBServerBtn, 789},
        {DCBnodubBox, 790}, {TempBox, 791}, {TLPBtn, 788}, {TLPServerBtn, 789}, {FCSBtn, 788},
        {FCSServerBtn, 789}, {FCTBtn, 788}, {FCTServerBtn, 789}, {ServerGroup, 794},
        {child("LockAgeLabel"), 795}, {child("AutoUpdateLabel"), 796}, {child("DeleteTimeLabel"), 797},
        {DeleteOldBtn, 798}, {SwirlcastBox, 799}, {SwirlcastBtn, 800}, {BLNBtn, 801}, {ZoomSaveBtn, 802},
        {UseMapLimitsBox, 803}, {AutoZoomBox, 804}, {RiversBox, 805}, {BordersBox, 806}, {Borders2Box, 807},
        {Borders3Box, 808}, {ThickLinesBox, 809}, {TickmarksBox, 810}, {child("BitmapSizeLabel"), 811},
        {UnSelectMapsBtn, 815}, {SaveGroup, 817}, {AutoSaveBox, 818}, {ExitSaveBox, 819}, {OKBtn, 820},
        {CancelBtn, 821}, {HelpBtn, 822}, {child("PaletteRowLabel0"), 827}, {child("PaletteRowLabel1"), 828},
        {child("PaletteRowLabel2"), 805}, {child("PaletteRowLabel3"), 806}, {child("PaletteRowLabel4"), 807},
        {child("PaletteRowLabel5"), 808}, {child("PaletteRowLabel6"), 829},
    };
    for (const Caption& c : captions)
        if (c.o) title(c.o, Q(T(c.n)));
    setWindowTitle(Q(T(718)));
    const int pages[] = {719, 720, 721, 722, 723};
    for (int i = 0; i < 5; ++i) PageControl->setTabText(i, Q(T(pages[i])));
    FCSBox->setTitle(Q(T(792) + "   (..\\MOD\\YYYYMMDDHH\\)"));
    FCTBox->setTitle(Q(T(793) + "   (..\\MOD\\YYYYMMDDHH\\)"));
    IconBtn->setToolTip(Q(T(823)));
    BMPPathPanel->setToolTip(Q(T(814)));
    auto items = [](RadioGroup* g, std::initializer_list<int> numbers) {
        int i = 0;
        for (int n : numbers) g->Item(i++)->setText(Q(T(n)));
    };
    items(TextStyleBox, {730, 731, 732, 733});
    items(CeilingCoverGroup, {742, 743});
    items(HscaleGroup, {745, 746});
    items(GaforGroup, {761, 762});
    items(TimeSeriesDirGroup, {771, 772, 773});
    BitmapSizeBox->clear();
    BitmapSizeBox->addItems({"640*480", "800*600", "1024*768", "1280*1024", Q(T(812)), Q(T(813))});
    vgasize->setText(QString("%1*%2").arg(ScreenSize().width()).arg(ScreenSize().height()));
    for (QComboBox* list : {DCBPathSelectList, TLPPathSelectList}) {
        const std::string kind = list == DCBPathSelectList ? "dcb" : "tlp";
        list->clear();
        for (const char* p : kDcbPresets) list->addItem(Q(Twin(p, kind)));
        list->addItem(Q(T(786)));
    }
}

void TConfigDlg::ShowColour(QPushButton* panel, unsigned rgb) {
    panel->setProperty("rgb", rgb);
    const Rgb c = Unpack(rgb);
    panel->setStyleSheet(QString("background-color: rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b));
}

void TConfigDlg::TakeSnapshot() {
    snapshot_ = std::make_unique<Snapshot>();
    snapshot_->program = Program();
    snapshot_->shell = Settings();
    snapshot_->language = Language().number;
}

void TConfigDlg::RestoreSnapshot() {
    if (!snapshot_) return;
    Program() = snapshot_->program;
    Settings() = snapshot_->shell;
    SetStationNameWidth(Settings().Length_of_Names);
    SetStationNameIndex(Settings().Name_Index);
    SetStationNameAffix(Settings().name_affix);
    if (Language().number != snapshot_->language) LoadLanguage(Language(), ProgramName, snapshot_->language);
    snapshot_.reset();
}

void TConfigDlg::FormShow() {
    TakeSnapshot();
    SetCaptions();
    const ProgramSettings& p = Program();
    const ShellSettings& s = Settings();
    // Spin boxes clamp values outside their range; they are written back only on OK.
    const QSignalBlocker b1(MaxHitMapEdit), b2(MaxHitTabEdit), b3(StationNameIndexEdit), b4(StationNameLengthEdit);
    ShowColour(TextColorPanel, Pack(p.textColour));
    ShowColour(TextBackPanel, Pack(p.textBackground));
    ShowColour(BorderColorPanel, Pack(p.borderColour));
    ShowColour(ArrowBorder, Pack(p.arrowBorderColour));
    ShowColour(ArrowFill, Pack(p.arrowFillColour));
    ShowColour(UpperWindColorPanel, Pack(p.upperWindColour));
    const TPolygones& map = CurrentPolygons();
    for (int set = 0; set < 2; ++set) {
        const MapColourSet& c = set == 0 ? map.set1 : map.set2;
        const Rgb colours[7] = {set == 0 ? map.background1 : map.background2, c.coast, c.river, c.boundary,
                                c.second, c.third, c.tickmark};
        for (int row = 0; row < 7; ++row) ShowColour(PalettePanels[set][row], Pack(colours[row]));
    }
    IconBtn->setProperty("rgb", p.iconColor);
    int style = 0;
    for (int i = 0; i < 4; ++i)
        if (s.Text_presentation == kPresentations[i]) style = i;
    TextStyleBox->SetItemIndex(style);
    WindFiederSpin->setValue(static_cast<int>(p.windArrowScale * 100.0 + 0.5));
    ArrowSpinEdit->setValue(p.arrowSize);
    GustNilBox->setChecked(s.wind_arrows_if_gust_nil);
    GustSchwellBox->setChecked(s.gust_thresholt_25kt);
    CeilingCoverGroup->SetItemIndex(std::clamp(s.ceiling_cover - 4, 0, 1));
    HscaleGroup->SetItemIndex(s.heights == "feet" ? 1 : 0);
    NormVisBox->setChecked(p.normalized_visiblity_tag);
    TempSignBox->setChecked(s.temperature_plusminus);
    // The languages whose files exist.
    {
        std::vector<std::string> names;
        int index = -1;
        FillLanguageList(Language(), names, index, ProgramName);
        QLayout* lay = LanguageGroup->Box()->layout();
        for (QAbstractButton* old : LanguageGroup->Buttons()->buttons()) {
            LanguageGroup->Buttons()->removeButton(old);
            delete old;
        }
        for (size_t i = 0; i < names.size(); ++i) {
            auto* r = new QRadioButton(Q(names[i]), LanguageGroup->Box());
            r->setProperty("language", LanguageIndexOf(names[i]));
            LanguageGroup->Buttons()->addButton(r, static_cast<int>(i));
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
    updateFarbundFontBox();

    MaxHitMapEdit->setValue(s.hitlist_map);
    MaxHitTabEdit->setValue(s.hitlist_table);
    StationNameLengthEdit->setValue(s.Length_of_Names);
    StationNameIndexEdit->setValue(s.Name_Index);
    StationAffixBox->setChecked(s.name_affix);
    TimeSeriesPastSpin->setValue(static_cast<int>(s.timeseries_past + 0.5));
    TimeSeriesFutureSpin->setValue(static_cast<int>(s.timeseries_future + 0.5));
    TimeSeriesDirGroup->SetItemIndex(std::clamp(p.timeseries_dir, 0, 2));
    WMOLabel->setText(Q(s.WMO_file));
    PriorityLabel->setText(Q(s.priority_list));
    CliLabel->setText(Q(s.CLB_file));

    // The first-run lists start on the preset the configured pattern already names.
    for (QComboBox* list : {DCBPathSelectList, TLPPathSelectList}) {
        const bool dcb = list == DCBPathSelectList;
        const std::string dir = Lower(ExtractDirPart(dcb ? s.DCB_file : p.TLP_file));
        for (int i = 0; i < 3; ++i)
            if (Lower(PresetDir(i, dcb ? "dcb" : "tlp")) == dir)
                list->setCurrentIndex(i);
    }
    DCBFileEdit->setText(Q(s.DCB_file));
    DCBServerEdit->setText(Q(s.DCB_server));
    TLPFileEdit->setText(Q(p.TLP_file));
    TLPServerEdit->setText(Q(p.TLP_server));
    FCSFileEdit->setText(Q(p.surfaceForecast.pattern));
    FCSServerEdit->setText(Q(p.surfaceForecast.server));
    FCTFileEdit->setText(Q(p.upperAirForecast.pattern));
    FCTServerEdit->setText(Q(p.upperAirForecast.server));
    DCBnodubBox->setChecked(s.killdubs);
    LockAgeSpin->setValue(FileLockAge);
    AutoUpdateSpin->setValue(p.auto_update);

    const TPolygones& poly = CurrentPolygons();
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
    for (int i = 0; i < BitmapSizeBox->count() && sizeItem < 0; ++i) {
        GetXYSize(i);
        if (XSpin->value() == poly.windowWidth && YSpin->value() == poly.windowHeight) sizeItem = i;
    }
    XSpin->setValue(poly.windowWidth);
    YSpin->setValue(poly.windowHeight);
    BitmapSizeBox->setCurrentIndex(sizeItem);
    UpdateBMPListBox();

    AutoSaveBox->setChecked(p.autosave);
    ExitSaveBox->setChecked(p.exitsave);
}

void TConfigDlg::UpdateBMPListBox() {
    TBitmaps& list = MapList();
    BMPPathPanel->setText(Q(list.file.dir));
    BMPListBox->clear();
    // Row n - 1 is map definition n: OK selects the row's definition.
    for (const TBMPmap& m : list.maps) BMPListBox->addItem(Q(m.name));
    BMPListBox->setCurrentRow(MapSelected(list) ? GetMapIndex(list) - 1 : -1);
}

void TConfigDlg::BMPpathPanelClick() {
    TBitmaps& list = MapList();
    const std::string current = list.file.dir.empty() ? std::string("map\\") : list.file.dir;
    const std::string chosen = platform::CurrentPrompter().ChooseDirectory(T(814), platform::ResolvePath(current));
    if (chosen.empty()) return;
    std::string dir = platform::ToProgramPath(chosen);
    IncludeBackslash(dir);
    // The maps of the old folder do not lie in the new one.
    list.maps.clear();
    list.cursor = 0;
    ClearMapIndex(list);
    list.file = DateiName{dir, "*", list.file.ext};
    LoadMapList(list);
    UpdateBMPListBox();
}

void TConfigDlg::UnSelectMapsBtnClick() { BMPListBox->setCurrentRow(-1); }

void TConfigDlg::GetXYSize(int item) {
    static const int kSizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
    if (item >= 0 && item < 4) {
        XSpin->setValue(kSizes[item][0]);
        YSpin->setValue(kSizes[item][1]);
    } else if (item == 4 || item == 5) {
        const int w = ScreenSize().width();
        XSpin->setValue(w);
        YSpin->setValue(item == 4 ? w * 3 / 4 : w * 9 / 16);
    }
}

void TConfigDlg::vgasizeMouseDown() {
    const QSize s = ScreenSize();
    XSpin->setValue(s.width());
    YSpin->setValue(s.height());
}

void TConfigDlg::ZoomSaveBtnClick() {
    ExportBlnSection(CurrentPolygons(), CurrentMap(), platform::CurrentPrompter(), T(664));
}

bool TConfigDlg::OKBtnClick() {
    ProgramSettings& p = Program();
    ShellSettings& s = Settings();
    QWidget* page = PageControl->currentWidget();
    if (page == BitMapPage && BMPListBox->currentRow() < 0) {
        platform::CurrentPrompter().Message(T(840), platform::MessageKind::Information);
        return false;
    }
    {
        TPolygones& poly = CurrentPolygons();
        auto colour = [this](int set, int row) { return Unpack(PalettePanels[set][row]->property("rgb").toUInt()); };
        for (int set = 0; set < 2; ++set) {
            (set == 0 ? poly.background1 : poly.background2) = colour(set, 0);
            MapColourSet& c = set == 0 ? poly.set1 : poly.set2;
            c = {colour(set, 1), colour(set, 2), colour(set, 3), colour(set, 4), colour(set, 5), colour(set, 6)};
        }
        // the colours in use follow the changed set
        if (poly.mode == 1 || poly.mode == 2) SetMapColourMode(poly, poly.mode);
    }
    // 1. The map pages.
    if (page == PolygonePage) {
        TPolygones& poly = CurrentPolygons();
        poly.windowWidth = XSpin->value();
        poly.windowHeight = YSpin->value();
        poly.rivers = RiversBox->isChecked();
        poly.boundaries = BordersBox->isChecked();
        poly.secondBoundaries = Borders2Box->isChecked();
        poly.thirdBoundaries = Borders3Box->isChecked();
        poly.thickLines = ThickLinesBox->isChecked();
        poly.tickmarks = TickmarksBox->isChecked();
        poly.autoChoice = AutoZoomBox->isChecked();
        if (UseMapLimitsBox->isChecked() && BMPListBox->currentRow() >= 0) {
            SetMapIndex(MapList(), BMPListBox->currentRow() + 1);
            if (const TBMPmap* m = SelectedMap(MapList())) {
                (void)m;
                ActivateMap(MapList(), CurrentMap());
                poly.west = CurrentMap().west();
                poly.east = CurrentMap().east();
                poly.north = CurrentMap().north();
                poly.south = CurrentMap().south();
            }
            ClearMapIndex(MapList());
        }
    } else if (page == BitMapPage) {
        SetMapIndex(MapList(), BMPListBox->currentRow() + 1);
        ActivateMap(MapList(), CurrentMap());
    }
    // 2. First run: the archive presets.
    if (page == Dateipfade && PfadEinstellungsPanel->isHidden()) {
        struct Preset {
            QComboBox* list;
            QPushButton* button;
            QLineEdit* edit;
            const char* kind;
        };
        for (const Preset& pr : {Preset{DCBPathSelectList, DCBBtn, DCBFileEdit, "dcb"},
                                 Preset{TLPPathSelectList, TLPBtn, TLPFileEdit, "tlp"}}) {
            const int i = pr.list->currentIndex();
            if (i >= 0 && i < 3) {
                pr.edit->setText(Q(PresetDir(i, pr.kind) + "YYYYMMDDHH." + pr.kind));
            } else {
                DataBtnClick(pr.button);
            }
        }
        s.DCB_file = S(DCBFileEdit->text());
        p.TLP_file = S(TLPFileEdit->text());
        // The current files are those the patterns give for now, never the patterns themselves.
        SetCurrentFromPattern(s.DCB_file, p.dcbCurrent);
        SetCurrentFromPattern(p.TLP_file, p.tlpCurrent);
        platform::CurrentPrompter().Message(T(841), platform::MessageKind::Information);
        BLNBtnClick();
        // "Saved" (842-844) follows once the first start has written the settings.
        PfadEinstellungsPanel->show();
    } else {
        // 3. Plain copies of every page.
        s.DCB_file = S(DCBFileEdit->text());
        p.TLP_file = S(TLPFileEdit->text());
        auto dated = [](const std::string& pattern, const DateiName& current) {
            DateiName out;
            const std::string date = DateStrFromPatternName(current.name, PathRecord(pattern).name);
            if (!date.empty()) ExpandDatedPath(date, PathRecord(pattern), out);
            return out.name.empty() ? PathRecord(pattern) : out;
        };
        p.dcbCurrent = dated(s.DCB_file, p.dcbCurrent);
        p.tlpCurrent = dated(p.TLP_file, p.tlpCurrent);
        s.DCB_server = S(DCBServerEdit->text());
        p.TLP_server = S(TLPServerEdit->text());
        p.surfaceForecast.server = S(FCSServerEdit->text());
        p.upperAirForecast.server = S(FCTServerEdit->text());
        p.surfaceForecast.pattern = S(FCSFileEdit->text());
        p.upperAirForecast.pattern = S(FCTFileEdit->text());
        s.fcs_file = p.surfaceForecast.pattern;
        s.killdubs = DCBnodubBox->isChecked();
        s.timeseries_past = TimeSeriesPastSpin->value();
        s.timeseries_future = TimeSeriesFutureSpin->value();
        p.timeseries_dir = TimeSeriesDirGroup->ItemIndex();
        const std::string iconsBefore = p.ICB_file + "\n" + p.IBM_file;
        p.ICB_file = S(ICNLabel->text());
        p.IBM_file = S(IBMLabel->text());
        // A newly chosen icon set draws from now on, not only after the next start.
        if (p.ICB_file + "\n" + p.IBM_file != iconsBefore) LoadIconSets(true);
        p.temp_preview_size = TempPreviewSpin->value();
        s.diagram_size = DiagramSpin->value();
        p.auto_update = AutoUpdateSpin->value();
        FileLockAge = LockAgeSpin->value();
        s.wind_arrows_if_gust_nil = GustNilBox->isChecked();
        s.gust_thresholt_25kt = GustSchwellBox->isChecked();
        s.temperature_plusminus = TempSignBox->isChecked();
        p.normalized_visiblity_tag = NormVisBox->isChecked();
        p.windArrowScale = WindFiederSpin->value() / 100.0;
        p.arrowSize = ArrowSpinEdit->value();
        s.ceiling_cover = CeilingCoverGroup->ItemIndex() + 4;
        s.gafor_class = GaforGroup->ItemIndex();
        s.heights = HscaleGroup->ItemIndex() == 1 ? "feet" : "meters";
        s.Text_presentation = kPresentations[std::clamp(TextStyleBox->ItemIndex(), 0, 3)];
        p.textColour = Unpack(TextColorPanel->property("rgb").toUInt());
        p.textBackground = Unpack(TextBackPanel->property("rgb").toUInt());
        p.borderColour = Unpack(BorderColorPanel->property("rgb").toUInt());
        p.arrowBorderColour = Unpack(ArrowBorder->property("rgb").toUInt());
        p.arrowFillColour = Unpack(ArrowFill->property("rgb").toUInt());
        p.upperWindColour = Unpack(UpperWindColorPanel->property("rgb").toUInt());
        p.iconColor = IconBtn->property("rgb").toInt();
        p.sound = WAVCheckBox->isChecked();
        s.hitlist_map = MaxHitMapEdit->value();
        s.hitlist_table = MaxHitTabEdit->value();
        s.Length_of_Names = StationNameLengthEdit->value();
        s.Name_Index = StationNameIndexEdit->value();
        s.name_affix = StationAffixBox->isChecked();
        SetStationNameWidth(s.Length_of_Names);
        SetStationNameIndex(s.Name_Index);
        SetStationNameAffix(s.name_affix);
        s.WMO_file = S(WMOLabel->text());
        s.priority_list = S(PriorityLabel->text());
        s.CLB_file = S(CliLabel->text());
        p.language = Language().number;
    }
    // 4.
    p.autosave = AutoSaveBox->isChecked();
    p.exitsave = ExitSaveBox->isChecked();
    snapshot_.reset();
    return true;
}

void TConfigDlg::CancelBtnClick() {
    RestoreSnapshot();
    reject();
}

void TConfigDlg::HelpBtnClick() {
    static std::string anchor;
    ShowHelpPage(anchor, "settings.htm", false);
}

void TConfigDlg::FontClick() {
    ShellSettings& s = Settings();
    platform::FontChoice f;
    f.family = s.Font_Name;
    f.size = s.Font_Size;
    f.bold = s.Font_Style.find("bold") != std::string::npos;
    f.italic = s.Font_Style.find("italic") != std::string::npos;
    f.underline = s.Font_Style.find("underline") != std::string::npos;
    if (!platform::CurrentPrompter().ChooseFont(f)) return;
    s.Font_Name = f.family;
    s.Font_Size = f.size;
    std::string style;
    if (f.bold) style += "bold,";
    if (f.italic) style += "italic,";
    if (f.underline) style += "underline,";
    if (!style.empty()) style.pop_back();
    s.Font_Style = "[" + style + "]";
    updateFarbundFontBox();
}

void TConfigDlg::colorPanelClick(QPushButton* panel) {
    std::uint32_t rgb = panel->property("rgb").toUInt();
    if (!platform::CurrentPrompter().ChooseColour(rgb)) return;
    ShowColour(panel, rgb);
    updateFarbundFontBox();
}

void TConfigDlg::TextStyleBoxClick() { updateFarbundFontBox(); }

void TConfigDlg::ArrowSpinEditExit() { updateFarbundFontBox(); }

void TConfigDlg::updateFarbundFontBox() {
    const ShellSettings& s = Settings();
    QFont f(QString::fromStdString(s.Font_Name), std::max(1, s.Font_Size));
    f.setBold(s.Font_Style.find("bold") != std::string::npos);
    f.setItalic(s.Font_Style.find("italic") != std::string::npos);
    FontSampleLabel->setFont(f);
    const Rgb fg = Unpack(TextColorPanel->property("rgb").toUInt());
    const Rgb bg = Unpack(TextBackPanel->property("rgb").toUInt());
    const Rgb border = Unpack(BorderColorPanel->property("rgb").toUInt());
    const int style = TextStyleBox->ItemIndex();
    const int radius = style == 2 ? 6 : style == 3 ? 12 : 0;
    FontSampleLabel->setStyleSheet(QString("color: rgb(%1,%2,%3); background-color: rgb(%4,%5,%6);"
                                           " border: %7px solid rgb(%8,%9,%10); border-radius: %11px")
                                       .arg(fg.r).arg(fg.g).arg(fg.b).arg(bg.r).arg(bg.g).arg(bg.b)
                                       .arg(style <= 0 ? 0 : 1).arg(border.r).arg(border.g).arg(border.b)
                                       .arg(radius));
}

void TConfigDlg::IconBtnMouseUp(bool variable) {
    if (variable) {
        IconBtn->setProperty("rgb", -1);
        IconBtn->setStyleSheet({});
        Program().iconColor = -1;
        return;
    }
    const int old = IconBtn->property("rgb").toInt();
    std::uint32_t rgb = old < 0 ? 0 : static_cast<std::uint32_t>(old);
    if (!platform::CurrentPrompter().ChooseColour(rgb)) return;
    ShowColour(IconBtn, rgb);
    IconBtn->setProperty("rgb", static_cast<int>(rgb));
    Program().iconColor = static_cast<int>(rgb);
}

namespace {

// A chosen file into a label, in the program's path form; false for cancel.
bool ChooseInto(QLabel* label, const std::string& filter, const std::string& ext) {
    DateiName rec = PathRecord(S(label->text()));
    if (rec.ext.empty()) rec.ext = ext;
    if (!FileSelectDialog(filter, rec)) return false;
    label->setText(Q(rec.Path()));
    return true;
}

}  // namespace

bool TConfigDlg::ICNBtnClick() { return ChooseInto(ICNLabel, T(7476) + "|*.icb;*.ica", ".icb"); }

void TConfigDlg::IBMBtnClick() { ChooseInto(IBMLabel, "Icon-Bitmap|*.ibm", ".ibm"); }

void TConfigDlg::SoundTestBtnClick() {
    const QDir dir(QString::fromStdString(platform::ResolvePath(HomeDir + "WAV\\")));
    if (!dir.exists()) {
        platform::CurrentPrompter().Message(T(825) + "WAV", platform::MessageKind::Information);
        return;
    }
    for (const QFileInfo& f : dir.entryInfoList({"*.wav", "*.WAV"}, QDir::Files, QDir::Name)) {
        platform::PlayWaveFile(f.absoluteFilePath().toStdString(), true);
        QCoreApplication::processEvents();
    }
}

void TConfigDlg::WAVCheckBoxClick() {}

void TConfigDlg::LanguageGroupClick() {
    QAbstractButton* b = LanguageGroup->Buttons()->checkedButton();
    if (!b) return;
    const int n = b->property("language").toInt();
    if (n != Language().number && LoadLanguage(Language(), ProgramName, n)) SetCaptions();
}

void TConfigDlg::MaxHitMapEditChange() {
    Settings().hitlist_map = MaxHitMapEdit->value();
    Settings().hitlist_table = MaxHitTabEdit->value();
}

void TConfigDlg::StationNameIndexEditChange() {
    Settings().Name_Index = StationNameIndexEdit->value();
    SetStationNameIndex(Settings().Name_Index);
}

void TConfigDlg::StationNameLengthEditChange() {
    Settings().Length_of_Names = StationNameLengthEdit->value();
    SetStationNameWidth(Settings().Length_of_Names);
}

void TConfigDlg::StationAffixBoxClick() {
    Settings().name_affix = StationAffixBox->isChecked();
    SetStationNameAffix(Settings().name_affix);
}

void TConfigDlg::WMOBtnClick() { ChooseInto(WMOLabel, "WMO|*.wmo;*.sel", ".wmo"); }

void TConfigDlg::PriorityBtnClick() { ChooseInto(PriorityLabel, "SEL|*.sel", ".sel"); }

void TConfigDlg::delBtnClick() { PriorityLabel->clear(); }

void TConfigDlg::CliBtnClick() { ChooseInto(CliLabel, "CLB|*.clb", ".clb"); }

// Imports the ".dat" files beside the climate file the page shows.
void TConfigDlg::CliImportBtnClick() {
    const std::string saved = Settings().CLB_file;
    if (!CliLabel->text().isEmpty()) Settings().CLB_file = S(CliLabel->text());
    const TClimateImport r = ImportClimateData(ClimateData());
    const std::string dir = ExtractDirPart(Settings().CLB_file);
    Settings().CLB_file = saved;
    platform::Prompter& p = platform::CurrentPrompter();
    if (r.files > 0)
        p.Message(std::to_string(r.stations) + " " + T(6002) +
                  (r.skipped > 0 ? ", " + std::to_string(r.skipped) + " " + T(6003) : std::string()));
    else if (r.kept == 0)  // no ".dat" file there
        p.Message(T(6001) + " : " + dir + "*.dat", platform::MessageKind::Warning);
}

void TConfigDlg::DataBtnClick(QPushButton* sender) {
    struct PathButton {
        QPushButton* button;
        QLineEdit* edit;
        int text;
        const char* ext;
        bool server;
    };
    const PathButton table[] = {
        {DCBBtn, DCBFileEdit, 849, ".dcb", false},      {TLPBtn, TLPFileEdit, 850, ".tlp", false},
        {DCBServerBtn, DCBServerEdit, 851, ".dcb", true}, {TLPServerBtn, TLPServerEdit, 852, ".tlp", true},
        {FCSBtn, FCSFileEdit, 853, ".dcb", false},      {FCTBtn, FCTFileEdit, 854, ".tlp", false},
        {FCSServerBtn, FCSServerEdit, 855, ".dcb", true}, {FCTServerBtn, FCTServerEdit, 856, ".tlp", true},
    };
    const auto it = std::find_if(std::begin(table), std::end(table),
                                 [sender](const PathButton& b) { return b.button == sender; });
    if (it == std::end(table)) return;
    const bool forecast = sender == FCSBtn || sender == FCTBtn;
    const bool forecastServer = sender == FCSServerBtn || sender == FCTServerBtn;
    DateiName rec;
    if (forecast) {
        const TForecastSource& src = sender == FCSBtn ? Program().surfaceForecast : Program().upperAirForecast;
        rec = PathRecord(ExtractDirPart(src.pattern));
        rec.name = std::string(sender == FCSBtn ? "SYNOP-" : "TEMP-") + src.name;
    } else if (forecastServer) {
        rec.dir = S(it->edit->text());
        if (!rec.dir.empty() && rec.dir.back() != '\\' && rec.dir.back() != '/') rec.dir += '\\';
        rec.name = "*";
    } else if (it->server) {
        rec.dir = S(it->edit->text());
        rec.name = "*";
    } else {
        rec = PathRecord(S(it->edit->text()));
    }
    rec.ext = it->ext;
    if (!FileSelectDialog(T(it->text) + "|*" + it->ext, rec)) return;
    MakeDatePatterns(rec);
    if (forecast) rec.name = "YYYYMMDDHH";
    if (!it->server && !forecast && !HasDatePattern(rec)) {
        platform::CurrentPrompter().Message(T(824), platform::MessageKind::Information);
        return;
    }
    it->edit->setText(Q(it->server ? rec.dir : rec.dir + rec.name + rec.ext));
}

void TConfigDlg::DeleteOldBtnClick() { DeleteOldLocalData(DeleteTimeBox->value()); }

void TConfigDlg::SwirlcastBtnClick() {
    if (!serversync::SwirlcastAvailable()) {
        platform::CurrentPrompter().Message(T(857), platform::MessageKind::Information);
        return;
    }
    std::string base = serversync::SwirlcastServiceUrl();
    if (!base.empty() && base.back() == '/') base.pop_back();
    DCBServerEdit->setText(Q(base + "/_dcb/"));
    TLPServerEdit->setText(Q(base + "/_tlp/"));
    FCSServerEdit->setText(Q(base + "/_mos/"));
}

void TConfigDlg::BLNBtnClick() {
    if (SelectBlnDir(CurrentPolygons(), CurrentMap(), platform::CurrentPrompter(), "bln"))
        BLNLabel->setText(QString::fromStdString(CurrentPolygons().polygonFile));
}

bool TConfigDlg::Execute(QWidget* page) {
    FormShow();
    if (page) PageControl->setCurrentWidget(page);
    return exec() == QDialog::Accepted;
}

TConfigDlg* ConfigDlg() { return Instance().get(); }

void InstallConfigDialog(QWidget* parent) { Instance() = std::make_unique<TConfigDlg>(parent); }

void RemoveConfigDialog() { Instance().reset(); }

bool FirstStartDialog() {
    TConfigDlg* d = ConfigDlg();
    if (!d || !IsInteractive()) return false;
    d->PfadEinstellungsPanel->hide();
    const bool ok = d->Execute(d->Dateipfade);
    d->PfadEinstellungsPanel->show();
    InitMapConfig(CurrentPolygons(), CurrentMap(), true);
    MapList().file.dir = "map\\";
    return d->Execute(d->PolygonePage) || ok;
}

bool SelectMapPage(bool chooseDirectory) {
    const bool bitmap = MapSelected(MapList());
    if (chooseDirectory && !bitmap)
        return SelectBlnDir(CurrentPolygons(), CurrentMap(), platform::CurrentPrompter(), "bln");
    TConfigDlg* d = ConfigDlg();
    if (!d) return false;
    const bool ok = d->Execute(bitmap ? d->BitMapPage : d->PolygonePage);
    Program().autosave = d->AutoSaveBox->isChecked();
    return ok;
}

}  // namespace nv
