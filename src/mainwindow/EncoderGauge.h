#pragma once
// The absolute encoder's gauge: a position against the safe working range, red while outside
// it. The module pages draw it; the register traffic moves it.
#include <algorithm>

namespace vx {

class TEncoderGauge {
public:
    enum TColour { Highlight, Red };

    int MinValue() const { return FMin; }
    int MaxValue() const { return FMax; }
    void SetRange(int lo, int hi) { FMin = lo; FMax = std::max(lo, hi); SetProgress(FProgress); }
    int Progress() const { return FProgress; }
    // Kept within the range.
    void SetProgress(long long value) { FProgress = static_cast<int>(std::clamp<long long>(value, FMin, FMax)); }
    TColour Colour() const { return FColour; }
    void SetColour(TColour colour) { FColour = colour; }

private:
    int FMin = 0;
    int FMax = 100;
    int FProgress = 0;
    TColour FColour = Highlight;
};

} // namespace vx
