#pragma once
#include <QDialog>
#include <string>

class QProgressBar;

namespace nv::gif {

// Small progress window of the BMP-to-GIF conversion. Closing it does not
// stop the conversion; it only makes the result false.
class TConvertForm : public QDialog {
    Q_OBJECT
public:
    explicit TConvertForm(const std::string& name);
    bool Closed() const { return closed_; }
    void GifProgress(int stage, int percentDone);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QProgressBar* bar_;
    bool closed_ = false;
};

// Converts name + ".bmp" into name + ".gif". The progress window is shown only
// in an interactive run. False when the user closed the window meanwhile;
// reading or writing failures raise GIFException.
bool ConvertBmpToGif(const std::string& name, bool interactive);

}  // namespace nv::gif
