// The tone output as the audio tests' playing child opens it: on the system clock, with the
// wakeup between threads. The clock and the wakeup live as long as the output.
#pragma once

#include <alsa/asoundlib.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/device/device_tone_output.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/thread_wakeup.h"

struct ChildToneOutput {
    SystemClock clock;
    ThreadWakeup wakeup { clock };
    std::unique_ptr<DeviceToneOutput> tone;

    // False, with the reason on standard error, when there is no device.
    bool open(SoundDeviceOpener opener)
    {
        std::string error;
        tone = DeviceToneOutput::open(wakeup, error, std::move(opener));
        if (!tone)
            std::fprintf(stderr, "no device: %s\n", error.c_str());
        return tone != nullptr;
    }

    // Closes the output and ALSA's configuration; false, with the notice and the underruns on
    // standard error, when the device failed or ran dry during the play.
    bool close_clean()
    {
        int underruns = tone->underruns();
        std::string notice = tone->notice();
        tone.reset();
        snd_config_update_free_global();
        if (notice.empty() && underruns == 0)
            return true;
        std::fprintf(stderr, "%s; %d underruns\n", notice.c_str(), underruns);
        return false;
    }
};
