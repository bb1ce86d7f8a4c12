#pragma once
// The desktop side of what a phone's native layer does for the advertising kit: the browser for web
// pages (only http and https addresses are ever handed over, and never through a shell), the
// clipboard for shared text, and the machine's network state. On a machine without a desktop
// (headless runs) nothing is launched; the request is logged and kept for inspection.
#include <functional>
#include <string>

namespace AdPlatform {

// Opens an http or https address in the desktop browser; anything else is refused with a log
// line. True when the address was handed over (or would have been, on a machine without a desktop).
bool openUrl(const std::string& url);
// The address accepted by the last openUrl (empty before).
const std::string& lastOpenedUrl();
// Whether this address is one openUrl accepts: http:// or https://, a host, no spaces or control
// characters, at most 2048 bytes.
bool isOpenableUrl(const std::string& url);

// Puts text on the clipboard (kept in memory as well, for machines without a desktop).
void setClipboard(const std::string& text);
const std::string& lastClipboard();

// Shares a link: the text goes to the clipboard, a toast says so, and the link opens in the browser.
void share(const std::string& url);

// The machine has a network interface up other than the loopback one. No traffic is sent.
bool networkAvailable();
// Replaces the network test (tests; null restores the real one).
void setNetworkProbe(std::function<bool()> probe);

}  // namespace AdPlatform
