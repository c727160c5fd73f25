#pragma once
// The image of a transfer path: the payloads of every record of one type, in list order, taken
// out of the container's records (each counts one block done). The image is sized from the
// payloads, so a record of any length is carried whole.
#include "update/VoxLoadCore.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vx {

// nullopt when stopped() became true on the way; the records taken so far stay taken.
std::optional<std::vector<std::uint8_t>> TakeTransferImage(TVoxLoadCore& container, int recordType,
                                                           const std::function<bool()>& stopped);

} // namespace vx
