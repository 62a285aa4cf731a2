/*
 * Turns the library's numeric error codes into message texts and typed exceptions. The texts come
 * from two string tables built into the program; each table is a STR0 blob that is checked once
 * and then searched by identifier. The manager table also supplies the messages for faults in the
 * tables themselves. LibraryErrorText reads the error table, and RaiseForErrorCode sorts a
 * negative result code by range into the exception class of its group.
 */
#include "transfer/cmerrors.h"

#include "platform/cp1252.h"
#include "transfer/cmstrformat.h"

#include <QString>
#include <cstdlib>
#include <new>

namespace nv::transfer {

namespace {

// Only the first occurrence is replaced; a text without the placeholder comes back unchanged.
std::string FillFirst(std::string text, std::string_view placeholder, const std::string& value) {
    const auto at = text.find(placeholder);
    if (at != std::string::npos) text.replace(at, placeholder.size(), value);
    return text;
}

std::string GeneralMessage(int code) {
    return std::string(kCmLibraryName) + ": unexpected error " + std::to_string(code);
}

}  // namespace

// ---- string tables

TCmStringResource::TCmStringResource(const std::string& resourceName) {
    // An empty view means there is no resource of that name; the message comes from the manager
    // table, with the name in place of %s.
    const std::string_view blob = CmBuiltInResource(resourceName);
    if (blob.empty())
        throw ECmStringResourceError(FillFirst(CmManagerStrings().GetString(3), "%s", resourceName));
    Load(blob);
}

TCmStringResource TCmStringResource::FromBlob(std::string_view blob) {
    TCmStringResource r;
    r.Load(blob);
    return r;
}

void TCmStringResource::Load(std::string_view blob) {
    // A table that is unsorted or points past its end is refused whole.
    if (!str0::Valid(blob)) {
        // Compared by address: the manager table cannot describe its own fault, so that case uses
        // a fixed text.
        const bool self = blob.data() == CmBuiltInResource("CMSRMGR_STRINGS").data();
        throw ECmStringResourceError(self ? "Invalid string table resource" : CmManagerStrings().GetString(5));
    }
    blob_ = blob;
}

std::string TCmStringResource::GetString(int32_t id) const {
    // The entry count is the 32-bit value at byte 4. Entries start at byte 8, 12 bytes each
    // (identifier, text offset, length in UTF-16 units), sorted by identifier. Example: mid 2
    // reads its identifier at 8 + 24 = 32.
    size_t lo = 0, hi = str0::GetU32(blob_, 4);
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        const size_t at = 8 + 12 * mid;
        const int32_t midId = static_cast<int32_t>(str0::GetU32(blob_, at));
        if (midId < id) {
            lo = mid + 1;
        } else if (midId > id) {
            hi = mid;
        } else {
            const size_t off = str0::GetU32(blob_, at + 4), len = str0::GetU32(blob_, at + 8);
            std::u16string text(len, u'\0');
            // Each unit is two bytes, low byte first; the whole text is then converted to code
            // page 1252.
            for (size_t i = 0; i < len; ++i)
                text[i] = static_cast<char16_t>(static_cast<unsigned char>(blob_[off + 2 * i]) |
                                                (static_cast<unsigned char>(blob_[off + 2 * i + 1]) << 8));
            return platform::ToCp1252(QString::fromStdU16String(text));
        }
    }
    if (RaiseOnMissing)
        throw ECmStringResourceError(FillFirst(CmManagerStrings().GetString(1), "%d", std::to_string(id)));
    return {};
}

const TCmStringResource& CmManagerStrings() {
    // Built on the first call. If the constructor throws, the next call tries again, as the
    // language retries a static whose initialization failed.
    static const TCmStringResource table("CMSRMGR_STRINGS");
    return table;
}

const TCmStringResource& CmErrorStrings() {
    static const TCmStringResource table("NVCOMM_ERRORS_ENGLISH");
    return table;
}

// ---- error texts and exceptions

std::string LibraryErrorText(int code) {
    // Only the low 16 bits count, read as signed and then made positive: -2005 and 0x1F82B both
    // give 2005.
    int n = static_cast<int16_t>(static_cast<uint16_t>(code & 0xFFFF));
    n = std::abs(n);
    std::string text = CmErrorStrings().GetString(n);
    if (text.empty()) text = "Error " + std::to_string(n);  // no system message table here
    if (text.size() > 255) text.resize(255);
    return text;
}

ECmException::ECmException(int code) : std::runtime_error(LibraryErrorText(std::abs(code))), ErrorCode(code) {}

ECmSocketException::ECmSocketException(int code) : std::runtime_error(LibraryErrorText(code)), ErrorCode(code) {}

// The text of 9004 gets the start error's text in place of %s, while ErrorCode keeps the start
// error.
ECmSocketException::ECmSocketException(int startError, StartFailure)
    : std::runtime_error(FillFirst(LibraryErrorText(9004), "%s", LibraryErrorText(startError))),
      ErrorCode(startError) {}

namespace {

template <class E>
[[noreturn]] void Raise(int code) {
    throw E(code);
}

using Raiser = void (*)(int);

// One throwing function per type, in order, so a code's offset within its range selects its class;
// each range below spans exactly as many codes as its row has types.
template <class... E>
struct Row {
    static constexpr Raiser list[] = {&Raise<E>...};
};

}  // namespace

int RaiseForErrorCode(const TCmBaseComponent* port, int code) {
    // Returns only here; every later path throws.
    if (code >= 0 || (port && port->Loading)) return code;
    const int c = -code;
    // The chosen function never returns, so the range checks below need no else; -c equals code.
    auto pick = [c](int first, const auto& list) {
        list[c - first](-c);
    };
    if (c >= 2 && c <= 162) {
        if (c == 8) throw std::bad_alloc();
        throw EInOutError(c, LibraryErrorText(c));
    }
    if (c >= 1002 && c <= 1009)
        pick(1002, Row<EBadArgument, EGotQuitMsg, EBufferTooBig, EPortNotAssigned, EInternal, EModemNotAssigned,
                       EPhonebookNotAssigned, ECannotUseWithWinSock>::list);
    if (c >= 2001 && c <= 2012)
        pick(2001, Row<EBadId, EBaudRate, EByteSize, EDefault, EHardware, EMemory, ECommNotOpen, EAlreadyOpen,
                       ENoHandles, ENoTimers, ENoPortSelected, ENotOpenedByTapi>::list);
    if (c == 3001) Raise<ENullApi>(code);
    if (c >= 3003 && c <= 3010)
        pick(3003, Row<ERegisterHandlerFailed, EPutBlockFail, EGetBlockFail, EOutputBufferTooSmall, EBufferIsEmpty,
                       ETracingNotEnabled, ELoggingNotEnabled, EBaseAddressNotSet>::list);
    if (c >= 4001 && c <= 4008)
        pick(4001, Row<EModemNotStarted, EModemBusy, EModemNotDialing, EModemNotResponding, EAlreadyDialing,
                       ENotDialing, EModemRejectedCommand, EModemStatusMismatch>::list);
    if (c == 5002) Raise<ETriggerTooLong>(code);
    if (c == 5003) Raise<EBadTriggerHandle>(code);
    // A whole range shares one class; the code itself tells them apart.
    if (c >= 6001 && c <= 6016) Raise<EProtocol>(code);
    if (c >= 7001 && c <= 7010)
        pick(7001, Row<EKeyTooLong, EDataTooLarge, EIniWrite, EIniRead, ERecordExists, ERecordNotFound,
                       EDatabaseFull, EDatabaseEmpty, EBadFieldList, EBadFieldForIndex>::list);
    if (c >= 7011 && c <= 7014) Raise<EINI>(code);
    if (c >= 8001 && c <= 8017)
        pick(8001, Row<EFaxBadFormat, EBadGraphicsFormat, EConvertAbort, EUnpackAbort, ECantMakeBitmap,
                       EInvalidPageNumber, EFaxBadMachine, EFaxBadModemResult, EFaxTrainError, EFaxInitError,
                       EFaxBusy, EFaxVoiceCall, EFaxDataCall, EFaxNoDialTone, EFaxNoCarrier, EFaxSessionError,
                       EFaxPageError>::list);
    if (c >= 8018 && c <= 8092) Raise<EFax>(code);
    if (c >= 13501 && c <= 13980) Raise<ETapi>(code);
    // Codes in no range, such as 3002, 5001 or anything above 13980, get the library name and the
    // code as given, e.g. "unexpected error -5001".
    throw ECmException(code, GeneralMessage(code));
}

}  // namespace nv::transfer
