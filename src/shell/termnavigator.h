#pragma once
// Term navigation apart from the window: who asked for a term, one request at
// a time (the latest user request kept for afterwards), and the decisions of a
// step through the terms. The window turns the answers into boxes and dialogs.
#include <optional>
#include <string>

#include "shell/termmodel.h"

namespace nv {

// Who asked for a term.
enum class TermRequest {
    None,
    NowBtn,
    decTimeBtn,
    incTimeBtn,
    SynopTimeBox,
    TERMINPanel,
    OpenFileMN,
    OpenSynopMN,
    SingleDateMN,
    ServerThisDateMN,
    ServerSingleDateMN,
    ServerTimeSpanMN,
    Server24hMN,
    Timer,
    TempTimeBox,
    OpenTempsMN,
    OpenFCTMN,
    OpenFCSMN
};

class TermNavigator {
public:
    // True when the request may run now. While one runs, a user's request is
    // kept (the latest wins) and cuts the download short; the timer's is dropped.
    bool Begin(TermRequest request);
    // The request is done: the kept one, if any, to run next.
    std::optional<TermRequest> End();
    // Opens the guard for a request made from inside the running one (false) and closes
    // it again; the timer's fetch holds it without a request (true).
    void SetBusy(bool busy) { busy_ = busy; }
    bool Busy() const { return busy_; }

private:
    bool busy_ = false;
    std::optional<TermRequest> pending_;
};

// A step of the term by dir (+1, -1): the new term, and whether a step out of
// the future into the past goes to the Now slot instead. On the upper-air map the
// 12-hour step goes from sounding hour to sounding hour (00 and 12 UTC).
struct TermStep {
    TDateTime term = 0;
    bool toNow = false;
};
TermStep StepTerm(TDateTime term, int dir, double step, TDateTime now, bool upperAir = false);

// The period and hour step a server request starts with (its dialog may change them).
struct ServerPeriod {
    TDateTime from = 0, to = 0;
    int hourStep = 0;
};
ServerPeriod ServerPeriodFor(TermRequest request, TDateTime term, double step);

// The next file by pattern dir (+1, -1) from term: forward up to now, back a year.
// False when there is none; else term and file are the found file's.
bool StepToArchiveFile(int dir, const std::string& pattern, TDateTime& term, std::string& file, TDateTime now);

}  // namespace nv
