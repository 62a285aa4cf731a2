#pragma once
// The two map pages of the settings dialog: the polygon map (boundary file,
// layers, colours, picture size) and the list of picture maps.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace nv {

struct TPolygones;

class ConfigPolygonPage : public QWidget {
public:
    ConfigPolygonPage();

    void SetCaptions();
    void Show(const TPolygones& poly);
    // The palette is taken on OK whatever page is shown.
    void ApplyColours(TPolygones& poly);
    // The page's settings; with "use map limits" the borders of the picture map in
    // row bitmapRow of the map list (-1: none).
    void Apply(TPolygones& poly, int bitmapRow);

    void BLNBtnClick();
    // Writes the part of the polygon file that lies in the map to a new polygon file.
    void ZoomSaveBtnClick();
    // The picture size of the size list's item into XSpin and YSpin.
    void GetXYSize(int item);
    // The screen's own size into XSpin and YSpin.
    void vgasizeMouseDown();

    QPushButton *BLNBtn, *ZoomSaveBtn;
    QLabel* BLNLabel;
    QCheckBox *UseMapLimitsBox, *AutoZoomBox, *RiversBox, *BordersBox, *Borders2Box, *Borders3Box, *ThickLinesBox,
        *TickmarksBox;
    QComboBox* BitmapSizeBox;
    // Colours of the polygon map for the two colour modes (past terms, current and
    // future ones): ground, coast, rivers, three kinds of borders, tick marks.
    QPushButton* PalettePanels[2][7];
    QSpinBox *XSpin, *YSpin;
    QLabel* vgasize;  // the screen size
};

class ConfigBitmapPage : public QWidget {
public:
    ConfigBitmapPage();

    void SetCaptions();
    void Show();
    // The selected row's map becomes the current map.
    void Apply();
    // The selected row (-1: none).
    int SelectedRow() const;

    void UpdateBMPListBox();
    // Chooses the folder of the bitmap maps and lists its maps.
    void BMPpathPanelClick();
    void UnSelectMapsBtnClick();

    QListWidget* BMPListBox;
    QLabel* BMPPathPanel;
    QPushButton* UnSelectMapsBtn;
};

}  // namespace nv
