// The sound output of the OS layer, on ALSA. The device is named by the environment variable
// VR_SOUND_DEVICE ("default" when unset; tests use ALSA's "null" device). One sound plays at a time: a new
// one, or the end of the program, stops the one still playing. Played without waiting, a sound runs on a
// worker thread of its own.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/io/wave_file.h"

namespace vr {

class AlsaSound {
public:
    static AlsaSound& instance();
    ~AlsaSound();

    // The device name in use.
    static std::string deviceName();
    // TRUE when the device can be opened for playing now.
    bool deviceAvailable();
    // Hands the sound to the device: FALSE when the device cannot be opened or refuses the format. With
    // `wait` the answer comes once the sound has played to its end, otherwise at once.
    bool play(WaveFile wave, bool wait);
    // Stops the sound still playing, if any.
    void stop();

private:
    AlsaSound() = default;
    void stopLocked();

    std::mutex m_mutex;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
};

}  // namespace vr
