#pragma once
// Library error codes: texts from the built-in tables, the exception classes
// and the mapping of a negative result code to its exception.
#include "transfer/cmbase.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace nv::transfer {

// Text of a library error code (sign and bits above 16 ignored); "Error <n>"
// when the table has none. At most 255 characters.
std::string LibraryErrorText(int code);

class ECmException : public std::runtime_error {
public:
    explicit ECmException(int code);
    ECmException(int code, const std::string& message) : std::runtime_error(message), ErrorCode(code) {}
    int ErrorCode;
};

#define NV_CM_EXCEPTION(Name, Base)  \
    class Name : public Base {       \
    public:                          \
        using Base::Base;            \
    };

NV_CM_EXCEPTION(EGeneral, ECmException)
NV_CM_EXCEPTION(EOpenComm, ECmException)
NV_CM_EXCEPTION(ESerialIO, ECmException)
NV_CM_EXCEPTION(EModem, ECmException)
NV_CM_EXCEPTION(ETrigger, ECmException)
NV_CM_EXCEPTION(EPacket, ECmException)
NV_CM_EXCEPTION(EProtocol, ECmException)
NV_CM_EXCEPTION(EINI, ECmException)
NV_CM_EXCEPTION(EFax, ECmException)
NV_CM_EXCEPTION(ETapi, ECmException)
NV_CM_EXCEPTION(ERas, ECmException)

NV_CM_EXCEPTION(EBadArgument, EGeneral)
NV_CM_EXCEPTION(EBufferTooBig, EGeneral)
NV_CM_EXCEPTION(ECannotUseWithWinSock, EGeneral)
NV_CM_EXCEPTION(EGotQuitMsg, EGeneral)
NV_CM_EXCEPTION(EInternal, EGeneral)
NV_CM_EXCEPTION(EModemNotAssigned, EGeneral)
NV_CM_EXCEPTION(EPhonebookNotAssigned, EGeneral)
NV_CM_EXCEPTION(EPortNotAssigned, EGeneral)

NV_CM_EXCEPTION(EBadId, EOpenComm)
NV_CM_EXCEPTION(EBaudRate, EOpenComm)
NV_CM_EXCEPTION(EByteSize, EOpenComm)
NV_CM_EXCEPTION(EDefault, EOpenComm)
NV_CM_EXCEPTION(EHardware, EOpenComm)
NV_CM_EXCEPTION(EMemory, EOpenComm)
NV_CM_EXCEPTION(ECommNotOpen, EOpenComm)
NV_CM_EXCEPTION(EAlreadyOpen, EOpenComm)
NV_CM_EXCEPTION(ENoHandles, EOpenComm)
NV_CM_EXCEPTION(ENoTimers, EOpenComm)
NV_CM_EXCEPTION(ENoPortSelected, EOpenComm)
NV_CM_EXCEPTION(ENotOpenedByTapi, EOpenComm)

NV_CM_EXCEPTION(ENullApi, ESerialIO)
NV_CM_EXCEPTION(ERegisterHandlerFailed, ESerialIO)
NV_CM_EXCEPTION(EPutBlockFail, ESerialIO)
NV_CM_EXCEPTION(EGetBlockFail, ESerialIO)
NV_CM_EXCEPTION(EOutputBufferTooSmall, ESerialIO)
NV_CM_EXCEPTION(EBufferIsEmpty, ESerialIO)
NV_CM_EXCEPTION(ETracingNotEnabled, ESerialIO)
NV_CM_EXCEPTION(ELoggingNotEnabled, ESerialIO)
NV_CM_EXCEPTION(EBaseAddressNotSet, ESerialIO)

NV_CM_EXCEPTION(EModemNotStarted, EModem)
NV_CM_EXCEPTION(EModemBusy, EModem)
NV_CM_EXCEPTION(EModemNotDialing, EModem)
NV_CM_EXCEPTION(EModemNotResponding, EModem)
NV_CM_EXCEPTION(EModemRejectedCommand, EModem)
NV_CM_EXCEPTION(EModemStatusMismatch, EModem)
NV_CM_EXCEPTION(EAlreadyDialing, EModem)
NV_CM_EXCEPTION(ENotDialing, EModem)

NV_CM_EXCEPTION(ETriggerTooLong, ETrigger)
NV_CM_EXCEPTION(EBadTriggerHandle, ETrigger)

NV_CM_EXCEPTION(EInvalidProperty, EPacket)

NV_CM_EXCEPTION(EKeyTooLong, EINI)
NV_CM_EXCEPTION(EDataTooLarge, EINI)
NV_CM_EXCEPTION(EIniWrite, EINI)
NV_CM_EXCEPTION(EIniRead, EINI)
NV_CM_EXCEPTION(ERecordExists, EINI)
NV_CM_EXCEPTION(ERecordNotFound, EINI)
NV_CM_EXCEPTION(EDatabaseFull, EINI)
NV_CM_EXCEPTION(EDatabaseEmpty, EINI)
NV_CM_EXCEPTION(EBadFieldList, EINI)
NV_CM_EXCEPTION(EBadFieldForIndex, EINI)

NV_CM_EXCEPTION(EFaxBadFormat, EFax)
NV_CM_EXCEPTION(EBadGraphicsFormat, EFax)
NV_CM_EXCEPTION(EConvertAbort, EFax)
NV_CM_EXCEPTION(EUnpackAbort, EFax)
NV_CM_EXCEPTION(ECantMakeBitmap, EFax)
NV_CM_EXCEPTION(EInvalidPageNumber, EFax)
NV_CM_EXCEPTION(EFaxBadMachine, EFax)
NV_CM_EXCEPTION(EFaxBadModemResult, EFax)
NV_CM_EXCEPTION(EFaxTrainError, EFax)
NV_CM_EXCEPTION(EFaxInitError, EFax)
NV_CM_EXCEPTION(EFaxBusy, EFax)
NV_CM_EXCEPTION(EFaxVoiceCall, EFax)
NV_CM_EXCEPTION(EFaxDataCall, EFax)
NV_CM_EXCEPTION(EFaxNoDialTone, EFax)
NV_CM_EXCEPTION(EFaxNoCarrier, EFax)
NV_CM_EXCEPTION(EFaxSessionError, EFax)
NV_CM_EXCEPTION(EFaxPageError, EFax)

NV_CM_EXCEPTION(ERasLoadFail, ERas)

#undef NV_CM_EXCEPTION

// The run-time library's input/output error (codes 2 to 162).
class EInOutError : public std::runtime_error {
public:
    EInOutError(int code, const std::string& message) : std::runtime_error(message), ErrorCode(code) {}
    int ErrorCode;
};

class ECmStringResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Socket errors; not an ECmException.
class ECmSocketException : public std::runtime_error {
public:
    explicit ECmSocketException(int code);
    struct StartFailure {};
    // The socket library could not be started: "Winsock not initialized - %s".
    ECmSocketException(int startError, StartFailure);
    int ErrorCode;
};

// Returns code when it is not negative or the port is being loaded; otherwise
// raises the exception of the code.
int RaiseForErrorCode(const TCmBaseComponent* port, int code);

// String tables in the "STR0" format.
class TCmStringResource {
public:
    // A table built into the program, by resource name.
    explicit TCmStringResource(const std::string& resourceName);
    // A table from raw bytes (kept by the caller while the object lives).
    static TCmStringResource FromBlob(std::string_view blob);
    // Missing identifier: empty text, or ECmStringResourceError when RaiseOnMissing.
    std::string GetString(int32_t id) const;
    bool RaiseOnMissing = false;

private:
    TCmStringResource() = default;
    void Load(std::string_view blob);
    std::string_view blob_;
};

// The two tables of the run.
const TCmStringResource& CmManagerStrings();
const TCmStringResource& CmErrorStrings();

// Generated at build time from tools/cmstr.
std::string_view CmBuiltInResource(const std::string& name);

}  // namespace nv::transfer
