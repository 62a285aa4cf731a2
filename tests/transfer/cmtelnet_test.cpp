/*
 * Checks the telnet filter of the socket device layer on a TWsConnection that has no socket. Run
 * passes received bytes through TelnetFilter, returns the data that remain, and takes the answers
 * the filter queued in the connection's output ring. Option states and partial input persist in
 * the connection between Run calls, so split commands and CR NUL pairs can be tested byte by byte.
 * TelnetEncode is checked on its own for the sending direction.
 */
#include "transfer/cmsocket.h"

#include <gtest/gtest.h>

#include <string>

using namespace nv::transfer;

namespace {

const char IAC = '\xFF', WILL = '\xFB', WONT = '\xFC', DO = '\xFD', DONT = '\xFE';

struct Filtered {
    std::string data;
    std::string answers;
};

// A connection without a socket: answers stay in its output ring.
class TelnetTest : public ::testing::Test {
protected:
    TelnetTest() {
        // Both rings need room before filtering, since the answers are written to Output.
        c.Input.Data.assign(4096, 0);
        c.Output.Data.assign(4096, 0);
    }
    Filtered Run(const std::string& received) {
        Filtered f;
        DeviceSocket().TelnetFilter(c, received.data(), received.size(), f.data);
        f.answers.resize(c.Output.Count);
        c.Output.Take(f.answers.data(), f.answers.size());
        return f;
    }
    TWsConnection c;
};

// Builds a three-byte command: IAC, the command byte, then the option.
std::string Cmd(char command, int option) { return {IAC, command, static_cast<char>(option)}; }

TEST_F(TelnetTest, AnswersPerCommandOptionAndState) {
    struct Row {
        char command;
        int option;
        uint8_t stateBefore;
        std::string answer;
        uint8_t stateAfter;
    };
    // Option 0 uses OptBinary, option 1 OptEcho, and any other option OptSuppressGoAhead, whose
    // state is checked only for option 3. For example, WILL 0 from state 0 is answered DO 0 and
    // moves to state 2. From state 1 it gets no answer and also moves to state 2.
    const Row rows[] = {
        {WILL, 0, 0, Cmd(DO, 0), 2},     {WILL, 0, 1, "", 2},            {WILL, 1, 0, Cmd(DO, 1), 0},
        {WILL, 1, 1, "", 2},             {WILL, 3, 0, Cmd(DO, 3), 0},    {WILL, 24, 0, Cmd(DONT, 24), 0},
        {WILL, 31, 0, Cmd(DONT, 31), 0}, {WONT, 0, 2, Cmd(DONT, 0), 0},  {WONT, 0, 1, "", 0},
        {WONT, 3, 2, Cmd(DONT, 3), 0},   {WONT, 24, 0, Cmd(DONT, 24), 0}, {DO, 0, 0, Cmd(WILL, 0), 2},
        {DO, 0, 1, "", 2},               {DO, 1, 0, Cmd(WONT, 1), 0},    {DO, 3, 0, Cmd(WONT, 3), 0},
        {DO, 3, 1, "", 2},               {DO, 3, 2, Cmd(WILL, 3), 2},    {DO, 24, 0, Cmd(WILL, 24), 0},
        {DO, 5, 0, Cmd(WONT, 5), 0},     {DONT, 0, 2, Cmd(WONT, 0), 0},  {DONT, 0, 1, "", 0},
        {DONT, 1, 0, Cmd(WONT, 1), 0},   {DONT, 3, 1, "", 0},            {DONT, 24, 0, Cmd(WONT, 24), 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << int(static_cast<unsigned char>(r.command)) << " " << r.option << " state "
                                        << int(r.stateBefore));
        // All three states are reset for each row, so only the chosen option's stateBefore affects
        // the answer.
        c.OptBinary = c.OptEcho = c.OptSuppressGoAhead = 0;
        uint8_t* state = r.option == 0 ? &c.OptBinary : r.option == 1 ? &c.OptEcho : &c.OptSuppressGoAhead;
        *state = r.stateBefore;
        // The trailing "x" must come through as data after the command is removed.
        const Filtered f = Run(Cmd(r.command, r.option) + "x");
        EXPECT_EQ(f.data, "x");
        EXPECT_EQ(f.answers, r.answer);
        if (r.option == 0 || r.option == 1 || r.option == 3) {
            EXPECT_EQ(*state, r.stateAfter);
        }
    }
}

TEST_F(TelnetTest, DataBytesSubnegotiationAndSplitCommands) {
    // IAC IAC is one data byte, 255.
    EXPECT_EQ(Run(std::string{'a', IAC, IAC, 'b'}).data, "a\xFF" "b");
    // A terminal-type request is answered with our terminal type.
    const Filtered sub = Run(std::string{IAC, '\xFA', 24, 1, IAC, '\xF0'} + "ok");
    EXPECT_EQ(sub.data, "ok");
    EXPECT_EQ(sub.answers, std::string("\xFF\xFA\x18\0vt100\xFF\xF0", 11));
    // CR NUL gives CR alone, also split across two reads.
    EXPECT_EQ(Run(std::string("a\r\0b", 4)).data, "a\rb");
    EXPECT_EQ(Run("c\r").data, "c\r");
    EXPECT_EQ(Run(std::string("\0d", 2)).data, "d");
    // Byte by byte: a trailing 255 waits for the next byte.
    const std::string stream = std::string{'x', IAC} + std::string{DO, 3, IAC, IAC, 'y'};
    std::string data, answers;
    for (char b : stream) {
        Filtered f = Run(std::string(1, b));
        data += f.data;
        answers += f.answers;
    }
    EXPECT_EQ(data, "x\xFFy");
    EXPECT_EQ(answers, Cmd(WONT, 3));
}

TEST(TelnetEncode, DoublesIacAndPadsALoneCarriageReturn) {
    // With false, a CR not followed by LF gets a NUL after it and IAC is doubled. With true, only
    // IAC is doubled.
    const std::string in = std::string("a\xFF" "b\r\nc\rd\r");
    EXPECT_EQ(TCmDeviceSocket::TelnetEncode(in.data(), in.size(), false),
              std::string("a\xFF\xFF" "b\r\nc\r\0d\r\0", 12));
    EXPECT_EQ(TCmDeviceSocket::TelnetEncode(in.data(), in.size(), true), std::string("a\xFF\xFF" "b\r\nc\rd\r"));
}

}  // namespace
