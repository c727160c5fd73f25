/*
 * Puts a lock around the scripted receiver, so a test can read its record while the simulated boot
 * loader feeds it. The peer holds only the 'C' request, sent once; bytes pass through it to the
 * shared record.
 */
#include "ScriptedYmodemPeer.h"

#include "SimFrame.h"

#include <algorithm>

namespace vxtest {

std::vector<TYmodemUnit> TScriptedYmodemRecord::Units() const
{
    std::lock_guard lock(FMutex);
    return FReceiver.Units();
}

std::size_t TScriptedYmodemRecord::UnitsAfterAnswer(std::size_t index) const
{
    std::lock_guard lock(FMutex);
    return FReceiver.UnitsAfterAnswer(index);
}

std::vector<std::int64_t> TScriptedYmodemRecord::Times() const
{
    std::lock_guard lock(FMutex);
    return FTimes;
}

std::vector<std::uint8_t> TScriptedYmodemRecord::Take(const std::uint8_t* data, std::size_t length)
{
    std::lock_guard lock(FMutex);
    std::vector<std::uint8_t> answer = FReceiver.Take(data, length);
    // Growing the list fills only the new slots: going from two units to four adds two equal times
    // and keeps the first two.
    FTimes.resize(FReceiver.Units().size(), vxsim::SteadyNowUs());
    return answer;
}

bool TScriptedYmodemRecord::BatchEnded() const
{
    std::lock_guard lock(FMutex);
    const auto& units = FReceiver.Units();
    const auto isEot = [](const TYmodemUnit& u) { return u.Bytes == std::vector<std::uint8_t>{0x04}; };
    const auto isHeader = [](const TYmodemUnit& u) { return u.Bytes.size() == 133; };
    const auto eot = std::find_if(units.begin(), units.end(), isEot);
    // The search starts at the EOT because the opening header has 133 bytes too and must not
    // count.
    return eot != units.end() && std::any_of(eot, units.end(), isHeader);
}

std::vector<std::uint8_t> TScriptedYmodemPeer::Pump()
{
    if (FAsked)
        return {};
    FAsked = true;
    return {'C'};
}

} // namespace vxtest
