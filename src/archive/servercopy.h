#pragma once
// A server's copy of an archive file (DCB, TEMP) joined with the local file of
// the same name, which a decoder beside us may have written: the local file is
// never replaced and loses nothing; what it lacks of the copy is appended, as
// a decoder appends, under the program's whole-file lock.
#include <string>

namespace nv {

struct ServerCopyMerge {
    enum class Outcome {
        Created,     // there was no local file: it is the copy now
        Added,       // reports of the copy appended to the local file
        NothingNew,  // the local file holds every report of the copy
        Kept,        // the two differ in a way that cannot be joined: the local file stays as it is
        PutOff,      // the local file is being written (a torn last record or line): later
        Failed       // the local file could not be read or written, or the copy is no file of its kind
    };
    Outcome outcome = Outcome::Failed;
    int added = 0;    // records or soundings appended (Created: all of them)
    int leftOut = 0;  // soundings of the copy that the next one's header ends without their "9999": never appended
    std::string why;  // for Kept, PutOff and Failed
};

// Joins copy (the whole server file) into the file at nativePath. Units are
// whole records of a DCB file, whole soundings of a TEMP text (each ended as the
// reader ends an entry); for any other contents the copy only extends a local file that
// it begins with. The target's extension names what the copy must be: for
// ".dcb" a DCB file, for ".tlp" a text with a whole sounding; anything else
// (an error page of the server, say) is refused and nothing is created.
ServerCopyMerge MergeServerCopy(const std::string& nativePath, const std::string& copy);
// The same for the server's file at sourcePath (a directory server); a file
// made new keeps the server file's date, as a copy does.
ServerCopyMerge MergeServerFile(const std::string& nativePath, const std::string& sourcePath);

}  // namespace nv
