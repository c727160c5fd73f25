#pragma once
// A YMODEM receiver that answers as a test tells it, for the cases a real receiver cannot
// play: it splits what it is given into the header and end-of-batch blocks (SOH, 133 bytes),
// the data blocks (STX, 1029 bytes) and the EOT, records each, and answers each with the next
// answer of its script (after the script: an acknowledgement, with 'C' after a header).
#include <cstdint>
#include <vector>

namespace vxtest {

// Ack after a header comes with 'C'; AckAlone never does.
enum class TYmodemReply { Ack, Nak, Silence, Stray, AckAndAsk, AckAlone };

struct TYmodemUnit {
    std::vector<std::uint8_t> Bytes;
    // Bytes that came after the unit before it was complete are no part of it; a unit that
    // began with no start byte is recorded byte by byte as stray.
    bool Stray = false;
};

class TScriptedYmodemReceiver {
public:
    explicit TScriptedYmodemReceiver(std::vector<TYmodemReply> script = {}) : FScript(std::move(script)) {}

    // Takes bytes from the sender; returns what the receiver answers to them.
    std::vector<std::uint8_t> Take(const std::uint8_t* data, std::size_t length);

    const std::vector<TYmodemUnit>& Units() const { return FUnits; }
    // The units that arrived after the script's answer number index had been given.
    std::size_t UnitsAfterAnswer(std::size_t index) const;

private:
    void Complete(std::vector<std::uint8_t>& answer);

    std::vector<TYmodemReply> FScript;
    std::size_t FAnswered = 0;
    int FHeaders = 0;
    std::vector<std::uint8_t> FPartial;
    std::vector<TYmodemUnit> FUnits;
    // For each answer given, how many units had arrived by then.
    std::vector<std::size_t> FUnitsAtAnswer;
};

} // namespace vxtest
