#pragma once
// The frame primitives of the motor protocol, working on one TSerCom.
//
// A request is the command byte three times, each parameter byte followed by its complement,
// then the end sync 0xAA 0xAA. A reply is a header byte three times, byte-and-complement pairs
// and the end sync; commands and writes are answered with the acknowledgement 0x11 0x11 0x11.
//
// Failures, each handled differently by the protocol thread:
// - frame mismatch: vx::Exception with one of the FramingText messages;
// - port failure: vx::TSerErr from the port, passed on unchanged;
// - reply failure: the plain int ReplyFailure (a status other than 0, a wrong register or length).
//
// Threading: runs on the thread that owns the port; keeps no state but the option flag.
#include <cstdint>

namespace vx {

class TSerCom;

namespace FramingText {
constexpr const char* Mismatch = "Forkert data modtaget";
constexpr const char* NoAck =
    "ComThread::GetAck - did not receive expected acknowledgement sequence (0x11, 0x11, 0x11) from motor.";
constexpr const char* NoEndSync =
    "ComThread::GetEndSync - did not receive expected End Sync sequence (0xAA, 0xAA) from motor.";
// Our own: the frames carry the register as one byte, so a larger number is never sent.
constexpr const char* NoMotorRegister = "Register number outside 0 to 255";
} // namespace FramingText

constexpr int ReplyFailure = 1;

enum TMotorCommandByte : std::uint8_t {
    mcReadRegister = 'P',
    mcReadReply = 'R',
    mcWriteRegister = 'R',
    mcStop = 'T',
    mcSync = 'U',
    mcSaveInFlash = 'V',
    mcReset = 'W',
};

class TMotorFraming {
public:
    static constexpr std::uint8_t AckByte = 0x11;
    static constexpr std::uint8_t EndSyncByte = 0xAA;
    // The least the tick count advances after every acknowledgement and end sync.
    static constexpr int WaitTicks = 2;
    // The end of the wait that is spun rather than slept.
    static constexpr int WaitTickSpinUs = 100;
    // How long the identification read lets the line settle before its purge.
    static constexpr int IdentifySettleMs = 200;

    explicit TMotorFraming(TSerCom& port) : FPort(port) {}
    TSerCom& Port() { return FPort; }

    // The WLAN option (TCP to WLAN motors): 1 ms more after every end sync.
    bool FWlanTcp = false;

    void SendCommandByte(int c);
    void PutValue(std::uint8_t b);
    // The end sync, then FlushSend.
    void SendEndSync();
    // Hands the transmit ring to the port; a failure is swallowed (the missing answer fails).
    void FlushSend();

    // Reads one byte; value -1 accepts any byte, any other must match. Returns the byte.
    int Expect(int value);
    int GetU8();
    int GetS8();
    int GetU16();
    void GetAck();
    // The end sync bytes, then the wait after them.
    void GetEndSync();
    // The end sync bytes alone, for a caller that hands on what the reply held before the wait.
    void ExpectEndSync();
    // What follows every end sync before the next request: the WLAN option's millisecond, then
    // WaitTick.
    void WaitAfterEndSync();
    // Waits until the millisecond tick count has advanced by WaitTicks (>= 2 ms).
    static void WaitTick();
    // A register number a read or write frame can carry (0 to 255); any other throws the
    // frame-mismatch exception NoMotorRegister before a byte is staged.
    static void CheckRegister(int reg);

    // Register read: request, then the reply; widthBytes 4 keeps 32 bits, anything else
    // the low 16 sign-extended. The register the reply names goes to replyRegister.
    int ReadRegister(int address, int reg, int widthBytes, int* replyRegister = nullptr);
    void SendReadRequest(int address, int reg);
    // Receives the first 9 bytes of a register read reply and checks its header, the reply
    // byte three times.
    void ReceiveReadReplyHeader();
    // The status byte of a reply; any status but 0 throws ReplyFailure.
    void ExpectStatusOk();
    int ReadRegisterReply(int widthBytes, int* replyRegister = nullptr);
    // The rest of a read reply after its register byte: the length, the value and the end sync
    // bytes, without the wait after them. The value as ReadRegister returns it.
    int ReadValue(int widthBytes);
    // The identification variant: a stray first byte purges the line, the register must
    // match; the line is purged after every read.
    int ReadRegisterIdentify(int address, int reg, int widthBytes);
    // Register write (widthBytes 2 or 4), answered by the acknowledgement.
    void WriteRegister(int address, int reg, int value, int widthBytes);
    // A bare command frame; awaitAck reads the acknowledgement.
    void SendCommand(int address, int command, bool awaitAck);
    // The module register write of one word to every motor (0x83, address 255, length 8, the
    // register's wire id and the word, most significant byte first), sent; no answer read.
    void SendModuleWrite(std::uint32_t wireId, std::uint32_t word);

private:
    int ReadValueAndEndSync(int widthBytes);

    TSerCom& FPort;
};

} // namespace vx
