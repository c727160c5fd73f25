/*
 * Packs mode code and setup into the source's header byte and unpacks the setup; both functions
 * must agree on the bit positions.
 */
#include "plov/ProgramSourceFormat.h"

namespace vx {

std::uint8_t EncodeHeader(std::uint8_t modeCode, const ProgramSetup& setup)
{
    // Masks keep oversized values out of neighbouring bits. Mode 1, input filter 1 and transfer
    // setting 2 give 0x25.
    return static_cast<std::uint8_t>((modeCode & 0x03) | (setup.InputFilter & 1) << 2 |
                                     (setup.SkipInitialization & 1) << 3 | (setup.TransferSetting & 0x03) << 4 |
                                     (setup.InPositionOnOutput1 & 1) << 6 | (setup.ErrorOnOutput2 & 1) << 7);
}

ProgramSetup DecodeHeaderSetup(std::uint8_t header)
{
    ProgramSetup setup;
    setup.InputFilter = (header >> 2) & 1;
    setup.SkipInitialization = (header >> 3) & 1;
    setup.TransferSetting = (header >> 4) & 0x03;
    setup.InPositionOnOutput1 = (header >> 6) & 1;
    setup.ErrorOnOutput2 = (header >> 7) & 1;
    return setup;
}

} // namespace vx
