#pragma once
// The motor models: the family each selects, the number used in names and by the filter
// selector, the Offline menu item it ticks, and the register values an offline motor starts with.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vx {

struct TModelInfo {
    int Code = 0;
    int Family = 0;
    int Number = 0;
    std::string Item;  // the Offline menu item's name, empty for none
};

// The model of a code, or nothing for an unknown code.
std::optional<TModelInfo> FindModel(int code);
// True for the stepper models (64 to 69 and 80 to 102 of the table).
bool IsStepperModel(int code);

// The Offline menu's model items in menu order: name, caption, model text, code.
struct TOfflineMenuItem {
    const char* Name;
    const char* Caption;
    const char* ModelText;
    int Code;
};
const std::vector<TOfflineMenuItem>& OfflineMenuItems();

// The start-up model of a family, or nothing (family 54, unknown codes).
std::optional<int> StartUpModel(int family);

using TRegisterValues = std::vector<std::pair<std::int32_t, std::int32_t>>;
// The defaults PostOfflineDefaults posts for a model of the family (model 0 = the family's
// common list); empty when the family has none for that model.
TRegisterValues OfflineDefaults(int family, int model);

} // namespace vx
