/*
 * Collects one record type's payloads into a single buffer while removing those records from the
 * container, so a second call after a full one finds none left.
 */
#include "update/TransferImage.h"

namespace vx {

std::optional<std::vector<std::uint8_t>> TakeTransferImage(TVoxLoadCore& container, int recordType,
                                                           const std::function<bool()>& stopped)
{
    std::vector<std::uint8_t> image;
    auto& records = container.FRecords;
    for (auto it = records.begin(); it != records.end();) {
        if (stopped && stopped())
            return std::nullopt;
        if (it->Type() != recordType) {
            ++it;
            continue;
        }
        image.insert(image.end(), it->Payload(), it->Payload() + it->Length());
        // erase returns the record after the removed one, so the iterator is not advanced again.
        it = records.erase(it);
        ++container.FBlocksDone;
    }
    return image;
}

} // namespace vx
