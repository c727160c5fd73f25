/*
 * Cuts the sender's byte stream into units by their first byte and answers each complete one from
 * the script. A partial unit stays in FPartial between calls, so a block may arrive in pieces of
 * any size.
 */
#include "ScriptedYmodemReceiver.h"

namespace vxtest {

namespace {

constexpr std::uint8_t Soh = 0x01;
constexpr std::uint8_t Stx = 0x02;
constexpr std::uint8_t Eot = 0x04;
constexpr std::uint8_t Ack = 0x06;
constexpr std::uint8_t Nak = 0x15;
constexpr std::uint8_t AskCrc = 'C';

std::size_t UnitLength(std::uint8_t first)
{
    switch (first) {
    case Soh: return 133;
    case Stx: return 1029;
    case Eot: return 1;
    default: return 0;
    }
}

} // namespace

std::vector<std::uint8_t> TScriptedYmodemReceiver::Take(const std::uint8_t* data, std::size_t length)
{
    std::vector<std::uint8_t> answer;
    for (std::size_t i = 0; i < length; ++i) {
        // A byte that starts no unit is stray only between units; inside a block the same value is
        // plain content. Strays use up no answer of the script.
        if (FPartial.empty() && UnitLength(data[i]) == 0) {
            FUnits.push_back({{data[i]}, true});
            continue;
        }
        FPartial.push_back(data[i]);
        if (FPartial.size() == UnitLength(FPartial[0]))
            Complete(answer);
    }
    return answer;
}

void TScriptedYmodemReceiver::Complete(std::vector<std::uint8_t>& answer)
{
    // The count moves for SOH blocks alone, so just the first one gets 'C' with its Ack.
    const bool header = FPartial[0] == Soh && FHeaders++ == 0;
    FUnits.push_back({FPartial, false});
    FPartial.clear();
    const TYmodemReply reply = FAnswered < FScript.size() ? FScript[FAnswered] : TYmodemReply::Ack;
    ++FAnswered;
    // The count includes the unit being answered: with 1 stored here and 3 units later,
    // UnitsAfterAnswer gives 2.
    FUnitsAtAnswer.push_back(FUnits.size());
    switch (reply) {
    case TYmodemReply::Ack:
        answer.push_back(Ack);
        if (header)
            answer.push_back(AskCrc);
        break;
    case TYmodemReply::AckAlone: answer.push_back(Ack); break;
    case TYmodemReply::Nak: answer.push_back(Nak); break;
    case TYmodemReply::Silence: break;
    case TYmodemReply::Stray: answer.push_back('X'); break;
    case TYmodemReply::AckAndAsk:
        answer.push_back(Ack);
        answer.push_back(AskCrc);
        break;
    }
}

std::size_t TScriptedYmodemReceiver::UnitsAfterAnswer(std::size_t index) const
{
    if (index >= FUnitsAtAnswer.size())
        return 0;
    return FUnits.size() - FUnitsAtAnswer[index];
}

} // namespace vxtest
