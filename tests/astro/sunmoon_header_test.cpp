// The multi-day sun-and-moon table as the window shows it: every value of a
// day line stands under the titles of its own column, in German and English.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QPushButton>
#include <QFile>
#include <QSpinBox>
#include <QTimer>

#include <map>
#include <string>
#include <vector>

#include "astro/ui/dsunmoon.h"
#include "astro_home.h"
#include "foundation/ui/displaywindow.h"
#include "platform/cp1252.h"
#include "platform/prompter.h"

using namespace nv;

namespace {

struct Word {
    std::size_t start = 0, end = 0;  // columns of the first and the last character
    std::string text;
};

// The blank-separated words of a line with their columns.
std::vector<Word> WordsOf(const std::string& line) {
    std::vector<Word> words;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        Word w;
        w.start = i;
        while (i < line.size() && line[i] != ' ') w.text += line[i++];
        w.end = i - 1;
        words.push_back(w);
    }
    return words;
}

// The titles of a header line: runs of text that two blanks part, each with
// the columns it covers (a group's dashes included) and its text without them.
std::vector<Word> TitlesOf(const std::string& line) {
    std::vector<Word> titles;
    for (const Word& w : WordsOf(line)) {
        if (!titles.empty() && w.start == titles.back().end + 2) {
            titles.back().end = w.end;
            titles.back().text += " " + w.text;
        } else {
            titles.push_back(w);
        }
    }
    for (Word& t : titles) {
        std::string& x = t.text;
        while (!x.empty() && (x.front() == '-' || x.front() == ' ')) x.erase(x.begin());
        while (!x.empty() && (x.back() == '-' || x.back() == ' ')) x.pop_back();
    }
    return titles;
}

// The title that stands over a value in a header line; empty when none does.
std::string TitleOver(const std::string& header, const Word& value) {
    std::string title;
    for (const Word& t : TitlesOf(header))
        if (t.start <= value.end && value.start <= t.end) title += (title.empty() ? "" : "|") + t.text;
    return title;
}

// "h:mm" of hours, as the table writes a time.
std::string HourMinute(double hours) {
    const int minutes = static_cast<int>(hours * 60 + 0.5);
    const std::string mm = std::to_string(minutes % 60);
    return std::to_string(minutes / 60) + ":" + (mm.size() < 2 ? "0" : "") + mm;
}

int Minutes(const std::string& hhmm) {
    const std::size_t colon = hhmm.find(':');
    if (colon == std::string::npos) return -10000;
    return std::stoi(hhmm.substr(0, colon)) * 60 + std::stoi(hhmm.substr(colon + 1));
}

}  // namespace

// 19 February 1972 at 32.5965 N 1.2414 W (UTC, no daylight saving): the Moon rises
// 9:09 and sets 23:11, the Sun 6:45 and 17:53, civil twilight begins 6:20 and ends
// 18:18 (PyEphem, tests/data/astro/events.txt).
TEST(SunMoonTableHeader, EveryValueStandsUnderTheTitlesOfItsColumn) {
    const std::map<std::string, double> reference = {
        {"moon rise", 9.15599}, {"moon set", 23.18172}, {"sun rise", 6.75005},
        {"sun set", 17.88902},  {"civil begin", 6.33295}, {"civil end", 18.30634}};
    struct Language {
        int number;
        // titles of the groups, of the twilights and of the single columns
        const char *date, *moon, *sun, *twilight, *astronomical, *nautical, *civil;
        const char *rise, *set, *zone, *dayLength, *begin, *end;
    };
    const Language languages[] = {
        {1, "Datum", "Mond", "Sonne", "Dämmerung", "astronomisch", "nautisch", "bürgerlich", "auf", "unter", "Zone",
         "Tageslänge", "von", "bis"},
        {2, "Date", "Moon", "Sun", "Twilight", "astronomical", "nautical", "civil", "Rise", "Set", "Zone", "Day length",
         "Begin", "End"}};
    for (const Language& language : languages) {
        SCOPED_TRACE(language.number);
        test::AstroHome home(language.number);
        platform::ScriptedPrompter prompter;
        platform::SetCurrentPrompter(&prompter);
        TSunMoonForm f;
        f.name = "Test";
        f.latitude = 32.5965;
        f.longitude = -1.2414;
        f.setWindowModality(Qt::ApplicationModal);
        f.show();
        f.DateTimePicker->setDate(QDate(1972, 2, 19));
        f.SpinEdit->setValue(5);
        std::vector<std::string> lines;
        QTimer::singleShot(0, [&lines] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TDisplayWindow*>(w); d && d->isVisible()) {
                    lines = d->Model().MemoLines();
                    d->close();
                    return;
                }
        });
        f.StartBtnClick();
        f.hide();
        platform::SetCurrentPrompter(nullptr);

        // The day line of the 19th and the three title lines above it.
        std::size_t day = 0;
        while (day < lines.size() && lines[day].rfind(" 19. 2.1972 ", 0) != 0) ++day;
        ASSERT_LT(day, lines.size());
        ASSERT_GE(day, 4u);
        const std::string& groups = lines[day - 4];
        const std::string& twilights = lines[day - 3];
        const std::string& columns = lines[day - 2];
        // The latin-1 bytes of the table against the UTF-8 of this file.
        auto cp = [](const char* utf8) { return platform::ToCp1252(QString::fromUtf8(utf8)); };

        // The date (" 19. 2.1972") is one value, the times follow.
        std::vector<Word> values = {{1, 10, lines[day].substr(1, 10)}};
        for (Word w : WordsOf(lines[day].substr(12))) {
            w.start += 12;
            w.end += 12;
            values.push_back(w);
        }
        ASSERT_EQ(values.size(), 13u) << lines[day];
        // date, Moon rise and set, Sun rise, set, zone, day length, three twilights' begin and end
        const struct {
            const char *group, *middle, *column, *what;  // the titles of the three header lines
        } expected[] = {
            {language.date, "", "", "date"},
            {language.moon, "", language.rise, "moon rise"},
            {language.moon, "", language.set, "moon set"},
            {language.sun, "", language.rise, "sun rise"},
            {language.sun, "", language.set, "sun set"},
            {language.sun, language.zone, "", "zone"},
            {language.sun, "", language.dayLength, "day length"},
            {language.twilight, language.astronomical, language.begin, "astronomical begin"},
            {language.twilight, language.astronomical, language.end, "astronomical end"},
            {language.twilight, language.nautical, language.begin, "nautical begin"},
            {language.twilight, language.nautical, language.end, "nautical end"},
            {language.twilight, language.civil, language.begin, "civil begin"},
            {language.twilight, language.civil, language.end, "civil end"},
        };
        for (std::size_t k = 0; k < values.size(); ++k) {
            const auto& e = expected[k];
            EXPECT_EQ(TitleOver(groups, values[k]), cp(e.group)) << e.what << "\n" << groups << "\n" << lines[day];
            EXPECT_EQ(TitleOver(twilights, values[k]), cp(e.middle)) << e.what << "\n" << twilights;
            EXPECT_EQ(TitleOver(columns, values[k]), cp(e.column)) << e.what << "\n" << columns;
            if (const auto r = reference.find(e.what); r != reference.end()) {
                EXPECT_NEAR(Minutes(values[k].text), Minutes(HourMinute(r->second)), 1) << e.what;
            }
        }
        EXPECT_NEAR(Minutes(values[6].text), Minutes(values[4].text) - Minutes(values[3].text), 1);
        // The twilights nest: astronomical outside nautical outside civil.
        EXPECT_LT(Minutes(values[7].text), Minutes(values[9].text));
        EXPECT_LT(Minutes(values[9].text), Minutes(values[11].text));
        EXPECT_GT(Minutes(values[8].text), Minutes(values[10].text));
        EXPECT_GT(Minutes(values[10].text), Minutes(values[12].text));
    }
}

// The sun-and-moon program on its own starts in the language of the main
// program's settings; its own settings file may choose another.
TEST(SunMoonStandAlone, StartsInTheLanguageOfTheMainSettings) {
    test::AstroHome home(1, "sunmoon");
    ASSERT_EQ(ProgramName, "SUNMOON");
    ASSERT_TRUE(test::WriteFileBytes(home.path + "/nubivane.ini", "[NUBIVANE]\r\n\r\n[GENERAL]\r\nlanguage=English\r\n"));
    const struct {
        const char* own;  // sunmoon.ini, empty for none
        const char* today;
    } cases[] = {{"", "Today"}, {"[general]\nlanguage=Deutsch\n\n[EOI]\n", "Heute"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own);
        QFile::remove(QString::fromStdString(home.path + "/sunmoon.ini"));
        if (*c.own) {
            ASSERT_TRUE(test::WriteFileBytes(home.path + "/sunmoon.ini", c.own));
        }
        LoadLanguage(Language(), "NUBIVANE", 1);
        TSunMoonForm f;
        f.FormShow();
        EXPECT_EQ(f.HeuteBtn->text(), QString::fromUtf8(c.today));
    }
    ProgramName = "NUBIVANE";
}
