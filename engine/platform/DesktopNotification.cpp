/*
 * Shows desktop messages through libnotify, after a lazy check whose result is kept for the rest
 * of the process. Both public calls go through ready(), so no explicit setup is needed.
 */
#include "engine/platform/DesktopNotification.h"

#include "engine/core/Log.h"

#include <libnotify/notify.h>

#include <cstdlib>

namespace engine {
namespace {

enum class State { Unknown, Ready, Unavailable };
State g_state = State::Unknown;

// Failure is remembered too: a session bus that appears later is not noticed until restart.
bool ready() {
    if (g_state != State::Unknown) return g_state == State::Ready;
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) {
        g_state = State::Unavailable;
        logInfo("notify", "no desktop session bus; messages show inside the game");
        return false;
    }
    g_state = notify_init("dinostomp") ? State::Ready : State::Unavailable;
    if (g_state != State::Ready) logInfo("notify", "no desktop notification service; messages show inside the game");
    return g_state == State::Ready;
}

}  // namespace

bool DesktopNotification::available() { return ready(); }

bool DesktopNotification::show(const std::string& title, const std::string& body) {
    if (!ready()) return false;
    NotifyNotification* n = notify_notification_new(title.c_str(), body.c_str(), nullptr);
    GError* error = nullptr;
    const bool shown = notify_notification_show(n, &error);
    if (!shown) {
        // The message belongs to the error object, so it is logged before that is freed.
        logWarn("notify", "desktop notification refused ({}); showing it inside the game",
                error ? error->message : "no reason given");
        if (error) g_error_free(error);
    }
    // Drops the reference taken at creation, whether or not showing succeeded.
    g_object_unref(G_OBJECT(n));
    return shown;
}

}  // namespace engine
