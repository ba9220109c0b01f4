#pragma once

namespace vandor::platform {

// What the system tells the game about the application as a whole. Leaving it
// (a phone's home button, a minimised window) gives FocusLost then Paused;
// coming back gives Resumed then FocusGained. Focus can also change alone (a
// dialog over the game, another window clicked).
enum class AppLifecycleEvent { Paused, Resumed, FocusLost, FocusGained };

constexpr const char* AppLifecycleEventName(AppLifecycleEvent event) {
    switch (event) {
        case AppLifecycleEvent::Paused:
            return "paused";
        case AppLifecycleEvent::Resumed:
            return "resumed";
        case AppLifecycleEvent::FocusLost:
            return "focus lost";
        case AppLifecycleEvent::FocusGained:
            return "focus gained";
    }
    return "unknown";
}

}  // namespace vandor::platform
