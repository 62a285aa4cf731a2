#pragma once
// A session table with one alias on a temporary home directory; the program's
// home directory and master mode are put back after each test.
#include <gtest/gtest.h>

#include <string>

#include "foundation/dstring.h"
#include "test_support.h"
#include "transfer/ftpsessions.h"

namespace nv::test {

class FtpTableTest : public ::testing::Test {
protected:
    explicit FtpTableTest(const char* alias) : alias_(alias) {}
    void SetUp() override {
        savedHome = nv::HomeDir;
        savedMaster = nv::MasterMode;
        nv::HomeDir = home.path().toStdString() + "\\";
        nv::transfer::FtpInitTable(t);
        t.Aliases.push_back(alias_);
    }
    void TearDown() override {
        nv::HomeDir = savedHome;
        nv::MasterMode = savedMaster;
    }
    // A file of the home directory, whole.
    std::string HomeFile(const std::string& name) const {
        return ReadFileBytes(home.path().toStdString() + "/" + name);
    }
    nv::test::TempDir home;
    std::string savedHome;
    bool savedMaster = false;
    nv::transfer::TFtpSessionTable t;

private:
    std::string alias_;
};

}  // namespace nv::test
