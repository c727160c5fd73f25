// A scope file saved over a good one on a full disk: the good one stays byte for byte and the
// text says why.
#include "FullDisk.h"
#include "scope/ScopeFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

using namespace vx;

namespace {

// Makes a set with one channel of the given length. Samples climb by 31 (0, 31, 62 and so on), so
// the count alone decides how large the file becomes.
std::unique_ptr<TSampleSet> SavedSet(const std::string& name, int count)
{
    auto set = std::make_unique<TSampleSet>();
    set->ScopeName = name;
    set->Count = count;
    set->SampleTime = 1.0 / 770;
    SChannelData& channel = set->AddChannel(std::make_unique<SChannelData>(count));
    channel.ChannelName = "Velocity";
    channel.UnitName = "RPM";
    channel.Factor = 1.0;
    for (int k = 0; k < count; ++k)
        channel.SetSample(static_cast<std::size_t>(k), k * 31);
    return set;
}

std::string SavedBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(ScopeFileSave, AFullDiskKeepsTheFileThatWasThere)
{
    vxtest::TFullDisk disk;
    const auto path = disk / "run.VoxScopes";
    ASSERT_EQ(SaveScopeFile(path.string(), {SavedSet("good", 10).get()}), "");
    const std::string good = SavedBytes(path);
    // SavedBytes gives an empty string for a file it cannot open, so without this check the last
    // comparison could pass on two empty strings.
    ASSERT_FALSE(good.empty());
    // The disk is filled only after the good file is written. The second set, with 2000 samples
    // against 10, then needs room that is no longer there.
    disk.Fill();

    const std::string failure = SaveScopeFile(path.string(), {SavedSet("longer", 2000).get()});
    EXPECT_TRUE(failure.starts_with(ScopeFileSaveFailure)) << failure;
    EXPECT_NE(failure.find(disk.Reason()), std::string::npos) << failure;
    EXPECT_EQ(SavedBytes(path), good);
}
