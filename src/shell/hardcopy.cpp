/*
 * Prepares printed or saved copies of the map. It chooses the destination from a switch text,
 * derives the title, the stamp line and a file name, and paints the stamp, the count text, the
 * product name, a logo and a frame onto the map image. StampHardcopy draws everything through one
 * QPainter on the caller's image, converting the cp1252 strings before drawing. The stamp is
 * word-wrapped upward from the bottom, and the count is placed on the lowest row it does not
 * overlap.
 */
#include "shell/hardcopy.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cctype>

#include "foundation/dstring.h"
#include "foundation/dtime.h"
#include "foundation/dtimezone.h"
#include "platform/cp1252.h"
#include "foundation/datamode.h"

namespace nv {

namespace {
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so text brought in by the replacement is not
    // scanned again. Runs such as "___" therefore need repeated calls.
    for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos;) {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
}
}  // namespace

int HardcopyDestinationFor(const std::string& pSwitch, int settingsDestination) {
    // Matching ignores case. A switch starting with P means the printer; otherwise "BMP" or "GIF"
    // anywhere chooses the file kind. For example, "gif" gives kHardcopyGif and "X" gives
    // kHardcopyNone.
    if (pSwitch.empty()) return settingsDestination;
    const std::string p = Upper(pSwitch);
    if (p[0] == 'P') return kHardcopyPrinter;
    if (p.find("BMP") != std::string::npos) return kHardcopyBmp;
    if (p.find("GIF") != std::string::npos) return kHardcopyGif;
    return kHardcopyNone;
}

std::string HardcopyTitle(const std::string& legendSwitch, const std::string& caption) {
    if (!legendSwitch.empty()) return legendSwitch;
    std::string c = caption;
    // The caption is cut at its first run of five blanks, and the title is what follows the first
    // colon. "Map: Europe     12" gives "Europe"; a caption without a colon gives "".
    const size_t gap = c.find("     ");
    if (gap != std::string::npos) c = c.substr(0, gap);
    while (!c.empty() && c.back() == ' ') c.pop_back();
    const size_t colon = c.find(':');
    if (colon == std::string::npos) return {};
    return Trim(c.substr(colon + 1));
}

std::string HardcopyStampLine(TDateTime term, DataMode dataMode, bool local, bool withTitle,
                              const std::string& title) {
    std::string line;
    // Only surface and upper-air modes get a date. With local set, the term is converted with the
    // global time zone and labelled by LTLabel instead of "UTC".
    if (IsSurface(dataMode) || IsUpperAir(dataMode)) {
        TDateTime t = term;
        std::string zone = "UTC";
        if (local) {
            const TTimeZone& tz = GlobalTimeZone();
            t = UTCToLocal(tz, term);
            zone = LTLabel("", "");
        }
        line = Upper(DayName(1, 3, t)) + " " + DateTimeToDDMMYYYYhhnn(t) + " " + zone + "  ";
    }
    if (withTitle) line += title;
    return line;
}

std::string HardcopyFileName(TDateTime term, DataMode dataMode, const std::string& climateMonth,
                             const std::string& dSwitch, const std::string& hSwitch,
                             const std::string& title) {
    // Outside climate mode, the first 10 characters of YYYYMMDDhhnn keep the date down to the
    // hour.
    std::string date =
        dataMode == DataMode::Climate ? climateMonth : DateTimeToYYYYMMDDhhnn(term).substr(0, 10);
    std::string name;
    // A non-empty dSwitch replaces both the hSwitch part and the title.
    if (!dSwitch.empty())
        name = date + "_" + dSwitch;
    else
        name = date + "_" + Upper(hSwitch) + "_" + title;
    // One plain file name in the output folder: no separators, no "..", no control characters.
    name.erase(std::remove(name.begin(), name.end(), ','), name.end());
    name.erase(std::remove(name.begin(), name.end(), '\xB0'), name.end());
    for (char& c : name)
        if (c == ' ' || c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) c = '_';
    ReplaceAll(name, "_,_", "_");
    while (name.find("__") != std::string::npos) ReplaceAll(name, "__", "_");
    while (name.find("..") != std::string::npos) ReplaceAll(name, "..", ".");
    while (!name.empty() && (name.back() == '_' || name.back() == '.')) name.pop_back();
    while (!name.empty() && name.front() == '.') name.erase(0, 1);
    // When nothing survives the cleaning, the name falls back to "map".
    if (name.empty()) name = "map";
    return name;
}

void PrintLogo(QPainter& p, int x, int pageHeight, int pageWidth, int y) {
    // The logo side is one fifteenth of the page's shorter side, never less than 4 pixels.
    const int side = std::max(4, std::min(pageHeight, pageWidth) / 15);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(x, y, side, side), Qt::white);
    // A cloud over a horizon: the program's mark.
    QPainterPath cloud;
    const double r = side / 6.0;
    cloud.addEllipse(QPointF(x + side * 0.32, y + side * 0.55), r * 1.1, r * 1.1);
    cloud.addEllipse(QPointF(x + side * 0.50, y + side * 0.42), r * 1.5, r * 1.5);
    cloud.addEllipse(QPointF(x + side * 0.70, y + side * 0.55), r * 1.1, r * 1.1);
    cloud.addRect(QRectF(x + side * 0.32, y + side * 0.55, side * 0.38, r * 1.1));
    p.setPen(QPen(QColor(20, 40, 90), std::max(1, side / 30)));
    p.setBrush(QColor(120, 170, 230));
    p.drawPath(cloud.simplified());
    p.drawLine(x + side / 8, y + side * 7 / 8, x + side * 7 / 8, y + side * 7 / 8);
    p.restore();
}

void StampHardcopy(QImage& map, const std::string& stampLine, const std::string& countText,
                   const std::string& productName, QRgb mapBackground) {
    QPainter p(&map);
    PrintLogo(p, 10, map.height(), map.width(), 10);
    QFont big("Arial");
    // 20 points at 96 dpi, which is 26 pixels. The small font below is 13.
    big.setPixelSize(20 * 96 / 72);
    p.setFont(big);
    const QFontMetrics fm(big);
    const int th = fm.height();
    auto textOnWhite = [&](int x, int y, const QString& t) {
        p.fillRect(QRect(x, y, fm.horizontalAdvance(t), th), Qt::white);
        p.setPen(Qt::black);
        p.drawText(x, y + fm.ascent(), t);
    };
    // A stamp wider than the map is broken at its blanks into lines stacked upwards,
    // so that neither the date nor the end of the title is cut off at the right edge.
    const int room = std::max(1, map.width() - 10);
    QStringList lines;
    // Splitting at single blanks turns a run of blanks into empty words. An empty word is always
    // added to the current line, so blanks never start a new line.
    for (const QString& word : platform::FromCp1252(stampLine).split(' ')) {
        const QString joined = lines.isEmpty() ? word : lines.back() + ' ' + word;
        if (!lines.isEmpty() && fm.horizontalAdvance(joined) <= room)
            lines.back() = joined;
        else if (lines.isEmpty() || !word.isEmpty())
            lines.push_back(word);
        else
            lines.back() = joined;  // the blanks between the date and the title stay where they fit
    }
    // a word longer than the map on its own: broken where the map ends
    for (int i = 0; i < lines.size(); ++i)
        while (fm.horizontalAdvance(lines[i]) > room && lines[i].size() > 1) {
            // Cuts the line at the longest prefix that fits, keeping at least one character. The
            // rest becomes the next line and is checked again when the loop reaches it.
            int n = lines[i].size() - 1;
            while (n > 1 && fm.horizontalAdvance(lines[i].left(n)) > room) --n;
            lines.insert(i + 1, lines[i].mid(n));
            lines[i] = lines[i].left(n);
        }
    // An empty stamp splits into one empty word, so the line list is cleared to draw nothing.
    if (stampLine.empty()) lines.clear();
    const int bottom = map.height() - th;
    // The last line sits on the bottom row, at map height minus one text height, and earlier lines
    // stack upward.
    for (int i = 0; i < lines.size(); ++i) textOnWhite(5, bottom - th * (static_cast<int>(lines.size()) - 1 - i), lines[i]);
    if (!countText.empty()) {
        const QString c = platform::FromCp1252(countText);
        const int x = map.width() - 5 - fm.horizontalAdvance(c);
        // The stamp keeps its end: the count goes to the lowest row where no stamp line reaches it.
        int row = 0;
        while (row < lines.size() && 5 + fm.horizontalAdvance(lines[lines.size() - 1 - row]) + 10 > x) ++row;
        textOnWhite(x, bottom - th * row, c);
    }
    QFont small("Arial");
    small.setPixelSize(10 * 96 / 72);
    p.setFont(small);
    const QFontMetrics sm(small);
    const QString product = platform::FromCp1252(productName);
    p.fillRect(QRect(10, 5, sm.horizontalAdvance(product), sm.height()), QColor(mapBackground));
    p.setPen(QColor(128, 128, 128));
    p.drawText(10, 5 + sm.ascent(), product);
    p.setBrush(Qt::NoBrush);
    // Five one-pixel rectangles, white at odd insets and black at even ones, frame the image.
    for (int inset = 1; inset <= 5; ++inset) {
        p.setPen(QPen(inset % 2 ? Qt::white : Qt::black, 1));
        p.drawRect(inset, inset, map.width() - 2 * inset - 1, map.height() - 2 * inset - 1);
    }
}

}  // namespace nv
