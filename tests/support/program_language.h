#pragma once
// The program's own language tables (built under <build>/lang) as the language of
// the run for one scope; the language before it comes back after.
#include <string>

#include "foundation/dlingua.h"
#include "platform/paths.h"

namespace nv::test {

class ProgramLanguage {
public:
    // 1 German, 2 English; loaded() tells whether the tables were found.
    explicit ProgramLanguage(int n) : saved_(Language()) {
        // The tables are read whole; the home directory is theirs only while loading.
        const std::string home = platform::HomeDirectory();
        platform::SetHomeDirectory(std::string(NUBIVANE_BINARY_DIR) + "/lang");
        loaded_ = LoadLanguage(Language(), "NUBIVANE", n);
        platform::SetHomeDirectory(home);
    }
    ~ProgramLanguage() { Language() = saved_; }
    ProgramLanguage(const ProgramLanguage&) = delete;
    ProgramLanguage& operator=(const ProgramLanguage&) = delete;
    bool loaded() const { return loaded_; }

private:
    TLanguage saved_;
    bool loaded_ = false;
};

}  // namespace nv::test
