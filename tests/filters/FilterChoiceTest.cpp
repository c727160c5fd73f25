// The selector's choices without widgets: which cells and buttons a data file enables, the
// identifier shown and typed, the motor's filter word, grid clicks and the degree.
#include "filters/FilterChoice.h"

#include "SelectorFiles.h"

#include <gtest/gtest.h>

namespace {

using vx::CManyFilt;
using vx::TFilterChoice;

class FilterChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Large.LoadBytes(vxtest::LargeFile(), "manyfiltbig.dat");
        Small.LoadBytes(vxtest::SmallFile(), "manyfilt.dat");
    }
    // A large motor with its divider list shown, on the second divider.
    void LargeWithDivider(TFilterChoice& c)
    {
        c.SetMotorModel(11, 400, Small, Large);
        c.Dividers.ItemIndex = 1;
        c.ShowDividerChoice();
    }
    bool Cell(const TFilterChoice& c, int column, int row) { return c.CellEnabled[static_cast<std::size_t>(column * 5 + row)]; }
    CManyFilt Large;
    CManyFilt Small;
};

TEST_F(FilterChoiceTest, TheGridEnablesTheCellsWithAFilterForSomeDampingKind)
{
    TFilterChoice c;
    LargeWithDivider(c);
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(Cell(c, column, row), !(column == 0 && row == 4)) << column << "," << row;
    // Column 4 has filters on the second divider only.
    c.Dividers.ItemIndex = 0;
    c.RefreshAll();
    EXPECT_FALSE(Cell(c, 4, 0));
    EXPECT_TRUE(Cell(c, 3, 0));

    // The small file: column 3 lives on damping 4 alone; the top-right cell has no filter, and
    // nothing exists before a current filter is chosen.
    TFilterChoice s;
    s.SetMotorModel(2, 140, Small, Large);
    EXPECT_FALSE(Cell(s, 2, 2));
    s.SetCurrentFilter(1);
    EXPECT_TRUE(Cell(s, 3, 2));
    EXPECT_FALSE(Cell(s, 4, 0));
    EXPECT_TRUE(Cell(s, 4, 1));
    s.SetCurrentFilter(2);
    EXPECT_FALSE(Cell(s, 2, 2));
}

TEST_F(FilterChoiceTest, ButtonsFollowTheCellAndTheDampingKind)
{
    TFilterChoice c;
    LargeWithDivider(c);
    ASSERT_TRUE(c.GridClick(12 + 25 + 3, 3));  // column 1, row 0: damping 2 only
    EXPECT_EQ(c.DampingEnabled, (std::array<bool, 5>{false, false, true, false, false}));
    // No damping checked yet: no feed-forward kind.
    EXPECT_EQ(c.FeedForwardEnabled, (std::array<bool, 5>{}));
    c.CheckDamping(2);
    EXPECT_EQ(c.FeedForwardEnabled, (std::array<bool, 5>{true, true, true, true, false}));
    c.CheckFeedForward(3);
    // Another cell without damping 2... column 2 has all of them: the checks stay.
    ASSERT_TRUE(c.GridClick(12 + 50 + 3, 3));
    EXPECT_EQ(c.Damping, 2);
    EXPECT_EQ(c.FeedForward, 3);
    // Back in column 1 a damping kind it lacks is unchecked.
    c.CheckDamping(0);
    ASSERT_TRUE(c.GridClick(12 + 25 + 3, 3));
    EXPECT_EQ(c.Damping, -1);
    EXPECT_EQ(c.FeedForward, -1);
    EXPECT_EQ(c.FilterId, "KRF????");
}

TEST_F(FilterChoiceTest, TheIdentifierShownAndTyped)
{
    TFilterChoice c;
    LargeWithDivider(c);
    c.SelCol = 2;
    c.SelRow = 1;
    c.UpdateDamping();
    c.CheckDamping(0);
    c.CheckFeedForward(3);
    EXPECT_EQ(c.FilterId, "KRF24203");

    TFilterChoice typed;
    LargeWithDivider(typed);
    typed.Dividers.ItemIndex = 0;
    EXPECT_EQ(typed.IdDigits(), 5);
    EXPECT_EQ(typed.IdPrompt("Enter"), "Enter\nEx. 11202");
    ASSERT_TRUE(typed.SelectById("24203"));
    EXPECT_EQ(typed.SelCol, 2);
    EXPECT_EQ(typed.SelRow, 1);
    EXPECT_EQ(typed.Damping, 0);
    EXPECT_EQ(typed.FeedForward, 3);
    EXPECT_EQ(typed.Dividers.ItemIndex, 1);
    EXPECT_EQ(typed.FilterId, "KRF24203");

    // Refused texts change nothing: a wrong length, a letter, feed-forward 4 (no such filter),
    // the empty cell, a damping digit past the buttons, and a row past the grid.
    for (const char* text : {"4203", "242030", "2x203", "24204", "21003", "24293", "27203"}) {
        EXPECT_FALSE(typed.SelectById(text)) << text;
        EXPECT_EQ(typed.FilterId, "KRF24203") << text;
        EXPECT_EQ(typed.SelCol, 2) << text;
        EXPECT_EQ(typed.FeedForward, 3) << text;
    }
}

TEST_F(FilterChoiceTest, SmallMotorsNameTheCurrentFilterAndTheModelsFile)
{
    TFilterChoice c;
    c.SetMotorModel(2, 140, Small, Large);
    EXPECT_FALSE(c.LargeMotor);
    EXPECT_EQ(c.Active, &Small);
    EXPECT_TRUE(c.CurrentFilterShown);
    EXPECT_FALSE(c.SampFreqShown);
    EXPECT_FALSE(c.MoreOptionsShown);
    EXPECT_EQ(c.Selection[5], 2);
    ASSERT_TRUE(c.SelectById("13214"));
    EXPECT_EQ(c.CurrentFilter, 1);
    EXPECT_EQ(c.SelCol, 2);
    EXPECT_EQ(c.SelRow, 2);
    EXPECT_EQ(c.FilterId, "KSF13214");
    // Another model of the small file has no filters.
    c.SetMotorModel(1, 120, Small, Large);
    EXPECT_EQ(c.FilterId, "KSF????");

    TFilterChoice large;
    large.SetMotorModel(11, 400, Small, Large);
    EXPECT_TRUE(large.MoreOptionsShown);
    EXPECT_FALSE(large.SampFreqShown);
    EXPECT_FALSE(large.CurrentFilterShown);
    EXPECT_EQ(large.CurrentFilter, 0);
    EXPECT_EQ(large.IdDigits(), 4);
    EXPECT_EQ(large.IdPrompt("Enter"), "Enter\nEx. 1202");
}

TEST_F(FilterChoiceTest, WithoutDataFilesNoIndexNamesAFilter)
{
    CManyFilt none;
    for (int modelIndex : {2, 11}) {
        TFilterChoice c;
        c.SetMotorModel(modelIndex, 140, none, none);
        c.SetCurrentFilter(0);
        EXPECT_EQ(c.CellEnabled, (std::array<bool, 25>{})) << modelIndex;
        EXPECT_EQ(c.FilterId, modelIndex > 10 ? "KRF????" : "KSF????");
        EXPECT_FALSE(c.SelectById(modelIndex > 10 ? "2420" : "02420"));
    }
}

TEST(FilterChoice, TheTopLeftCellIsTheLastSpeedAndTheFirstHardness)
{
    for (const int d1 : {5, 7}) {
        TFilterChoice c;
        c.Dims = {0, static_cast<std::int16_t>(d1), 5, 5, 5, 1, 1, 1};
        c.SelCol = 0;
        c.SelRow = 0;
        c.ReadSelection();
        EXPECT_EQ(c.Selection[1], d1 - 1);
        EXPECT_EQ(c.Selection[2], 0);
    }
}

TEST_F(FilterChoiceTest, TheMotorsFilterWord)
{
    struct TCase {
        const char* What;
        std::uint32_t Word;
        int Col, Row, Damping, FeedForward, Track, Divider;
    };
    const TCase cases[] = {
        {"kind 2", 0x02010432, 3, 4, 1, 0, 5, -1},
        {"kind 4 on divider 1", 4u | (3u << 4) | (2u << 10) | (2u << 16) | (1u << 24), 3, 4, 2, 0, 10, 1},
        {"feed-forward 5", 0x0001A4A2, 2, 3, 1, -1, 5, 0},
        {"feed-forward 7", 0x0001E4A2, 2, 3, 1, -1, 5, 0},
        {"damping 6", 0x000118A2, 2, 3, -1, 0, 5, 0},
        {"part 2 of 7: no cell", 0x00010472, -1, -1, 1, 0, 5, 0},
        {"kind 0", 0x0001A4A0, -1, -1, -1, -1, 0, -1},
    };
    for (const TCase& k : cases) {
        TFilterChoice c;
        c.SetMotorModel(11, 400, Small, Large);
        c.ShowDividerChoice();
        c.Dividers.ItemIndex = 1;
        c.SelCol = 1;
        c.SelRow = 1;
        c.CheckDamping(2);
        c.CheckFeedForward(2);
        c.ShowFilterWord(k.Word);
        EXPECT_EQ(c.SelCol, k.Col) << k.What;
        EXPECT_EQ(c.SelRow, k.Row) << k.What;
        EXPECT_EQ(c.Damping, k.Damping) << k.What;
        EXPECT_EQ(c.FeedForward, k.FeedForward) << k.What;
        EXPECT_EQ(c.TrackPosition, k.Track) << k.What;
        EXPECT_DOUBLE_EQ(c.Degree, TFilterChoice::DegreeOf(k.Track)) << k.What;
        EXPECT_EQ(c.Dividers.ItemIndex, k.Divider) << k.What;
        EXPECT_EQ(c.HardnessOverlay(), k.Col < 0 ? 0 : 5 - k.Col) << k.What;
        EXPECT_EQ(c.SpeedOverlay(), k.Row < 0 ? 0 : 5 - k.Row) << k.What;
    }
}

TEST_F(FilterChoiceTest, ASmallMotorsWordCarriesTheCurrentFilter)
{
    TFilterChoice c;
    c.SetMotorModel(2, 140, Small, Large);
    // Kind 3, column 1, row 2, damping 1, feed-forward 4, current filter 1, track 2 x 5.
    const std::uint32_t word = 3u | (1u << 4) | (2u << 7) | (1u << 10) | (4u << 13) | (1u << 16) | (2u << 18);
    c.ShowFilterWord(word);
    EXPECT_EQ(c.CurrentFilter, 1);
    EXPECT_EQ(c.SelCol, 1);
    EXPECT_EQ(c.SelRow, 2);
    EXPECT_EQ(c.TrackPosition, 10);
    EXPECT_EQ(c.FilterId, "KSF13114");
    EXPECT_TRUE(c.CellEnabled[3 * 5 + 2]);
    // A current filter of 3 names none of the three options.
    c.ShowFilterWord(word | (3u << 16));
    EXPECT_EQ(c.CurrentFilter, -1);
    EXPECT_EQ(c.FilterId, "KSF????");
}

TEST_F(FilterChoiceTest, GridClicksAndTheMarker)
{
    TFilterChoice c;
    LargeWithDivider(c);
    struct TCase {
        int X, Y, Col, Row;
    };
    for (const TCase& k : {TCase{5, 0, 0, 0}, TCase{200, 0, 4, 0}, TCase{40, 130, 1, 4}, TCase{113, 74, 4, 2}}) {
        ASSERT_TRUE(c.GridClick(k.X, k.Y)) << k.X;
        EXPECT_EQ(c.SelCol, k.Col) << k.X;
        EXPECT_EQ(c.SelRow, k.Row) << k.X;
    }
    // The disabled cell (column 0, bottom row) keeps the former choice.
    EXPECT_FALSE(c.GridClick(20, 110));
    EXPECT_EQ(c.SelCol, 4);
    EXPECT_EQ(c.SelRow, 2);
    const vx::TGridPoint marker = c.MarkerAt(10, 20);
    EXPECT_EQ(marker.X, 10 + 4 * 25 + 21);
    EXPECT_EQ(marker.Y, 20 + 2 * 25 + 11);
    const vx::TGridPoint mark = TFilterChoice::DisabledMarkAt(0, 4);
    EXPECT_EQ(mark.X, 19);
    EXPECT_EQ(mark.Y, 109);
}

TEST(FilterChoice, TheDegreeAndTheTicks)
{
    struct TCase {
        int Position;
        double Degree;
    };
    for (const TCase& k : {TCase{0, 0.0}, TCase{250, 47.5}, TCase{500, 95.0}, TCase{750, 100.0}, TCase{1000, 105.0}})
        EXPECT_NEAR(TFilterChoice::DegreeOf(k.Position), k.Degree, 1e-9) << k.Position;
    const std::vector<int> ticks{26, 53, 79, 105, 132, 158, 184, 211, 237, 263, 289, 316, 342, 368, 395, 421, 447, 474, 500, 750};
    EXPECT_EQ(TFilterChoice::Ticks(), ticks);
}

} // namespace
