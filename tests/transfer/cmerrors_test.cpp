/*
 * Tests the string-table resource format, the built-in error texts and the mapping from error
 * codes to exception classes. str0::Encode builds a blob that TCmStringResource::FromBlob checks
 * and then looks up by identifier; broken blobs and unknown table names raise
 * ECmStringResourceError. LibraryErrorText and ECmSocketException turn numeric codes into text.
 * RaiseForErrorCode throws a class chosen by the range of a negative code. The flag helpers work
 * on a plain uint32_t.
 */
#include "transfer/cmerrors.h"
#include "transfer/cmstrformat.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <typeinfo>

using namespace nv::transfer;

namespace {

TEST(CmStringTable, RoundTripFindsEveryIdentifierAndNothingElse) {
    // The entries cover a negative identifier, text outside ASCII and an empty text, so each of
    // these must survive the round trip.
    str0::Entries entries = {{42, u"forty-two"}, {-7, u"minus seven"}, {1000, u"Gr\u00fc\u00dfe"}, {3, u""}};
    const std::string blob = str0::Encode(entries);
    ASSERT_TRUE(str0::Valid(blob));
    TCmStringResource table = TCmStringResource::FromBlob(blob);
    EXPECT_EQ(table.GetString(42), "forty-two");
    EXPECT_EQ(table.GetString(-7), "minus seven");
    // The literal is split because a hex escape would otherwise swallow the following 'e' as one
    // more hex digit; ü and ß each become one byte.
    EXPECT_EQ(table.GetString(1000), "Gr\xFC\xDF" "e");  // converted to cp1252
    // An empty stored text and an absent identifier both read as "" while RaiseOnMissing is off,
    // so the two cases cannot be told apart this way.
    EXPECT_EQ(table.GetString(3), "");
    EXPECT_EQ(table.GetString(5), "");
    // With RaiseOnMissing set, the same lookup of the absent identifier 5 throws instead, and the
    // message carries the identifier.
    table.RaiseOnMissing = true;
    try {
        table.GetString(5);
        FAIL();
    } catch (const ECmStringResourceError& e) {
        EXPECT_STREQ(e.what(), "String not found: 5");
    }
}

TEST(CmStringTable, BrokenBlobsAreRefused) {
    const std::string good = str0::Encode({{1, u"a"}, {2, u"bc"}});
    std::string badMagic = good;
    // Only the check result matters here: each copy changes a byte at an offset that the test's
    // own comments name, and every variant must be refused.
    badMagic[3] = '1';
    std::string unsorted = good;  // swap the two identifiers
    unsorted[8] = 2;
    unsorted[20] = 1;
    std::string pastEnd = good;
    pastEnd[24] = 100;  // length of the second text
    std::string tooManyEntries = good;
    tooManyEntries[4] = 50;
    // The last blob is cut to six bytes. All five must fail with the same generic message, so the
    // message does not reveal which check failed.
    for (const std::string& blob : {badMagic, unsorted, pastEnd, tooManyEntries, good.substr(0, 6)}) {
        try {
            TCmStringResource::FromBlob(blob);
            ADD_FAILURE() << "accepted a broken table";
        } catch (const ECmStringResourceError& e) {
            EXPECT_STREQ(e.what(), "Invalid string table resource");
        }
    }
    try {
        // Constructing from a name looks up a stored table; an unknown name throws with the name
        // in the text.
        TCmStringResource missing("NO_SUCH_TABLE");
        FAIL();
    } catch (const ECmStringResourceError& e) {
        EXPECT_STREQ(e.what(), "String resource not found: NO_SUCH_TABLE");
    }
}

TEST(CmErrorText, BuiltInTableAndFallback) {
    EXPECT_EQ(LibraryErrorText(0), "OK");
    // A code with no table entry falls back to "Error " followed by the number.
    EXPECT_EQ(LibraryErrorText(7), "Error 7");
    // The sign is ignored, so -9006 and 9006 give the same text.
    EXPECT_EQ(LibraryErrorText(-9006), LibraryErrorText(9006));
    EXPECT_EQ(LibraryErrorText(9006), "Cannot change parameter while socket is connected");
    EXPECT_EQ(LibraryErrorText(10054), "The virtual circuit has been reset by the partner");
    // Only the low 16 bits select the text: 0x10000 + 5501 reads as 5501.
    EXPECT_EQ(LibraryErrorText(0x10000 + 5501), "Start string is empty");  // bits above 16 ignored
    EXPECT_EQ(LibraryErrorText(15001 + 10), "Telnet");
    EXPECT_EQ(LibraryErrorText(15700 + 3), "Supress Go Ahead");
    // The manager table keeps printf-style placeholders such as %s, left for the caller to fill.
    EXPECT_EQ(CmManagerStrings().GetString(4), "Unable to open string resource: %s");
}

TEST(CmErrorText, SocketExceptions) {
    EXPECT_STREQ(ECmSocketException(10061).what(), "The attempt to connect was forcibly refused");
    // The StartFailure tag gives code 9002 the text checked below while ErrorCode still holds the
    // number.
    const ECmSocketException start(9002, ECmSocketException::StartFailure{});
    EXPECT_STREQ(start.what(), "Winsock not initialized - Error loading Winsock DLL");
    EXPECT_EQ(start.ErrorCode, 9002);
}

// One expectation per code. type is the exact dynamic class, family checks the base class the
// exception must also belong to, and text, when set, is compared with what().
struct RaiseRow {
    int code;
    const std::type_info& type;
    std::function<bool(const std::exception&)> family;
    const char* text;  // nullptr: not checked
};

// True when e is an F or derives from F, so one predicate covers a whole family.
template <class F>
bool Is(const std::exception& e) {
    return dynamic_cast<const F*>(&e) != nullptr;
}

TEST(CmRaiseForErrorCode, EachRangeRaisesItsClassWithItsText) {
    // Codes inside a known range but without their own class, and codes between ranges such as -1,
    // -1001, -3002 and -163, fall back to plain ECmException.
    const RaiseRow rows[] = {
        {-2, typeid(EInOutError), Is<EInOutError>, "File not found"},
        {-162, typeid(EInOutError), Is<EInOutError>, "General failure"},
        {-1002, typeid(EBadArgument), Is<EGeneral>, "Bad argument passed to function"},
        {-1003, typeid(EGotQuitMsg), Is<EGeneral>, nullptr},
        {-1009, typeid(ECannotUseWithWinSock), Is<EGeneral>, nullptr},
        {-2001, typeid(EBadId), Is<EOpenComm>, "Bad device identifier"},
        {-2008, typeid(EAlreadyOpen), Is<EOpenComm>, "Port is already open"},
        {-2011, typeid(ENoPortSelected), Is<EOpenComm>, nullptr},
        {-2012, typeid(ENotOpenedByTapi), Is<EOpenComm>, nullptr},
        {-3001, typeid(ENullApi), Is<ESerialIO>, "No device layer specified"},
        {-3004, typeid(EPutBlockFail), Is<ESerialIO>, "Failed to put entire block"},
        {-3006, typeid(EOutputBufferTooSmall), Is<ESerialIO>, "Output buffer too small for block"},
        {-3010, typeid(EBaseAddressNotSet), Is<ESerialIO>, nullptr},
        {-4001, typeid(EModemNotStarted), Is<EModem>, nullptr},
        {-4005, typeid(EAlreadyDialing), Is<EModem>, nullptr},
        {-4008, typeid(EModemStatusMismatch), Is<EModem>, nullptr},
        {-5002, typeid(ETriggerTooLong), Is<ETrigger>, nullptr},
        {-5003, typeid(EBadTriggerHandle), Is<ETrigger>, "Bad trigger handle"},
        {-6001, typeid(EProtocol), Is<EProtocol>, nullptr},
        {-6016, typeid(EProtocol), Is<EProtocol>, nullptr},
        {-7001, typeid(EKeyTooLong), Is<EINI>, nullptr},
        {-7014, typeid(EINI), Is<EINI>, nullptr},
        {-8001, typeid(EFaxBadFormat), Is<EFax>, nullptr},
        {-8092, typeid(EFax), Is<EFax>, nullptr},
        {-13501, typeid(ETapi), Is<ETapi>, nullptr},
        {-13980, typeid(ETapi), Is<ETapi>, nullptr},
        {-1, typeid(ECmException), Is<ECmException>, "NvComm: unexpected error -1"},
        {-1001, typeid(ECmException), Is<ECmException>, nullptr},
        {-3002, typeid(ECmException), Is<ECmException>, nullptr},
        {-163, typeid(ECmException), Is<ECmException>, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        try {
            RaiseForErrorCode(nullptr, row.code);
            ADD_FAILURE() << "nothing raised";
        } catch (const std::exception& e) {
            EXPECT_EQ(typeid(e), row.type) << typeid(e).name();
            EXPECT_TRUE(row.family(e));
            if (row.text) {
                EXPECT_STREQ(e.what(), row.text);
            }
            // ECmException keeps the code as given, so -2008 stays -2008.
            if (auto* cm = dynamic_cast<const ECmException*>(&e)) {
                EXPECT_EQ(cm->ErrorCode, row.code);
            }
            // EInOutError stores the code with its sign flipped: -2 becomes 2.
            if (auto* io = dynamic_cast<const EInOutError*>(&e)) {
                EXPECT_EQ(io->ErrorCode, -row.code);
            }
        }
    }
    // Code -8 is the one case that raises std::bad_alloc rather than a library class.
    EXPECT_THROW(RaiseForErrorCode(nullptr, -8), std::bad_alloc);
    // A non-negative code is not an error and comes back unchanged.
    EXPECT_EQ(RaiseForErrorCode(nullptr, 17), 17);
    TCmBaseComponent loading;
    loading.Loading = true;
    // While the component is loading nothing is raised and the negative code is returned as is.
    EXPECT_EQ(RaiseForErrorCode(&loading, -2008), -2008);
}

TEST(CmFlags, TestSetClear) {
    uint32_t flags = 0;
    // SetFlag ORs in both bits, 0x80 and 0x04.
    SetFlag(flags, 0x84);
    // TestFlags returns -1 when the tested bit is set and 0 when none of the tested bits is; 0x03
    // shares no bit with 0x84.
    EXPECT_EQ(TestFlags(flags, 0x04), -1);
    EXPECT_EQ(TestFlags(flags, 0x03), 0);
    // ClearFlag removes only 0x80, which leaves 0x04.
    ClearFlag(flags, 0x80);
    EXPECT_EQ(flags, 0x04u);
    EXPECT_EQ(TCmBaseComponent().Version(), "v3.04");
}

}  // namespace
