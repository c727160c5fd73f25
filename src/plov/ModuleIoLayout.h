#pragma once
// How many outputs the output dialog offers and how many inputs the input dialog offers, by
// motor family and by the expansion module fitted.
namespace vx {

struct SIoLayout {
    int Outputs = 0;
    int Inputs = 0;

    friend bool operator==(const SIoLayout&, const SIoLayout&) = default;
};

// The families whose programs run in the motor itself, with its own 8 inputs and outputs.
bool HasBuiltInIo(int family);
// After a family switch: none for a servo without a module, the current layout for one with a
// module, 8 inputs and outputs for the other families.
SIoLayout IoLayoutForFamily(int family, int moduleType, SIoLayout current);
// After the module information: the module's inputs and outputs; a motor with built-in ones keeps
// them unless the module brings its own.
SIoLayout IoLayoutForModule(int moduleType, int family, SIoLayout current);

} // namespace vx
