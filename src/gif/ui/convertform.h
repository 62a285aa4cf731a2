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

// Registers the codec with the lower layers (decoding, encoding and, in an
// interactive run, the conversion window).
void RegisterGifCodec();
// Takes the codec out again at program end.
void UnregisterGifCodec();

}  // namespace nv::gif
