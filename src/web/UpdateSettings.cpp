/*
 * Gathers the update settings and turns them into the access data a web thread works with.
 * ReadUpdateSettings looks each value up on its own, so user settings and program defaults can
 * mix. MakeWebAccess then joins the address and loads the keys, but leaves the package password
 * behind and the limits at their defaults.
 */
#include "web/UpdateSettings.h"

#include "platform/Paths.h"
#include "platform/qt/SettingsStore.h"
#include "web/WebAddress.h"

namespace vx {

namespace {

std::string ValueOf(const TSettingsStore& store, const TSettingsStore& defaults, const std::string& name)
{
    std::string value;
    // A successful read ends the search even if the text is empty, so the default does not replace
    // it.
    if (store.ReadText(name, value) == TReadStatus::Ok)
        return value;
    if (defaults.ReadText(name, value) == TReadStatus::Ok)
        return value;
    return {};
}

} // namespace

SUpdateSettings ReadUpdateSettings(const TSettingsStore& store)
{
    const auto defaults = TSettingsStore::OpenReadOnly(ProgramDir() + "/" + UpdateDefaultsFileName);
    SUpdateSettings settings;
    settings.Server = ValueOf(store, *defaults, "UpdateServer");
    settings.CAFile = ValueOf(store, *defaults, "UpdateCAFile");
    settings.KeyFile = ValueOf(store, *defaults, "UpdateKeyFile");
    settings.PackagePassword = ValueOf(store, *defaults, "PackagePassword");
    return settings;
}

SWebAccess MakeWebAccess(const SUpdateSettings& settings, const std::string& folder)
{
    SWebAccess access;
    access.BaseUrl = JoinUrl(settings.Server, folder);
    access.CAFile = settings.CAFile;
    access.Keys = LoadUpdateKeys(settings.KeyFile);
    return access;
}

} // namespace vx
