#pragma once
// Every reading of the current time goes through a Clock, so that tests can fix it.
#include <QDateTime>
#include <memory>

namespace nv::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // The current time in UTC.
    virtual QDateTime NowUtc() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime NowUtc() const override { return QDateTime::currentDateTimeUtc(); }
};

// A clock that stands still until it is set or advanced.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime utc) : now_(utc.toUTC()) {}
    QDateTime NowUtc() const override { return now_; }
    void Set(QDateTime utc) { now_ = utc.toUTC(); }
    void AdvanceSeconds(qint64 s) { now_ = now_.addSecs(s); }

private:
    QDateTime now_;
};

// The clock the program reads; the system clock unless a test installs another.
const Clock& CurrentClock();
// Installs a clock (nullptr returns to the system clock). The caller keeps it alive.
void SetCurrentClock(const Clock* clock);

}  // namespace nv::platform
