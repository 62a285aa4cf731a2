#pragma once
// A term file of one record per case, loaded with the bounds log on: each case's
// record as the readers see it, and the line the load logged for its station.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "archive/dcbcontents.h"
#include "archive/dcbtable.h"
#include "archive/decodelog.h"
#include "archive/fdcbutil.h"
#include "archive/obs.h"
#include "support/test_support.h"

namespace nv::test {

class BoundsLogFile {
public:
    // Station firstId + n + 1 holds case n; fill sets the case's values over a plain report.
    BoundsLogFile(int firstId, std::size_t count, const std::function<void(TObs&, std::size_t)>& fill)
        : firstId_(firstId) {
        const std::string path = dir_.path().toStdString() + "/term.dcb";
        const std::string log = dir_.path().toStdString() + "/decode.log";
        TOBSbuffer w;
        if (!DcbOpenWrite(w, path, false)) return;
        for (std::size_t n = 0; n < count; ++n) {
            TObs o;
            o.dateTime = 46023.5;
            o.station.number = (firstId + static_cast<int>(n) + 1) * 10;
            o.kindDigit = 3;
            o.windDirection = 27;
            fill(o, n);
            if (!DcbEncodeObs(w, o)) return;
        }
        w.duplicatesRemoved = true;
        DcbWriteFlagsAndClose(w);
        SetDecodeLogFile(log);
        TOBSbuffer h;
        loaded_ = DcbLoadStationTable(table_, h, path, true);
        SetDecodeLogFile({});
        logText_ = ReadFileBytes(log);
    }

    bool Loaded() const { return loaded_; }
    const std::string& LogText() const { return logText_; }

    // Case n's record, set into b for the readers.
    void Record(std::size_t n, TOBSbuffer& b) const {
        DcbRecord r{};
        DcbStationTableGet(table_, static_cast<int>(n) + 1, r);
        DcbSetRecord(b, r, 1);
    }

    // logged: what the load names as dropped for case n; empty: no line for its station.
    void ExpectLogged(std::size_t n, const char* logged) const {
        const std::string id = std::to_string(firstId_ + static_cast<int>(n) + 1);
        if (*logged)
            EXPECT_NE(logText_.find(id + " 01.01.26 12:00:00: outside physical bounds, dropped: " + logged + " : "),
                      std::string::npos)
                << logText_;
        else
            EXPECT_EQ(logText_.find(id + " 01.01.26"), std::string::npos) << logText_;
    }

private:
    nv::test::TempDir dir_;
    int firstId_;
    TDcbStationTable table_;
    bool loaded_ = false;
    std::string logText_;
};

}  // namespace nv::test
