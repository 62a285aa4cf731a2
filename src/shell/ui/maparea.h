#pragma once
// The map's zoom: the rubber band, the zoom and step items, the picture-map zoom
// around a point and the choice of another map.
#include <QObject>

namespace nv {

class TMetViewForm;

class MapArea : public QObject {
    Q_OBJECT
public:
    explicit MapArea(TMetViewForm& window) : w_(window) {}

    enum class Sender { KarteMN, KartePopMN, CursorPanel, NachbarMN, ZoomInBtn, ZoomInPopMN, ZoomOutBtn, StepInMN, StepOutMN };

    void ReadKarteMNClick(Sender sender);
    void ZoomOutMNClick(Sender sender);
    void ZoomInMNClick(Sender sender);
    void StepInMNClick(Sender sender);
    void AutoZoomBtnClick();
    void MapMouseDown(int x, int y, Qt::MouseButton button);
    void MapMouseMove(int x, int y);
    void MapMouseUp(int x, int y);
    void StartRubberBand(int x, int y);

private:
    void ZoomPictureMap(int x, int y, int direction);
    TMetViewForm& w_;
};

}  // namespace nv
