#pragma once
// The map's zoom: the rubber band, the zoom and step items, the picture-map zoom
// around a point and the choice of another map.
#include <QObject>

class QMainWindow;

namespace nv {

struct PanelControls;

// The last click on the map and the armed zoom, which the window's mouse handling and
// tools share with the zoom.
struct MapClick {
    int ClickX = 0, ClickY = 0;
    bool ZoomArmed = false;
};

class MapArea : public QObject {
    Q_OBJECT
public:
    enum class Sender { KarteMN, KartePopMN, CursorPanel, NachbarMN, ZoomInBtn, ZoomInPopMN, ZoomOutBtn, StepInMN, StepOutMN };

    // What the zoom asks of the window.
    class Host {
    public:
        virtual ~Host() = default;
        virtual void RefreshMap() = 0;
        virtual void SaveINIBtnClick() = 0;
    };

    // The zoom works on the panels' map picture and scroll box and tells on the status bar.
    MapArea(QMainWindow& window, const PanelControls& panels, MapClick& click, Host& host)
        : window_(window), panels_(panels), click_(click), host_(host) {}

    void ReadKarteMNClick(Sender sender);
    void ZoomOutMNClick(Sender sender);
    void ZoomInMNClick(Sender sender);
    void StepInMNClick(Sender sender);
    void AutoZoomBtnClick();
    void MapMouseDown(int x, int y, Qt::MouseButton button);
    void MapMouseMove(int x, int y);
    void MapMouseUp(int x, int y);
    void StartRubberBand(int x, int y);
    // A rubber band is being drawn (for the zoom, or for a selection of the window's tools).
    bool Selecting() const { return selecting_; }
    void EndSelecting() { selecting_ = false; }
    // Esc or another tool: the armed zoom and a rectangle half drawn end without zooming.
    void EndZoom();

private:
    void ZoomPictureMap(int x, int y, int direction);
    QMainWindow& window_;
    const PanelControls& panels_;
    MapClick& click_;
    Host& host_;
    bool selecting_ = false;
};

}  // namespace nv
