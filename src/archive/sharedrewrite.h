#pragma once
// Rewriting an archive file that outside decoders append to without knowing
// of our locks. A rewrite reads the file, builds the new contents in a work
// file and renames that over the original; what a decoder appends meanwhile
// must end up in the new file. So every rewrite
//  - holds the lock file (when lock files are on) and always the whole-file
//    lock that the program's own appenders and rewriters take;
//  - with lock files off leaves a file alone that changed in the last few
//    seconds (a decoder is at work; the rewrite is logged as put off and
//    done by a later call);
//  - checks size and modification time before the rename and builds the new
//    contents again from what the file holds by then;
//  - after the rename carries over what was still appended to the old file.
#include <cstdint>
#include <functional>
#include <string>

namespace nv {

// Seconds a file must have been left alone before it is rewritten while lock files are off.
inline constexpr int kArchiveQuietSeconds = 5;

enum class RewriteResult {
    Done,       // the new contents are in place
    Unchanged,  // nothing to do, or the contents asked to be left as they are
    PutOff,     // the file is being written by another process; try again later
    Failed      // could not be read or written; the file is as it was
};

// An open file descriptor, closed with the object.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }
    void Close();

  private:
    int fd_ = -1;
};

// With lock files off: true when another process changed the file open as fd
// within the quiet time; the put-off is written to the decode log.
bool RewriteMustWait(int fd, const std::string& nativePath);
// Notes the file as this process left it after a rewrite: its own change
// does not make a following rewrite wait.
void NoteOwnRewrite(const std::string& nativePath);

// After a work file was renamed over nativePath while oldFd still holds the
// old file, of which readSize bytes went into the new one: appends to the new
// file what was appended to the old one since (whole units of unit bytes
// after headerSize only). onAppended runs on the new file's descriptor after
// an append. Gives the number of bytes carried over (so far, within a batch).
std::int64_t CarryOverLateTail(int oldFd, std::int64_t readSize, const std::string& nativePath,
                               std::int64_t headerSize = 0, std::int64_t unit = 1,
                               const std::function<void(int fd)>& onAppended = {});

// A run over many files, for its thread's life: the carry-over looks at a
// replaced file once at once and once more after a short pause; within a
// batch that second look waits while the run goes on with the next files and
// is done once its pause has passed, at the latest when the batch ends (the
// old file stays open and locked until then). The old files are then closed
// beside the run, which may end before the last of them is closed (freeing
// their blocks can wait for the device). An inner batch joins the outer one.
class LateTailBatch {
  public:
    LateTailBatch();
    ~LateTailBatch();
    LateTailBatch(const LateTailBatch&) = delete;
    LateTailBatch& operator=(const LateTailBatch&) = delete;
};
// A number of the calling thread's outermost batch, another for each; 0
// outside a batch.
std::uint64_t CurrentLateTailBatch();
// Returns once every old file a batch handed over is closed.
void WaitForReplacedFilesClosed();
// Within a batch: the second looks whose pause has passed.
void FinishDueLateTails();

// New contents of a file from its whole contents; false leaves the file as it
// is. May be called again when the file changed while the work was done.
using RewriteTransform = std::function<bool(const std::string& contents, std::string& out)>;

// Rewrites a shared text file by transform, safely beside outside appenders.
RewriteResult RewriteSharedFile(const std::string& nativePath, const RewriteTransform& transform);

}  // namespace nv
