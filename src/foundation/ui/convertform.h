#pragma once
#include <QDialog>
#include <functional>
#include <string>

class QProgressBar;

namespace nv {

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

// Runs a conversion with this window (the GIF services' conversion window).
bool RunGifConversionWindow(const std::string& path,
                            const std::function<bool(const std::function<void(int)>&)>& convert);

}  // namespace nv
