/*
 * Reads the HTML help pages of a documentation folder and builds generated pages and a search
 * history from them. ReadDocPage splits each page into sections at its named anchors. A section
 * collects lower-cased lines from its anchor until the next anchor or the top-link picture.
 * SearchDocs matches search words against those lines, and SeekPage renders the hits. KeywordPage
 * turns each section's link text into an alphabetical index. WelcomePage fills a template with one
 * link, and the search history is a de-duplicated list of lines written atomically.
 */
#include "shell/docsearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include "foundation/dfiles.h"
#include "foundation/dstring.h"
#include "platform/filecache.h"

namespace nv {

namespace {

// Pages larger than this are not documentation pages.
constexpr qint64 kMaxPageBytes = 4 * 1024 * 1024;
// Lines in the history file longer than this many characters are dropped when it is loaded.
constexpr int kMaxHistoryLine = 200;

struct DocSection {
    QString anchor;
    QString title;       // link text, tags removed
    QString linkText;    // link text as written
    // Set when the line just above the anchor has font size 4 or +4. KeywordPage then uses this
    // section's text as a prefix for the sections that follow.
    bool heading = false;
    // Includes the anchor line itself, so words in the link text are searchable.
    QStringList lines;   // lower-cased
};

struct DocPage {
    QString file;
    QString title;
    std::vector<DocSection> sections;
};

QString StripTags(QString s) {
    static const QRegularExpression tag("<[^>]*>");
    // Each tag is removed up to its first '>', so "<b>Wind</b>" becomes "Wind".
    return s.remove(tag).trimmed();
}

QString Unescape(QString s) {
    s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&nbsp;", " ");
    // "&amp;" is replaced last so that "&amp;lt;" ends as the text "&lt;" and not as "<".
    return s.replace("&amp;", "&");
}

// Tags are removed and entities turned back into characters before escaping again, so the page
// shows the text literally and never double-escaped.
QString PlainEscaped(const QString& html) { return Unescape(StripTags(html)).toHtmlEscaped(); }

bool ReadDocPage(const QString& path, DocPage& page) {
    QFile f(path);
    // Size is checked before opening. On any false return the page object is left as it was, and
    // callers skip it.
    if (f.size() > kMaxPageBytes || !f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    // A NUL byte marks a binary file, which is never treated as a page.
    if (bytes.contains('\0')) return false;
    page.file = QFileInfo(path).fileName();
    page.title.clear();
    page.sections.clear();
    static const QRegularExpression anchorRe(R"(<a\s+name\s*=\s*["']([^"']*)["'][^>]*>)",
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression headingRe(R"(size\s*=\s*["']?\+?4\b)", QRegularExpression::CaseInsensitiveOption);
    const QStringList lines = QString::fromUtf8(bytes).split('\n');
    bool open = false;
    QString previous;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        const QString lower = line.toLower();
        // If several lines contain "<title>", the last one wins.
        if (lower.contains("<title>")) page.title = StripTags(line);
        const QRegularExpressionMatch m = anchorRe.match(line);
        if (m.hasMatch()) {
            DocSection s;
            s.anchor = m.captured(1);
            // Link text is what follows the anchor tag on the same line, up to "</a>". For
            // example, <a name="w"><b>Wind</b></a> gives linkText "<b>Wind</b>" and title "Wind".
            QString rest = line.mid(m.capturedEnd());
            const int close = rest.indexOf("</a>", 0, Qt::CaseInsensitive);
            if (close >= 0) rest.truncate(close);
            s.linkText = rest.trimmed();
            s.title = StripTags(rest);
            s.heading = headingRe.match(previous).hasMatch();
            s.lines << lower;
            page.sections.push_back(std::move(s));
            open = true;
        } else if (lower.contains("images/top.gif")) {
            open = false;
        } else if (open) {
            // open is only true once a section has been pushed, so back() always exists here.
            page.sections.back().lines << lower;
        }
        previous = line;
    }
    return true;
}

// The folder's pages the search and the index read.
QStringList DocPageFiles(const QString& folder) {
    // Names are compared in lower case. The search page, the index page and the welcome pages are
    // left out, so they are neither searched nor indexed. Entries come sorted by name, which fixes
    // the order of hits and of equal index keys.
    static const QSet<QString> skipped = {"seek.htm", "vorlage.htm", "welcome0.htm", "welcome.htm", "keywords.htm"};
    QStringList files;
    const QStringList names = QDir(folder).entryList(QStringList() << "*.htm", QDir::Files, QDir::Name);
    for (const QString& n : names)
        if (!skipped.contains(n.toLower())) files << QDir(folder).filePath(n);
    return files;
}

QString PageHead(const QString& scriptTarget, const QString& title, const QString& caption, const QString& stylesheet) {
    QString h;
    h += "<HTML><HEAD></style>\n";
    // Opened outside a frame, the page reloads itself inside index.htm with itself as the target.
    h += "<script type=\"text/javascript\">if (top == self) top.location.href = \"" + scriptTarget + "\";</script>\n";
    h += "<TITLE>" + title + "</TITLE></HEAD>\n";
    h += "<BODY TEXT=\"#000000\" LINK=\"#000080\" VLINK=\"#008000\" ALINK=\"#FF0000\">\n";
    h += "<LINK REL=\"stylesheet\" HREF=\"" + stylesheet.toHtmlEscaped() + "\" TYPE=\"text/css\">\n";
    h += "<CENTER><FONT SIZE=\"5\">" + caption.toHtmlEscaped() + "</FONT><BR>\n";
    h += "<FONT SIZE=\"3\">" + title + "</FONT><BR>\n";
    h += "<IMG SRC=\"images/stroke.gif\" WIDTH=\"547\" HEIGHT=\"15\"></CENTER>\n";
    return h;
}

const QString kPageFoot = "</BODY></HTML>\n";

// Bold tags go first, then all others. A leading four-character article is dropped, so "Die
// Windfahne" sorts under W.
QString SortKey(QString text) {
    text.remove("<b>", Qt::CaseInsensitive).remove("</b>", Qt::CaseInsensitive);
    text = StripTags(text);
    for (const char* article : {"Der ", "Die ", "Das ", "The "})
        if (text.startsWith(QLatin1String(article))) {
            text = text.mid(4);
            break;
        }
    return text.trimmed();
}

}  // namespace

QString DocFolder(int languageNumber) {
    const std::string dir = HomeDir + (languageNumber == 1 ? "doc" : "doce");
    QString path = QString::fromStdString(NativePath(dir));
    if (!path.endsWith('/')) path += '/';
    return path;
}

bool GermanDocFolder(const QString& folder) {
    QString f = folder;
    while (f.endsWith('/') || f.endsWith('\\')) f.chop(1);
    // Only the ending of the last path element is checked, so any folder whose name does not end
    // in "doce" counts as German.
    return !f.endsWith("doce", Qt::CaseInsensitive);
}

bool SafeDocPage(const QString& page) {
    // A colon rules out drive letters and schemes. ".." is only checked in the part before '#':
    // "a/../b.htm" is refused, "b.htm#.." is allowed.
    if (page.isEmpty() || page.startsWith('/') || page.startsWith('\\') || page.contains(':')) return false;
    const QString file = page.section('#', 0, 0);
    for (const QString& part : file.split(QRegularExpression(R"([/\\])")))
        if (part == "..") return false;
    return true;
}

QStringList DocSearchWords(const QString& text) {
    // "  Wind  Speed " gives ["wind", "speed"].
    return text.toLower().split(QRegularExpression(R"(\s+)"), Qt::SkipEmptyParts);
}

std::vector<DocHit> SearchDocs(const QString& folder, const QString& text) {
    std::vector<DocHit> hits;
    const QStringList words = DocSearchWords(text);
    // A blank search text reads no file and yields no hits.
    if (words.isEmpty()) return hits;
    QSet<QString> listed;
    DocPage page;
    for (const QString& path : DocPageFiles(folder)) {
        if (!ReadDocPage(path, page)) continue;
        for (const DocSection& s : page.sections) {
            // Words may match different lines of a section. Matching is by substring, so "wind"
            // also finds "windfahne".
            const bool all = std::all_of(words.begin(), words.end(), [&s](const QString& w) {
                return std::any_of(s.lines.begin(), s.lines.end(), [&w](const QString& l) { return l.contains(w); });
            });
            if (!all) continue;
            QString target = page.file + "#" + s.anchor;
            // With "#top" removed the hit opens the page at its start. A target already listed
            // (for example a repeated anchor name) is skipped.
            if (target.endsWith("#top")) target.chop(4);
            if (listed.contains(target)) continue;
            listed.insert(target);
            hits.push_back({target, PlainEscaped(page.title) + " : " + PlainEscaped(s.title)});
        }
    }
    return hits;
}

QString SeekPage(const QString& caption, const QString& stylesheet, const std::vector<DocHit>& hits,
                 const QString& title, const QString& nothingFound) {
    QString h = PageHead("index.htm?seek.htm", title.toHtmlEscaped(), caption, stylesheet);
    for (const DocHit& hit : hits)
        h += "<B><a href=\"" + hit.target.toHtmlEscaped() + "\">" + hit.text + "</a></B><br>\n";
    if (hits.empty()) h += "<P>" + nothingFound.toHtmlEscaped() + "</P>\n";
    return h + kPageFoot;
}

QString KeywordPage(const QString& folder, const QString& caption, const QString& stylesheet) {
    struct Entry {
        QString key;
        QString line;
    };
    std::vector<Entry> entries;
    DocPage page;
    for (const QString& path : DocPageFiles(folder)) {
        if (!ReadDocPage(path, page)) continue;
        QString heading;
        for (const DocSection& s : page.sections) {
            QString text = s.linkText;
            if (s.heading)
                heading = s.linkText;
            else if (!heading.isEmpty())
                text = heading + " \\ " + s.linkText;
            const QString key = SortKey(text);
            // Sections whose text strips to nothing are left out. This also keeps e.key.at(0)
            // below valid.
            if (key.isEmpty()) continue;
            entries.push_back({key, "<a href=\"" + (page.file + "#" + s.anchor).toHtmlEscaped() + "\">" + text + "</a> (" +
                                        PlainEscaped(page.title) + ")"});
        }
    }
    // The stable sort keeps file and section order among keys that compare equal, ignoring case.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return QString::compare(a.key, b.key, Qt::CaseInsensitive) < 0;
    });
    QString h = PageHead("index.htm?keywords.htm", "INDEX", caption, stylesheet);
    QChar letter;
    for (const Entry& e : entries) {
        const QChar initial = e.key.at(0).toUpper();
        // A letter line is written each time the upper-cased initial changes.
        if (initial != letter) {
            letter = initial;
            h += "<p><b>" + QString(letter).toHtmlEscaped() + "</b></p>\n";
        }
        h += e.line + "<br>\n";
    }
    return h + kPageFoot;
}

QString WelcomePage(const QString& folder, const QString& page) {
    QFile f(QDir(folder).filePath("welcome0.htm"));
    if (f.size() > kMaxPageBytes || !f.open(QIODevice::ReadOnly)) return {};
    // The welcome page never links to itself: asked for, it leads to the contents.
    const QString file = page.section('#', 0, 0).toLower();
    const bool welcome = file == "welcome.htm" || file == "welcome0.htm";
    // An unsafe page, or a request for a welcome page, leads to index.htm instead.
    const QString target = SafeDocPage(page) && !welcome ? page : QString("index.htm");
    const QString link = "<p><font size=\"4\"><b><a href=\"" + target.toHtmlEscaped() + "\">" +
                         (GermanDocFolder(folder) ? "Hilfethema." : "help topic.") + "</a></b></font></p>";
    QString out;
    bool inBlock = false;
    // Everything from the line with "<!--INSERT" through the line with "INSERT//-->" is replaced
    // by the single link. Both markers may be on one line.
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (!inBlock && line.contains("<!--INSERT")) {
            inBlock = true;
            out += link + "\n";
        }
        if (!inBlock) out += line + "\n";
        if (inBlock && line.contains("INSERT//-->")) inBlock = false;
    }
    // A template ending in a newline splits into a last empty element, which adds one extra "\n".
    // That newline is removed here.
    if (out.endsWith("\n\n")) out.chop(1);
    return out;
}

bool WriteDocPage(const QString& path, const QString& html) {
    return platform::SaveFileAtomically(QFile::encodeName(path).toStdString(), html.toUtf8().toStdString());
}

QStringList LoadSearchHistory(const QString& path) {
    QStringList history;
    QFile f(path);
    if (f.size() > kMaxPageBytes || !f.open(QIODevice::ReadOnly)) return history;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.size() > kMaxHistoryLine) continue;
        // A line holding any non-printable character, such as a tab, is dropped. Repeats are
        // dropped by AddToSearchHistory, which keeps the first.
        const bool sane = std::all_of(line.begin(), line.end(), [](QChar c) { return c.isPrint(); });
        if (sane) AddToSearchHistory(history, line);
    }
    return history;
}

bool SaveSearchHistory(const QString& path, const QStringList& history) {
    std::string text;
    for (const QString& s : history) text += (s + "\n").toUtf8().toStdString();
    return platform::SaveFileAtomically(QFile::encodeName(path).toStdString(), text);
}

bool AddToSearchHistory(QStringList& history, const QString& text) {
    const QString t = text.trimmed();
    // The comparison is exact and case-sensitive. New texts are appended at the end.
    if (t.isEmpty() || history.contains(t)) return false;
    history << t;
    return true;
}

}  // namespace nv
