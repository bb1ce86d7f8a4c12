/*
 * Hands addresses and text to the desktop through SDL, and scans the network interfaces to tell
 * whether the machine is connected. An address that passes isOpenableUrl, and any clipboard text,
 * is stored in file-level variables before the desktop is tried, so the getters work in headless
 * runs too. share() chains the clipboard, the toast and the browser in that order.
 */
#include "game/ads/AdPlatform.h"

#include "engine/core/Log.h"
#include "game/ads/ToastWidget.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <cstring>

namespace AdPlatform {
namespace {

std::string g_lastUrl;
std::string g_lastClipboard;
// While this is set it answers networkAvailable in place of the interface scan.
std::function<bool()> g_probe;

// A desktop is there to hand a browser request to: SDL's video runs on a real display driver.
bool haveDesktop() {
    // Uninitialised video counts as no desktop, as do SDL's offscreen and dummy drivers, which
    // show no window.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

std::string clipped(const std::string& text) { return text.size() > 120 ? text.substr(0, 120) + "..." : text; }

bool anyInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        // getifaddrs can list an interface without an address, so the pointer is tested before the
        // family is read.
        if (!a->ifa_addr) continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        // One non-loopback interface that is both up and running is enough; setting the flag also
        // ends the loop.
        if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK)) up = true;
    }
    // getifaddrs allocated the list. The loop moves its own pointer, so the head is still here to
    // free.
    freeifaddrs(list);
    return up;
}

}  // namespace

bool isOpenableUrl(const std::string& url) {
    if (url.size() > 2048) return false;
    std::size_t hostStart = 0;
    if (url.rfind("https://", 0) == 0)
        hostStart = 8;
    else if (url.rfind("http://", 0) == 0)
        hostStart = 7;
    else
        return false;
    if (url.size() <= hostStart || url[hostStart] == '/') return false;
    // Unsigned bytes let UTF-8 text through; where char is signed, bytes from 0x80 up would be
    // negative and fail the first comparison.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        engine::logWarn("platform", "refusing to open \"{}\": only http and https addresses are opened", clipped(url));
        return false;
    }
    // Stored before the launch, so it also holds an address that the browser then did not take.
    g_lastUrl = url;
    if (!haveDesktop()) {
        engine::logInfo("platform", "no desktop to open \"{}\" in a browser", clipped(url));
        return true;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::logWarn("platform", "the browser did not take \"{}\": {}", clipped(url), SDL_GetError());
        return false;
    }
    engine::logInfo("platform", "opened \"{}\" in the browser", clipped(url));
    return true;
}

const std::string& lastOpenedUrl() { return g_lastUrl; }

void setClipboard(const std::string& text) {
    g_lastClipboard = text;
    if (haveDesktop() && SDL_SetClipboardText(text.c_str()) != 0)
        engine::logWarn("platform", "clipboard unavailable: {}", SDL_GetError());
}

const std::string& lastClipboard() { return g_lastClipboard; }

void share(const std::string& url) {
    setClipboard("Smash the city with me in dinostomp! " + url);
    if (ToastWidget::instance) ToastWidget::instance->Show("Share text copied to the clipboard");
    openUrl(url);
}

bool networkAvailable() { return g_probe ? g_probe() : anyInterfaceUp(); }

void setNetworkProbe(std::function<bool()> probe) { g_probe = std::move(probe); }

}  // namespace AdPlatform
