// Playing wave data through ALSA's PCM interface, interleaved frames written in chunks so that a stop is
// seen within one chunk.
#include "runtime/io/alsa_sound.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace vr {

namespace {

constexpr snd_pcm_uframes_t kChunkFrames = 4096;
constexpr unsigned kLatencyMicroseconds = 200000;

struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmCloser>;

snd_pcm_format_t alsaFormat(const WaveFile& wave)
{
    switch (wave.encoding()) {
    case WaveFile::Encoding::UnsignedInt: return SND_PCM_FORMAT_U8;
    case WaveFile::Encoding::Float: return SND_PCM_FORMAT_FLOAT_LE;
    case WaveFile::Encoding::SignedInt: break;
    }
    switch (wave.bitsPerSample()) {
    case 16: return SND_PCM_FORMAT_S16_LE;
    case 24: return SND_PCM_FORMAT_S24_3LE;
    default: return SND_PCM_FORMAT_S32_LE;
    }
}

// ALSA prints its own errors to stderr; a missing device is an answer here, not a message.
void quietErrors(const char*, int, const char*, int, const char*, ...) {}

Pcm openDevice(int mode)
{
    static const bool quiet = [] { return snd_lib_error_set_handler(quietErrors) == 0; }();
    (void)quiet;
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, AlsaSound::deviceName().c_str(), SND_PCM_STREAM_PLAYBACK, mode) < 0) return nullptr;
    return Pcm(pcm);
}

// Writes every frame unless stopped; recovers from underruns. The sound is drained to its end when it was
// not stopped.
void writeAll(snd_pcm_t* pcm, const WaveFile& wave, const std::atomic<bool>& stop)
{
    const char* data = wave.samples().data();
    const snd_pcm_uframes_t total = wave.frameCount();
    snd_pcm_uframes_t done = 0;
    while (done < total && !stop.load()) {
        snd_pcm_uframes_t chunk = std::min(kChunkFrames, total - done);
        snd_pcm_sframes_t written = snd_pcm_writei(pcm, data + done * wave.frameBytes(), chunk);
        if (written < 0) {
            if (snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0) return;
            continue;
        }
        done += static_cast<snd_pcm_uframes_t>(written);
    }
    if (stop.load()) snd_pcm_drop(pcm);
    else snd_pcm_drain(pcm);
}

}  // namespace

AlsaSound& AlsaSound::instance()
{
    static AlsaSound sound;
    return sound;
}

AlsaSound::~AlsaSound() { stop(); }

std::string AlsaSound::deviceName()
{
    const char* name = std::getenv("VR_SOUND_DEVICE");
    return name && *name ? name : "default";
}

bool AlsaSound::deviceAvailable()
{
    // Non-blocking, so that a device busy with another program does not hold up the answer.
    return openDevice(SND_PCM_NONBLOCK) != nullptr;
}

bool AlsaSound::play(WaveFile wave, bool wait)
{
    std::lock_guard lock(m_mutex);
    stopLocked();
    Pcm pcm = openDevice(0);
    if (!pcm) return false;
    if (snd_pcm_set_params(pcm.get(), alsaFormat(wave), SND_PCM_ACCESS_RW_INTERLEAVED,
                           static_cast<unsigned>(wave.channels()), wave.sampleRate(), 1, kLatencyMicroseconds) < 0)
        return false;
    m_stop = false;
    if (wait) {
        writeAll(pcm.get(), wave, m_stop);
        return true;
    }
    m_worker = std::thread([this, pcm = std::move(pcm), wave = std::move(wave)] { writeAll(pcm.get(), wave, m_stop); });
    return true;
}

void AlsaSound::stop()
{
    std::lock_guard lock(m_mutex);
    stopLocked();
}

void AlsaSound::stopLocked()
{
    if (!m_worker.joinable()) return;
    m_stop = true;
    m_worker.join();
}

}  // namespace vr
