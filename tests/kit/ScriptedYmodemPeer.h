#pragma once
// The scripted YMODEM receiver behind the simulated boot loader, in place of rb: it asks for
// the header with 'C' once the boot loader has started it, as rb does, and answers each block
// by its script. The record stays with the test, with the time each unit arrived.
#include "ScriptedYmodemReceiver.h"
#include "SimYmodemPeer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace vxtest {

class TScriptedYmodemRecord {
public:
    explicit TScriptedYmodemRecord(std::vector<TYmodemReply> script = {}) : FReceiver(std::move(script)) {}

    std::vector<TYmodemUnit> Units() const;
    std::size_t UnitsAfterAnswer(std::size_t index) const;
    // The steady-clock time (us) at which each unit was complete.
    std::vector<std::int64_t> Times() const;

    std::vector<std::uint8_t> Take(const std::uint8_t* data, std::size_t length);
    // An EOT and a header after it came: the batch is over.
    bool BatchEnded() const;

private:
    mutable std::mutex FMutex;
    TScriptedYmodemReceiver FReceiver;
    std::vector<std::int64_t> FTimes;
};

class TScriptedYmodemPeer : public vxsim::TSimYmodemPeer {
public:
    explicit TScriptedYmodemPeer(std::shared_ptr<TScriptedYmodemRecord> record) : FRecord(std::move(record)) {}

    std::vector<std::uint8_t> Take(const std::uint8_t* data, std::size_t length) override
    {
        return FRecord->Take(data, length);
    }
    std::vector<std::uint8_t> Pump() override;
    bool BatchEnded() const override { return FRecord->BatchEnded(); }

private:
    std::shared_ptr<TScriptedYmodemRecord> FRecord;
    bool FAsked = false;
};

} // namespace vxtest
