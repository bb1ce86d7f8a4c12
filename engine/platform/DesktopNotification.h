#pragma once
// Desktop notifications through the session's notification service (libnotify over D-Bus). A
// machine without a desktop session bus (a console, a container, CI) has none: show() then returns
// false at once and the caller shows the message its own way.
#include <string>

namespace engine {

class DesktopNotification {
public:
    // True when a desktop session bus is announced and the notification service answered.
    static bool available();
    // Shows one notification; false when there is no desktop session or it refused it.
    static bool show(const std::string& title, const std::string& body);
};

}  // namespace engine
