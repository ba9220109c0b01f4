#pragma once

#include <string>

namespace vandor::backends::desktop {

// What SDL tells of the sound devices: the driver, each output device's own format
// and buffer where SDL knows them, and what a device opened as the game opens it
// grants. Several lines of text; opens the audio system for itself only.
std::string DescribeAudioDevices();

}  // namespace vandor::backends::desktop
