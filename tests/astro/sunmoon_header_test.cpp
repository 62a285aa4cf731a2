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

#include <algorithm>
#include <map>
#include <regex>
#include <set>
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

// The runs of text of a line that two or more blanks part, each with its columns:
// the titles of a header line; a date, a time, a zone name or a text of a day
// without rise or set in a day line.
std::vector<Word> FieldsOf(const std::string& line) {
    std::vector<Word> fields;
    for (const Word& w : WordsOf(line)) {
        if (!fields.empty() && w.start == fields.back().end + 2) {
            fields.back().end = w.end;
            fields.back().text += " " + w.text;
        } else {
            fields.push_back(w);
        }
    }
    return fields;
}

// The titles of a header line, each with the columns it covers (a group's
// dashes included) and its text without them.
std::vector<Word> TitlesOf(const std::string& line) {
    std::vector<Word> titles = FieldsOf(line);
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

// The lines of the table that the sun-and-moon window shows for a place and a run of days.
std::vector<std::string> WindowTable(double latitude, double longitude, QDate date, int days) {
    platform::ScriptedPrompter prompter;
    platform::SetCurrentPrompter(&prompter);
    TSunMoonForm f;
    f.name = "Test";
    f.latitude = latitude;
    f.longitude = longitude;
    f.setWindowModality(Qt::ApplicationModal);
    f.show();
    f.DateTimePicker->setDate(date);
    f.SpinEdit->setValue(days);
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
    return lines;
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
        const std::vector<std::string> lines = WindowTable(32.5965, -1.2414, QDate(1972, 2, 19), 5);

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

// Days of midnight sun, polar night and a Moon that neither rises nor sets, in
// both languages: each text of such a day fills only its own slot, apart from
// the next, so that every later value still stands under its titles.
TEST(SunMoonTableHeader, PolarDaysKeepEveryValueUnderItsTitles) {
    struct Place {
        const char* what;
        double latitude, longitude;
        QDate date;
    };
    const Place places[] = {{"Tromsø", 69.39, 18.57, QDate(2024, 6, 17)},
                            {"Longyearbyen", 78.22, 15.63, QDate(2024, 4, 12)},
                            {"Longyearbyen in the polar night", 78.22, 15.63, QDate(2024, 12, 10)}};
    const std::regex time("-----|[0-9]{1,2}:[0-9]{2}");
    std::set<std::string> textsSeen;
    for (int language : {1, 2}) {
        test::AstroHome home(language);
        const std::set<std::string> texts = {GetLangText(676), GetLangText(677), GetLangText(678), GetLangText(679)};
        const std::string moon = GetLangText(667), sun = GetLangText(668), twilight = GetLangText(670),
                          dayLength = GetLangText(669);
        for (const Place& place : places) {
            SCOPED_TRACE(std::string(place.what) + ", language " + std::to_string(language));
            const std::vector<std::string> lines = WindowTable(place.latitude, place.longitude, place.date, 10);
            std::size_t first = 0;
            const std::regex dayLine("^ *[0-9]+\\. *[0-9]+\\.[0-9]{4} ");
            while (first < lines.size() && !std::regex_search(lines[first], dayLine)) ++first;
            ASSERT_GE(first, 4u);
            ASSERT_LE(first + 10, lines.size());
            const std::string &groups = lines[first - 4], &kinds = lines[first - 3], &columns = lines[first - 2];
            for (std::size_t day = first; day < first + 10; ++day) {
                const std::string& line = lines[day];
                // What stands in each group, in order: t a time, x a text, z the zone.
                std::map<std::string, std::string> shapes;
                const std::vector<Word> fields = FieldsOf(line);
                ASSERT_GT(fields.size(), 1u) << line;
                for (std::size_t k = 1; k < fields.size(); ++k) {
                    const Word& f = fields[k];
                    const std::string group = TitleOver(groups, f), kind = TitleOver(kinds, f);
                    ASSERT_TRUE(group == moon || group == sun || group == twilight)
                        << "\"" << f.text << "\" under \"" << group << "\"\n" << groups << "\n" << line;
                    ASSERT_EQ(kind.find('|'), std::string::npos) << f.text << "\n" << kinds << "\n" << line;
                    const std::string key = group == twilight ? group + "/" + kind : group;
                    if (group == twilight) {
                        EXPECT_FALSE(kind.empty()) << f.text << "\n" << kinds << "\n" << line;
                    }
                    char shape = 'z';
                    if (std::regex_match(f.text, time)) {
                        shape = 't';
                        const std::string column = TitleOver(columns, f);
                        EXPECT_TRUE(!column.empty() && column.find('|') == std::string::npos)
                            << f.text << " under \"" << column << "\"\n" << columns << "\n" << line;
                        if (group == sun && shapes[key].size() == 3) {
                            EXPECT_EQ(column, dayLength) << line;
                        }
                        if (group == sun && shapes[key] == "x") {
                            EXPECT_EQ(column, dayLength) << line;
                            EXPECT_TRUE(f.text == "24:00" || f.text == "00:00") << line;
                        }
                    } else if (texts.count(f.text)) {
                        shape = 'x';
                        textsSeen.insert(group + ":" + f.text);
                    } else {
                        EXPECT_EQ(kind, GetLangText(7558)) << "\"" << f.text << "\" is no zone\n" << line;
                    }
                    shapes[key] += shape;
                }
                EXPECT_EQ(shapes.size(), 5u) << line;
                for (const auto& [key, shape] : shapes) {
                    const std::set<std::string> allowed =
                        key == sun ? std::set<std::string>{"ttzt", "xt"} : std::set<std::string>{"tt", "x"};
                    EXPECT_TRUE(allowed.count(shape)) << key << ": " << shape << "\n" << line;
                }
            }
        }
    }
    // Each kind of text of such days came up: the Moon's, the Sun's and the twilights'.
    for (const std::string& body : {std::string("Moon"), std::string("Sun"), std::string("Twilight")})
        EXPECT_TRUE(std::any_of(textsSeen.begin(), textsSeen.end(),
                                [&](const std::string& t) { return t.rfind(body + ":", 0) == 0; }))
            << body;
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
