#pragma once
// A person pressing Esc during a long loop: the loop lets pending window
// messages through, and the n-th pass delivers the request to stop.
#include <QCoreApplication>
#include <QMetaObject>

#include <memory>

#include "foundation/dstring.h"
#include "foundation/shellservices.h"

namespace nv::test {

// While alive, long loops let messages through; the n-th pass (from 1) sets the
// abort flag. Passes are counted by a queued call that posts itself again,
// which Qt delivers once per pass.
class AbortAtMessagePass {
public:
    explicit AbortAtMessagePass(int n) : left_(std::make_shared<int>(n)) {
        SetPendingMessagesProcessed(true);
        Post(left_);
    }
    ~AbortAtMessagePass() {
        *left_ = -1;  // a pass still queued does nothing
        SetPendingMessagesProcessed(false);
    }
    AbortAtMessagePass(const AbortAtMessagePass&) = delete;
    AbortAtMessagePass& operator=(const AbortAtMessagePass&) = delete;

private:
    static void Post(std::shared_ptr<int> left) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [left] {
                if (*left <= 0) return;
                if (--*left == 0)
                    SetAbortFlag();
                else
                    Post(left);
            },
            Qt::QueuedConnection);
    }
    std::shared_ptr<int> left_;
};

}  // namespace nv::test
