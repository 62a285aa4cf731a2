#pragma once
// Rewriting an archive file that outside decoders append to without knowing
// of our locks, and that a decoder may hold open for a long time. A rewrite
// reads the file, builds the new contents in a work file and puts that in
// place of the original; a decoder that still holds the original open would
// then write into a file nobody reads. So every rewrite
//  - holds the lock file (when lock files are on), and the whole-file lock
//    that keeps the program's own appenders waiting;
//  - rewrites only a file that no process holds open for writing, and only
//    while none opens it: it holds a read lease on it (granted only when the
//    file is open for reading alone; an open for writing breaks it and waits
//    until the rewrite lets go). A broken lease puts the rewrite off, also
//    when it broke just as the new file took the old one's name: the old
//    file is then put back. Where no lease can be had (a file system without
//    leases, a file of another user) the rewrite is put off too: writers
//    cannot be ruled out there. A display removes duplicates in memory;
//  - with lock files off leaves a file alone that changed in the last few
//    seconds (a decoder is at work; the rewrite is logged as put off and
//    done by a later call);
//  - after the swap still looks at the old file and carries over what
//    reaches it, for as long as a writer that opened it before holds it open
//    (however long that writer waits before it writes): the run itself for a
//    few seconds, then a thread beside it. A swap that was undone is followed
//    the same way in the new file, which a writer may have reached meanwhile.
// No wait here can wait on the program itself, and every lock wait has a
// bound (kDcbLockWaitSeconds): what cannot be carried over yet stays in the
// old file, held open, until a later look.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace nv {

// Seconds a file must have been left alone before it is rewritten while lock files are off.
inline constexpr int kArchiveQuietSeconds = 5;
// Seconds a run follows a replaced file that a writer still holds (or that
// stays locked) before a thread beside it takes over.
inline constexpr int kLateTailFollowSeconds = 10;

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
// after headerSize only), until no writer holds the old file and a pause
// under a read lease brought nothing more. onAppended runs on the new file's
// descriptor after an append. Gives the number of bytes carried over (so
// far, within a batch).
std::int64_t CarryOverLateTail(int oldFd, std::int64_t readSize, const std::string& nativePath,
                               std::int64_t headerSize = 0, std::int64_t unit = 1,
                               const std::function<void(int fd)>& onAppended = {});

// A run over many files, for its thread's life: the carry-over looks at a
// replaced file at once and again after short pauses; within a batch the
// later looks wait while the run goes on with the next files and are done
// once their pause has passed, at the latest when the batch ends (the old
// file stays open until then; one a writer still holds kLateTailFollowSeconds
// after the end goes to the thread beside the run). The old files are closed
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
// Another follow time than kLateTailFollowSeconds (tests); zero or less restores it.
void SetLateTailFollowBound(std::chrono::milliseconds bound);
// Runs right after the new contents took the file's name, before the look
// whether a writer came meanwhile (tests drive writers with it); empty: none.
void SetRewriteSwapHook(std::function<void()> hook);
// Within a batch: the second looks whose pause has passed.
void FinishDueLateTails();

// A work file beside the file a rewrite replaces, under a name of its own
// ("<term>.new"), held by the object that created it (a whole-file lock on
// it): one that no run holds any more is the leftover of a killed run and is
// taken over at once. Removed with the object unless it was put in place.
class WorkFile {
  public:
    WorkFile() = default;
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;
    // False when it cannot be made; errno EEXIST when another run holds it.
    bool Create(const std::string& nativePath);
    // The file then holds exactly bytes.
    bool Write(const std::string& bytes);
    // The contents are whole: with mode's permissions and no descriptor left
    // open for writing. False (errno set) when that failed.
    bool Finish(mode_t mode);
    const std::string& Path() const { return path_; }
    // Open for reading while the object lives; holds the lock.
    int ReadFd() const { return readFd_; }
    // The name is gone (put in place, or the old file's name removed).
    void Placed() { placed_ = true; }
    // True when a killed run's leftover was taken over.
    bool TakenOver() const { return takenOver_; }
    // Removes a killed run's work file at nativePath (none holds it), where
    // no rewrite follows to take it over (logged).
    static void RemoveLeftover(const std::string& nativePath);

  private:
    std::string path_;
    int readFd_ = -1;
    int writeFd_ = -1;
    bool placed_ = false;
    bool takenOver_ = false;
};

// A rewrite's hold on the file it is to replace (see the top of this file).
class RewriteGuard {
  public:
    RewriteGuard() = default;
    ~RewriteGuard();
    RewriteGuard(const RewriteGuard&) = delete;
    RewriteGuard& operator=(const RewriteGuard&) = delete;

    enum class Start {
        Ready,    // see Open and Hold
        Busy,     // open for writing, rewritten by another run, or no lease to be had (logged)
        Missing,  // no such file
        Refused,  // no regular file of a sane size (logged)
        Failed    // cannot be opened (errno set)
    };
    // Opens the file for reading (Fd); another rewrite of it makes it Busy,
    // a folder, a pipe or a file too large to read whole Refused.
    Start Open(const std::string& nativePath);
    // After Open: Ready when no process holds the file open for writing and
    // none can open it unseen until Replace; the program's own appenders wait.
    Start Hold();
    // The file as it was, open for reading.
    int Fd() const { return fd_; }
    // True while no process opened the file for writing since Hold.
    bool Unwritten() const;

    enum class Swap {
        Done,    // the work file holds the name; the old file's name is gone
        PutOff,  // a writer came: the file keeps (or got back) its name, logged
        Failed   // the work file could not take the name (logged)
    };
    // Puts the finished work file in place of the file, in one rename (the
    // old file keeps a second name "<file>.old" meanwhile), and lets writers
    // go on. again, if given, is asked after a failed attempt
    // (1, 2, ...) whether to try once more. When the old file got its name
    // back, newWritten is set: what a writer that reached the new file
    // meanwhile writes belongs to the file and is for the caller to carry
    // over from work.ReadFd().
    Swap Replace(WorkFile& work, const std::function<bool(int attempt)>& again = {}, bool* newWritten = nullptr);

  private:
    // Lets the file go: its lease and its read lock, so that the program's
    // own appenders (and the carry-over of an undone swap) can go on.
    void Release();

    std::string path_;
    int fd_ = -1;
    bool leased_ = false;
    bool locked_ = false;
};

// New contents of a file from its whole contents; false leaves the file as it is.
using RewriteTransform = std::function<bool(const std::string& contents, std::string& out)>;

// Rewrites a shared text file by transform, safely beside outside appenders.
RewriteResult RewriteSharedFile(const std::string& nativePath, const RewriteTransform& transform);

}  // namespace nv
