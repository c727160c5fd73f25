#pragma once
// Where the zero-search dot sits on the circle that stands for one motor revolution, from the
// family's zero-search position register.
namespace vx {

enum class TZeroCircle { Small, Large };

struct TZeroSearchDot {
    TZeroCircle Circle = TZeroCircle::Small;
    // Pixels from the circle picture's left and top edge.
    int Left = 0;
    int Top = 0;
};

// The circle a family's dot is drawn on.
TZeroCircle ZeroCircleOfFamily(int family);
TZeroSearchDot ZeroSearchDotOf(int family, int value);

} // namespace vx
