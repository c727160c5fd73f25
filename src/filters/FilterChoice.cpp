/*
 * Keeps a choice of grid cell, damping, feed-forward, current filter and divider consistent with
 * the records of the active data file, and forms the filter's identifier. Choices are stored in
 * the control fields, ReadSelection turns those into the Selection index, and FilterExists looks
 * an index up. A refresh runs from the grid to damping to feed-forward to the identifier, because
 * damping may be cleared on the way and the later steps depend on it. SetMotorModel supplies
 * Active and Dims and has to come before a filter can be found.
 */
#include "filters/FilterChoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vx {

namespace {

std::int32_t Int32At(const std::uint8_t* record, int element)
{
    std::int32_t value;
    std::memcpy(&value, record + 4 * element, sizeof value);
    return value;
}

std::int16_t Int16At(const std::uint8_t* record, int element)
{
    std::int16_t value;
    std::memcpy(&value, record + 2 * element, sizeof value);
    return value;
}

bool InButtons(int kind)
{
    return kind >= 0 && kind <= 4;
}

} // namespace

void TFilterChoice::ReadSelection()
{
    Selection[6] = static_cast<std::int16_t>(CurrentFilter);
    // The grid shows the last five indices of dimension 2 and runs dimension 1 upwards: with
    // Dims[1] = 5, row 0 is index 4 and row 4 is index 0. An unselected row of -1 gives Dims[1]
    // itself, which FilterExists refuses.
    Selection[2] = static_cast<std::int16_t>(SelCol + Dims[2] - GridSize);
    Selection[1] = static_cast<std::int16_t>(Dims[1] - SelRow - 1);
    Selection[3] = static_cast<std::int16_t>(Damping);
    Selection[4] = static_cast<std::int16_t>(FeedForward);
    Selection[7] = static_cast<std::int16_t>(LargeMotor ? Dividers.ItemIndex : 0);
    SelectionDegree = Degree;
}

bool TFilterChoice::FilterExists(const CManyFilt::TBlock& index) const
{
    if (!Active || !Active->Loaded)
        return false;
    // Large motors are indexed by divider (part 7), small ones by model (part 5); the other one is
    // not tested. The test precedes RecordAt and also refuses the -1 of an open choice.
    for (int k : {1, 2, 3, 4, 6, LargeMotor ? 7 : 5})
        if (index[k] < 0 || index[k] >= Dims[k])
            return false;
    const std::uint8_t* record = Active->RecordAt(index);
    if (!record)
        return false;
    // A record may be present but empty: a zero in this element means no filter.
    return LargeMotor ? Int32At(record, 6) != 0 : Int16At(record, 0) != 0;
}

void TFilterChoice::BuildGrid()
{
    ReadSelection();
    for (int c = 0; c < GridSize; ++c)
        for (int r = 0; r < GridSize; ++r) {
            CManyFilt::TBlock index = Selection;
            index[2] = static_cast<std::int16_t>(c + Dims[2] - GridSize);
            index[1] = static_cast<std::int16_t>(Dims[1] - r - 1);
            // Feed-forward 0 stands for the cell, which is enabled when at least one damping kind
            // has a filter with it.
            index[4] = 0;
            bool enabled = false;
            for (int k = 0; k < Dims[3] && !enabled; ++k) {
                index[3] = static_cast<std::int16_t>(k);
                enabled = FilterExists(index);
            }
            CellEnabled[static_cast<std::size_t>(c * GridSize + r)] = enabled;
        }
}

void TFilterChoice::UpdateDamping()
{
    ReadSelection();
    for (int k = 0; k < 5; ++k) {
        CManyFilt::TBlock index = Selection;
        index[3] = static_cast<std::int16_t>(k);
        index[4] = 0;
        DampingEnabled[static_cast<std::size_t>(k)] = k < Dims[3] && FilterExists(index);
        // Only the control field is cleared; Selection[3] keeps the old kind until
        // UpdateFeedForward reads the fields again, so that call has to follow.
        if (!DampingEnabled[static_cast<std::size_t>(k)] && Damping == k)
            Damping = -1;
    }
}

void TFilterChoice::UpdateFeedForward()
{
    ReadSelection();
    for (int k = 0; k < 5; ++k) {
        CManyFilt::TBlock index = Selection;
        index[4] = static_cast<std::int16_t>(k);
        const bool enabled = k < Dims[4] && FilterExists(index) && Selection[3] >= 0;
        FeedForwardEnabled[static_cast<std::size_t>(k)] = enabled;
        // Selection[4] still holds the dropped kind, yet the identifier turns to question marks,
        // because this same index has just failed the test.
        if (!enabled && FeedForward == k)
            FeedForward = -1;
    }
    UpdateFilterId();
}

void TFilterChoice::UpdateFilterId()
{
    const CManyFilt::TBlock& s = Selection;
    if (!FilterExists(s)) {
        FilterId = LargeMotor ? "KRF????" : "KSF????";
        return;
    }
    // Part 1 is shown one higher, parts 2 to 4 as they are: for a small motor, parts 6, 1, 2, 3, 4
    // of 1, 0, 2, 0, 2 give KSF11202.
    const std::string cell = std::to_string(s[1] + 1) + std::to_string(s[2]) + std::to_string(s[3]) + std::to_string(s[4]);
    if (!LargeMotor)
        FilterId = "KSF" + std::to_string(s[6]) + cell;
    else if (SampFreqShown)
        FilterId = "KRF" + std::to_string(s[7] + 1) + cell;
    else
        FilterId = "KRF" + cell;
}

void TFilterChoice::SetMotorModel(int modelIndex, int modelNumber, const CManyFilt& small, const CManyFilt& large)
{
    ModelNumber = modelNumber;
    LargeMotor = modelIndex > 10;
    if (LargeMotor) {
        Selection[5] = 0;
        // Active keeps the address of the caller's object, so the file must stay alive as long as
        // this choice uses it.
        Active = &large;
        CurrentFilterShown = false;
        // Part 6 must be a valid index even when no current filter is offered, so it is fixed at
        // 0.
        CurrentFilter = 0;
        if (!SampFreqShown)
            MoreOptionsShown = true;
    } else {
        Selection[5] = static_cast<std::int16_t>(modelIndex);
        CurrentFilterShown = true;
        SampFreqShown = false;
        MoreOptionsShown = false;
        Active = &small;
    }
    Dims = Active->Dimensions;
    BuildGrid();
    UpdateDamping();
    UpdateFeedForward();
}

void TFilterChoice::ShowDividerChoice()
{
    MoreOptionsShown = false;
    SampFreqShown = true;
    RefreshAll();
}

void TFilterChoice::RefreshAll()
{
    BuildGrid();
    UpdateDamping();
    UpdateFeedForward();
}

bool TFilterChoice::CellInGrid(int column, int row) const
{
    return column >= 0 && column < GridSize && row >= 0 && row < GridSize;
}

void TFilterChoice::SelectCell(int column, int row)
{
    const bool inGrid = CellInGrid(column, row);
    SelCol = inGrid ? column : -1;
    SelRow = inGrid ? row : -1;
}

void TFilterChoice::ShowFilterWord(std::uint32_t word)
{
    // Bits 0 to 3 hold the kind, then come four fields of three bits. With Dims[1] and Dims[2]
    // both 5, 0x01914023 is kind 3, part 2 = 2, part 1 = 0, damping 0, feed-forward 2, current
    // filter 1 and track position 100 * 5 = 500, which selects column 2, row 4.
    const int kind = static_cast<int>(word & 0xF);
    const int part2 = static_cast<int>((word >> 4) & 7);
    const int part1 = static_cast<int>((word >> 7) & 7);
    const int damping = static_cast<int>((word >> 10) & 7);
    const int feedForward = static_cast<int>((word >> 13) & 7);
    if (kind == 2 || kind == 3 || kind == 4) {
        SelectCell(part2 - Dims[2] + GridSize, Dims[1] - part1 - 1);
        // The divider or the current filter first, so the buttons' enabling follows them.
        if (kind == 3) {
            const int current = static_cast<int>((word >> 16) & 3);
            CurrentFilter = current < 3 ? current : -1;
        } else {
            const int divider = static_cast<int>((word >> 24) & 7);
            Dividers.ItemIndex = divider < static_cast<int>(Dividers.Items.size()) ? divider : -1;
        }
        BuildGrid();
        UpdateDamping();
        // Set after UpdateDamping, which might clear it; a reported kind stays checked even if its
        // button is disabled.
        CheckDamping(InButtons(damping) ? damping : -1);
        UpdateFeedForward();
        CheckFeedForward(InButtons(feedForward) ? feedForward : -1);
        SetTrackPosition(static_cast<int>(kind == 3 ? (word >> 18) & 0xFF : (word >> 16) & 0xFF) * 5);
    } else {
        Damping = -1;
        FeedForward = -1;
        Dividers.ItemIndex = -1;
        SelectCell(-1, -1);
        SetTrackPosition(0);
        ReadSelection();
        UpdateFilterId();
    }
}

void TFilterChoice::CheckDamping(int kind)
{
    Damping = kind;
    UpdateFeedForward();
}

void TFilterChoice::CheckFeedForward(int kind)
{
    FeedForward = kind;
    ReadSelection();
    UpdateFilterId();
}

void TFilterChoice::SetCurrentFilter(int index)
{
    CurrentFilter = index >= 0 && index < 3 ? index : -1;
    RefreshAll();
}

void TFilterChoice::SetTrackPosition(int position)
{
    TrackPosition = std::clamp(position, 0, 1000);
    Degree = DegreeOf(TrackPosition);
}

bool TFilterChoice::GridClick(int x, int y)
{
    // Truncating division, so a click left of the first cell still falls into it.
    const int column = std::clamp((x - 12) / CellPitch, 0, GridSize - 1);
    const int row = std::clamp(y / CellPitch, 0, GridSize - 1);
    if (!CellEnabled[static_cast<std::size_t>(column * GridSize + row)])
        return false;
    SelCol = column;
    SelRow = row;
    UpdateDamping();
    UpdateFeedForward();
    return true;
}

int TFilterChoice::IdDigits() const
{
    return !LargeMotor || SampFreqShown ? 5 : 4;
}

std::string TFilterChoice::IdPrompt(const std::string& text) const
{
    return text + (IdDigits() == 5 ? "\nEx. 11202" : "\nEx. 1202");
}

bool TFilterChoice::SelectById(const std::string& text)
{
    const int digits = IdDigits();
    if (static_cast<int>(text.size()) != digits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    int at = 0;
    int divider = 0;
    int current = 0;
    if (digits == 5) {
        // A typed divider counts from 1, so 0 becomes -1 and FilterExists refuses it; the current
        // filter is taken as typed.
        const int first = text[at++] - '0';
        (LargeMotor ? divider : current) = LargeMotor ? first - 1 : first;
    }
    const int d1 = text[at] - '0', d2 = text[at + 1] - '0', d3 = text[at + 2] - '0', d4 = text[at + 3] - '0';
    // Undoes the numbering of UpdateFilterId: with Dims[1] and Dims[2] both 5, the digits 1202
    // mean row 4, column 2, damping 0 and feed-forward 2.
    const int row = Dims[1] - d1;
    const int column = d2 - Dims[2] + GridSize;
    CManyFilt::TBlock index = Selection;
    index[1] = static_cast<std::int16_t>(Dims[1] - row - 1);
    index[2] = static_cast<std::int16_t>(column + Dims[2] - GridSize);
    index[3] = static_cast<std::int16_t>(d3);
    index[4] = static_cast<std::int16_t>(d4);
    index[6] = static_cast<std::int16_t>(current);
    index[7] = static_cast<std::int16_t>(divider);
    if (!CellInGrid(column, row) || !InButtons(d3) || !InButtons(d4) || !FilterExists(index))
        return false;
    SelCol = column;
    SelRow = row;
    CurrentFilter = current;
    UpdateDamping();
    CheckDamping(d3);
    Dividers.ItemIndex = divider;
    UpdateFeedForward();
    CheckFeedForward(d4);
    return true;
}

TGridPoint TFilterChoice::MarkerAt(int gridLeft, int gridTop) const
{
    return {gridLeft + SelCol * CellPitch + 21, gridTop + SelRow * CellPitch + 11};
}

TGridPoint TFilterChoice::DisabledMarkAt(int column, int row)
{
    return {column * CellPitch + 19, row * CellPitch + 9};
}

int TFilterChoice::HardnessOverlay() const
{
    // Counts from the far side: column 0 gives 5, column 4 gives 1.
    return SelCol < 0 ? 0 : GridSize - SelCol;
}

int TFilterChoice::SpeedOverlay() const
{
    return SelRow < 0 ? 0 : GridSize - SelRow;
}

double TFilterChoice::DegreeOf(int position)
{
    // Two slopes meet at 95: the first half covers 0 to 95 in steps of 0.19, the second 95 to 105
    // in steps of 0.02, so 250 gives 47.5 and 750 gives 100.
    return position < 500 ? position * 0.002 * 95 : (position - 500) * 0.002 * 10 + 95;
}

std::vector<int> TFilterChoice::Ticks()
{
    std::vector<int> ticks;
    // Nineteen ticks 5 degrees apart, from position 26 for 5 to position 500 for 95; the one added
    // at 750 marks 100.
    for (int i = 1; i <= 19; ++i)
        ticks.push_back(static_cast<int>(std::lround(i * 500.0 / 19)));
    ticks.push_back(750);
    return ticks;
}

} // namespace vx
