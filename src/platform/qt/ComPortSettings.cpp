/*
 * Answers each COM port lookup with the text stored under the port's number, or with nullopt when
 * that value is missing or unreadable.
 */
#include "platform/qt/ComPortSettings.h"

#include "platform/ComPortMap.h"
#include "platform/qt/SettingsStore.h"

namespace vx {

void InstallComPortSettings(const std::string& keyPath)
{
    SetComPortSettingLookup([keyPath](int port) -> std::optional<std::string> {
        const TSettingsStore store(keyPath);
        std::string path;
        if (store.SubKey("ComPorts")->ReadText(std::to_string(port), path) != TReadStatus::Ok)
            return std::nullopt;
        return path;
    });
}

} // namespace vx
