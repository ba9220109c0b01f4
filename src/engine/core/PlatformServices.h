#pragma once

#include "platform/AdNetwork.h"
#include "platform/AnalyticsSink.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/Input.h"
#include "platform/Preferences.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/SoundOutput.h"
#include "platform/WebRequests.h"

namespace vandor::engine {

// The device services a game context runs on. A backend (headless or desktop)
// owns them and outlives every context built on them.
struct PlatformServices {
    platform::Clock& clock;
    platform::FileSystem& files;
    platform::Resources& resources;
    platform::Preferences& preferences;
    platform::SoundOutput& sound;
    platform::Input& input;
    platform::Screen& screen;
    platform::Device& device;
    platform::WebRequests& web;
    platform::Clipboard& clipboard;
    // The primary and the secondary advertising network, and the analytics services.
    platform::AdNetwork& primaryAds;
    platform::AdNetwork& secondaryAds;
    platform::AnalyticsSink& analytics;
};

}  // namespace vandor::engine
