// The parameter table behind the meteogram: every row label shows its whole
// text in German and English with the columns still in line, and an altimeter
// setting keeps its tenths before its "Q".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/dcbcontents.h"
#include "foundation/display.h"
#include "foundation/dlingua.h"
#include "program_language.h"
#include "series_archive_fixture.h"
#include "surface/synopsta.h"

namespace nv {
namespace {

class ParameterTableRows : public test::SeriesArchiveTest {
protected:
    ParameterTableRows() : SeriesArchiveTest(2) {}
    void Report(TDateTime t, double qnh) {
        TObs o = test::FixtureObs(10001, 50, 10);
        o.kindDigit = 4;
        o.dateTime = t;
        o.temperatures[0] = 55;
        o.temperatures[1] = 21;
        o.pressures[2] = qnh;  // an altimeter setting only
        TOBSbuffer w;
        ASSERT_TRUE(DcbOpenWrite(w, root_ + DateTimeToYYYYMMDDhhnn(t).substr(0, 10) + ".dcb", true));
        ASSERT_TRUE(DcbEncodeObs(w, o));
        DcbClose(w);
    }
};

TEST_F(ParameterTableRows, LabelsAreWholeColumnsInLineAndTheQnhKeepsItsTenths) {
    const TDateTime end = EncodeDate(2026, 2, 1) + 12 / 24.0;
    Report(end - 1 / 24.0, 1020.7);
    Report(end, 1020.3);
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        const test::ProgramLanguage texts(language);
        ASSERT_TRUE(texts.loaded());
        TDateTime e = end, s = end - 1;
        ASSERT_TRUE(BuildStationSeries(list_, fixture_.Term(), "+10001", e, s, 1));
        TDisplayForm w;
        ObsParameterTable(list_, w, "T", 1, end, 1);
        const std::vector<std::string>& lines = w.MemoLines();
        ASSERT_GT(lines.size(), 20u);
        // Below the title line the rows of the block, the closing lines included.
        const std::vector<std::string> rows(lines.begin() + 1, lines.end() - (lines.back().rfind("Q: ", 0) == 0 ? 1 : 0));
        for (int number : {913, 914, 915, 916, 917, 918, 919, 921, 922, 923, 924, 925, 926, 927, 928, 929, 935, 936,
                           937, 938, 939, 940, 941, 943, 945, 946}) {
            const std::string label = GetLangText(number);
            bool found = false;
            for (const std::string& r : rows) found = found || r.rfind(label + " ", 0) == 0;
            EXPECT_TRUE(found) << number << " '" << label << "' is cut";
        }
        // The first value column starts at the same place in every row (the date row's
        // weekday and day stand two places further right).
        const std::size_t width = rows[1].size();
        for (std::size_t r = 1; r < rows.size() - 1; ++r) EXPECT_EQ(rows[r].size(), width) << rows[r];
        std::string pressure;
        for (const std::string& r : rows)
            if (r.rfind(GetLangText(928) + " ", 0) == 0) pressure = r;
        EXPECT_NE(pressure.find("  207Q  203Q"), std::string::npos) << pressure;
    }
}

}  // namespace
}  // namespace nv
