#pragma once
// Message codes, per receiving window (WM_USER + n).
#include <cstdint>

namespace vx {

constexpr std::uint32_t WM_USER = 1024;

// Messages to the main window.
enum TMainWindowMessage : std::uint32_t {
    WM_VX_WRITEREG = WM_USER + 1,
    WM_VX_STATUS = WM_USER + 2,
    WM_VX_REGVALUE = WM_USER + 3,
    WM_VX_LINK = WM_USER + 4,
    WM_VX_BINDCONTROL = WM_USER + 5,
    WM_VX_POLLREG = WM_USER + 6,
    WM_VX_PROFIBUSSTATUS = WM_USER + 8,
    WM_VX_MODULEINFO = WM_USER + 9,
    WM_VX_PROGRESS = WM_USER + 10,
    WM_VX_RIDADIDSTATUS = WM_USER + 11,
    WM_VX_WRITEREGEX = WM_USER + 12,
    WM_VX_WRITEPROGRESS = WM_USER + 13,
    WM_VX_CANOPENTEXT = WM_USER + 15,
    WM_VX_PROGMODULEINFO = WM_USER + 16,
    WM_VX_PROGRAMUPLOAD = WM_USER + 17,
    WM_VX_READREG = WM_USER + 19,
    WM_VX_OPENFILE = WM_USER + 20,
    WM_VX_FIELDBUSTEXT = WM_USER + 21,
    WM_VX_FIELDBUSSTATUS = WM_USER + 22,
    WM_VX_STOPPROGRAM = WM_USER + 23,
    WM_VX_SETOUTPUT = WM_USER + 24,
    WM_VX_RELAYOUT = WM_USER + 25,
    WM_VX_UNBINDCONTROL = WM_USER + 26,
    WM_VX_MODIFIED = WM_USER + 29,
    WM_VX_SAVEAS = WM_USER + 30,
    WM_VX_SHOWPROGRAMPAGE = WM_USER + 31,
    WM_VX_ASKSAVE = WM_USER + 32,
    WM_VX_SELECTBAUD = WM_USER + 33,
    WM_VX_MODULEOUTPUTS = WM_USER + 34,
    WM_VX_CONNECTSTATE = WM_USER + 35,
    WM_VX_ETHERNETTEXT = WM_USER + 36,
    WM_VX_ETHERNETSTATUS = WM_USER + 37,
    WM_VX_ETHERNETADDR = WM_USER + 40,
    WM_VX_ENCODERRANGE = WM_USER + 41,
    // The protocol thread asks before it uploads a program of more than 8192 bytes; wParam the
    // length. The handler answers 1 (OK) to upload, anything else cancels.
    WM_VX_ASKUPLOAD = WM_USER + 42,
    // The company box's hidden key switches the internal mode; lParam 1 on, 0 off.
    WM_VX_INTERNALMODE = WM_USER + 60,
};

// WM_VX_STATUS codes.
enum TStatusCode : int {
    stClear = 0,
    stBelowMin = 1,
    stAboveMax = 2,
    stInvalidNumber = 3,
    stCommError = 4,
    stCommOk = 5,
    stZeroNotAllowed = 6,
};

// WM_VX_LINK codes.
enum TLinkCode : int {
    lkLost = 1,
    lkIdentified = 2,
    lkResetting = 6,
    lkBackAfterReset = 7,
    lkErrorCount = 8,
    lkBusyReconnect = 9,
    lkBusySaving = 10,
    lkBusyModuleReset = 11,
    lkRestoreCursor = 255,
};

// WM_VX_CONNECTSTATE states.
enum TConnectState : int {
    cnConnected = 0,
    cnSearching = 1,
    cnTroubleshoot = 2,
    cnHideSplash = 3,
    cnBootState = 4,
};

// Messages to the scope window.
enum TScopeMessage : std::uint32_t {
    WM_VX_SAMPLESTATE = WM_USER + 100,
    WM_VX_SCOPEUPLOADDONE = WM_USER + 101,
};

// Messages to the filter selector.
enum TFilterSelectorMessage : std::uint32_t {
    WM_VX_FILTERREFRESH = WM_USER + 14,
    WM_VX_FILTERWORD = WM_USER + 18,
    WM_VX_FILTERREGVALUE = WM_USER + 39,
};

// Messages to the firmware update dialog.
enum TFirmwareDialogMessage : std::uint32_t {
    WM_VX_FWSTATUS = WM_USER + 1,
    WM_VX_FWCURRENTVERSION = WM_USER + 2,
};

// Messages to the firmware update dialog, the program update dialog and the setup dialog from
// the web update threads.
enum TWebFilesMessage : std::uint32_t {
    WM_VX_WEBFILES = WM_USER + 101,
    // Sent by a web thread whose proxy wants a login; wParam points to the sender's
    // TProxyAuthRequest, which the window fills; the result is 1 for OK, 0 for Cancel.
    WM_VX_PROXYAUTH = WM_USER + 103,
    // Downloaded files that were not kept for their signature; the payload is the text to show.
    WM_VX_WEBREFUSED = WM_USER + 104,
};

// Messages to the program update dialog.
enum TProgramUpdateMessage : std::uint32_t {
    WM_VX_PROGUPDATE = WM_USER + 102,
};

} // namespace vx
