#pragma once
// Reading reply frames from a byte source: the port, or a span of bytes (tests, fuzzing).
// The checks and failures are those of the frame primitives: a mismatch throws vx::Exception
// with a FramingText message, a status other than 0 the plain int ReplyFailure, a source that
// runs dry the port's TSerErr 3.
#include "link/MotorFraming.h"

#include <cstddef>
#include <cstdint>

namespace vx {

class TSerCom;

class TReplyBytes {
public:
    virtual ~TReplyBytes() = default;
    virtual int ReadByte() = 0;
};

class TPortReplyBytes : public TReplyBytes {
public:
    explicit TPortReplyBytes(TSerCom& port) : FPort(port) {}
    int ReadByte() override;

private:
    TSerCom& FPort;
};

class TSpanReplyBytes : public TReplyBytes {
public:
    TSpanReplyBytes(const std::uint8_t* data, std::size_t length) : FData(data), FLength(length) {}
    int ReadByte() override;
    std::size_t Remaining() const { return FLength - FPos; }

private:
    const std::uint8_t* FData;
    std::size_t FLength;
    std::size_t FPos = 0;
};

class TReplyReader {
public:
    explicit TReplyReader(TReplyBytes& bytes) : FBytes(bytes) {}
    // One raw byte; value -1 accepts any byte.
    int Expect(int value);
    void Header(int header);  // three times
    int GetU8();              // a byte and its complement
    int GetS8();
    int GetU16();             // two pairs, least significant first
    // The status pair: anything but 0 is the reply failure.
    void Status();
    void EndSync();
    void Ack();

private:
    TReplyBytes& FBytes;
};

} // namespace vx
