#pragma once
// A device mode's name, for test traces and parameter names.

#include <tambrel/media/wavedevice.h>

namespace tambrel::test {

inline const char* name(media::DeviceMode mode) {
    switch (mode) {
        case media::DeviceMode::NotOpen:
            return "NotOpen";
        case media::DeviceMode::Stopped:
            return "Stopped";
        case media::DeviceMode::Playing:
            return "Playing";
        case media::DeviceMode::Paused:
            return "Paused";
    }
    return "?";
}

}  // namespace tambrel::test
