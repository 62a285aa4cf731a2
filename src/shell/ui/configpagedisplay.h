#pragma once
// The settings page of how maps and diagrams look: text labels, wind arrows,
// units, language, sound and icon sets.
#include <QWidget>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace nv {

class RadioGroup;
struct ProgramSettings;
struct ShellSettings;

class ConfigDisplayPage : public QWidget {
public:
    // languageLoaded runs after another language was chosen: the whole dialog takes its captions anew.
    explicit ConfigDisplayPage(std::function<void()> languageLoaded);

    void SetCaptions();
    void Show(const ProgramSettings& p, const ShellSettings& s);
    void Apply(ProgramSettings& p, ShellSettings& s);

    void FontClick();
    void colorPanelClick(QPushButton* panel);
    void IconBtnMouseUp(bool variable);
    void updateFarbundFontBox();
    // The icon file into the label; false when cancelled.
    bool ICNBtnClick();
    void IBMBtnClick();
    void SoundTestBtnClick();
    void LanguageGroupClick();

    QGroupBox* FarbundFontBox;
    QLabel* FontSampleLabel;
    QPushButton *FontBtn, *TextColorPanel, *TextBackPanel, *BorderColorPanel, *IconBtn;
    RadioGroup* TextStyleBox;
    QGroupBox* WindFiederBox;
    QSpinBox* WindFiederSpin;
    QGroupBox* ArrowBox;
    QPushButton *ArrowBorder, *ArrowFill;
    QSpinBox* ArrowSpinEdit;
    QGroupBox* BoenGroup;
    QCheckBox *GustNilBox, *GustSchwellBox;
    RadioGroup *CeilingCoverGroup, *HscaleGroup, *LanguageGroup, *GaforGroup;
    QGroupBox *SichtGroup, *TemperaturGroup, *WAVGroup, *IconBox, *TempPreviewGroup, *DiagramGroupBox;
    QCheckBox *NormVisBox, *TempSignBox, *WAVCheckBox;
    QPushButton *SoundTestBtn, *ICNBtn, *IBMBtn, *UpperWindColorPanel;
    QLabel *ICNLabel, *IBMLabel;
    QSpinBox *TempPreviewSpin, *DiagramSpin;

private:
    std::function<void()> languageLoaded_;
};

}  // namespace nv
