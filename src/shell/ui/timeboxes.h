#pragma once
// The SYNOP and TEMP time boxes over the map (the terms of the current file) and the
// time-step menu and hints.
#include <QObject>

class QListWidget;

namespace nv {

class TMetViewForm;

class TimeBoxes : public QObject {
    Q_OBJECT
public:
    explicit TimeBoxes(TMetViewForm& window) : w_(window) {}

    void Build();
    bool UpdateSynopTimeBox(int index);
    // These work on the SYNOP box unless given the TEMP box.
    bool SetTimeBoxIndex(QListWidget* box = nullptr);
    void ShowTimeBox(QListWidget* box = nullptr);
    int TimeBox2count(const QListWidget* box = nullptr) const;
    double TimeBox2DateTime(QListWidget* box = nullptr);
    void TimeScrollMNClick(double step);
    void SetTimeScrollMenu();
    void SetTimeScrollHint();

private:
    TMetViewForm& w_;
};

}  // namespace nv
