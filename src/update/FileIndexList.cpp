// The rows of the firmware list: which files are offered, their texts and their order.
#include "update/FileIndex.h"

#include "link/MotorKinds.h"
#include "platform/FirmwareVersion.h"
#include "update/FirmwareHeader.h"
#include "update/FirmwareWords.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vx {

namespace {

constexpr int HighestTarget = 11;
constexpr int EthernetTarget = 10;
constexpr int EncoderTarget = 11;
constexpr int NoTarget = -1;
constexpr int EncoderOfferedOption = 2;

// The family groups of target-0 rows after the words without a pattern (family 54 among them).
constexpr std::array<int, 13> FamilyGroupOrder = {126, 118, 110, 102, 94, 86, 78, 70, 14, 46, 6, 22, 38};

// The sort rank of a target-0 word among the family groups. Family 126 gets 1 and family 38 gets
// 13; a word without a pattern, where PatternFamily gives -1, and family 54 are not in the array
// and share rank 0, ahead of them all.
int FamilyGroup(std::uint32_t word)
{
    const int family = PatternFamily(word);
    const auto at = std::find(FamilyGroupOrder.begin(), FamilyGroupOrder.end(), family);
    return at == FamilyGroupOrder.end() ? 0 : static_cast<int>(at - FamilyGroupOrder.begin()) + 1;
}

// Families 1 and 17 have targets of their own; every other family, 0 included, takes its firmware
// from target 0.
int MotorTarget(int family)
{
    return family == 1 ? 8 : family == 17 ? 9 : 0;
}

// The programmable modules 7 and 8 take the Rx module firmware, as type 4 does.
std::vector<int> ModuleTargets(int moduleType)
{
    if (moduleType >= 52 && moduleType <= 57)
        return {EthernetTarget};
    if (moduleType == 7 || moduleType == 8)
        return {1, 4};
    return {moduleType};
}

// The small servo family takes the motor firmware without a family pattern.
bool PassesFamilyTest(std::uint32_t word, int family)
{
    if (family == 0)
        return PatternFamily(word) == -1;
    return IsFamilyWord(word, family);
}

// Equal masks match even when both are 0; otherwise one shared bit is enough. File mask 6 fits
// motor mask 4, while file mask 0 does not.
bool MasksMatch(std::uint32_t fileMask, std::uint32_t motorMask)
{
    return fileMask == motorMask || (fileMask & motorMask) != 0;
}

// Tests one index entry against the filter and the best word so far. The comparisons are strict,
// so the earlier of two equal versions stays, and since VersionKey(0) is 1, an entry whose version
// word is 0 is not picked.
bool BeatsBest(const SFileInfo& info, std::uint32_t bestWord, int target, const SFileListFilter& filter)
{
    const std::uint32_t word = info.VersionWord;
    switch (target) {
    case 0:
        return PassesFamilyTest(word, filter.MotorFamily) && VersionKey(word) > VersionKey(bestWord);
    case EthernetTarget:
        // Ethernet words are compared whole, as two version bytes without a beta bit; the module
        // type comes from the description because all these modules share target 10.
        return word > bestWord && EthernetModuleType(info.Description) == filter.ModuleType;
    case EncoderTarget:
        return MotorTarget(filter.MotorFamily) == 9 && filter.EncoderOption == EncoderOfferedOption
            && word > bestWord;
    default:
        return VersionKey(word) > VersionKey(bestWord) && MasksMatch(info.HardwareMask, filter.HardwareMask);
    }
}

bool IsOfferedTarget(int target, const SFileListFilter& filter)
{
    const std::vector<int> modules = ModuleTargets(filter.ModuleType);
    // NoTarget cannot equal a target of the loop in FillFileList, which starts at 0.
    const int encoder = filter.MotorFamily == 17 ? EncoderTarget : NoTarget;
    return target == MotorTarget(filter.MotorFamily) || target == encoder
        || std::find(modules.begin(), modules.end(), target) != modules.end();
}

} // namespace

SFileItem AddFileItem(std::size_t entry, const SFileInfo& info)
{
    SFileItem item;
    item.Entry = entry;
    item.Caption = info.Description;
    if (info.Target == EthernetTarget || info.Target == EncoderTarget)
        item.Version = ByteVersionText(info.VersionWord);
    else
        item.Version = FormatFirmwareVersion(static_cast<std::int32_t>(info.VersionWord));
    item.Hardware = HardwareName(info.Target, info.VersionWord);
    return item;
}

// Negative when a goes before b: lower target first, then lower family group within target 0, then
// the higher version key, so the newest version is on top.
int CompareFileItems(const SFileInfo& a, const SFileInfo& b)
{
    if (a.Target != b.Target)
        return a.Target < b.Target ? -1 : 1;
    if (a.Target == 0) {
        const int groupA = FamilyGroup(a.VersionWord);
        const int groupB = FamilyGroup(b.VersionWord);
        if (groupA != groupB)
            return groupA < groupB ? -1 : 1;
    }
    const int keyA = VersionKey(a.VersionWord);
    const int keyB = VersionKey(b.VersionWord);
    return keyA > keyB ? -1 : keyA < keyB ? 1 : 0;
}

std::vector<SFileItem> FillFileList(const std::vector<SFileInfo>& index, const SFileListFilter& filter)
{
    std::vector<SFileItem> rows;
    for (int target = 0; target <= HighestTarget; ++target) {
        if (filter.ShowAll) {
            for (std::size_t i = 0; i < index.size(); ++i)
                if (index[i].Target == target)
                    rows.push_back(AddFileItem(i, index[i]));
            continue;
        }
        if (!IsOfferedTarget(target, filter))
            continue;
        // An optional rather than a marker index, as entry 0 can itself be the best.
        std::optional<std::size_t> best;
        std::uint32_t bestWord = 0;
        for (std::size_t i = 0; i < index.size(); ++i) {
            if (index[i].Target == target && BeatsBest(index[i], bestWord, target, filter)) {
                best = i;
                bestWord = index[i].VersionWord;
            }
        }
        if (best)
            rows.push_back(AddFileItem(*best, index[*best]));
    }
    // Rows are compared through Entry, their position in the index, so the index must stay
    // unchanged here; stable sorting leaves rows that compare equal in index order.
    std::stable_sort(rows.begin(), rows.end(), [&](const SFileItem& a, const SFileItem& b) {
        return CompareFileItems(index[a.Entry], index[b.Entry]) < 0;
    });
    return rows;
}

} // namespace vx
