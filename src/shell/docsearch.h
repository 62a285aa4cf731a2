#pragma once
// The documentation folder without windows: full-text search, keyword index,
// the welcome page from its template and the search history. Pages are read
// line by line after the conventions the shipped pages follow: a "<title>"
// line, one named anchor a line, the top-link picture closing a section and
// a font-size-4 heading on the line above its anchor.
#include <QString>
#include <QStringList>

#include <vector>

namespace nv {

// Home directory + "doc", with "e" appended for any language but German
// (1); native path ending in "/".
QString DocFolder(int languageNumber);
// True for the German folder ("doc"), false for "doce".
bool GermanDocFolder(const QString& folder);

// A page and anchor the viewer may open: a plain relative name inside the
// folder, no "..", no drive letter, no scheme, no absolute path.
bool SafeDocPage(const QString& page);

struct DocHit {
    QString target;  // file + "#" + anchor, "#top" removed
    QString text;    // page title + " : " + section title, HTML-escaped
};

// Lower-cased words of a search text.
QStringList DocSearchWords(const QString& text);
// Sections of the folder's pages that contain every word, each listed once.
std::vector<DocHit> SearchDocs(const QString& folder, const QString& text);
// The page "seek.htm" for the hits under the title; without a hit it says nothingFound.
QString SeekPage(const QString& caption, const QString& stylesheet, const std::vector<DocHit>& hits,
                 const QString& title, const QString& nothingFound);
// The page "keywords.htm" over the folder's pages.
QString KeywordPage(const QString& folder, const QString& caption, const QString& stylesheet);

// Welcome page from "welcome0.htm": the INSERT block becomes a link to page
// ("Hilfethema." or "help topic."). Empty when the template cannot be read.
QString WelcomePage(const QString& folder, const QString& page);

// Writes a generated page; false when it cannot be written.
bool WriteDocPage(const QString& path, const QString& html);

// Search history "search.txt": one search text a line; binary or overlong
// lines are dropped.
QStringList LoadSearchHistory(const QString& path);
bool SaveSearchHistory(const QString& path, const QStringList& history);
// Adds a text unless it is there already; false when nothing changed.
bool AddToSearchHistory(QStringList& history, const QString& text);

}  // namespace nv
