// A RIFF wave file read into memory for playing: its sample format and its sample bytes. Only what the
// sound device can play as it is is accepted (integer PCM of 8, 16, 24 or 32 bits and 32-bit float, plain
// or in the extensible header); anything else, and every malformed or truncated file, is refused with a
// reason, never read past its end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vr {

class WaveFile {
public:
    enum class Encoding { UnsignedInt, SignedInt, Float };

    // Parses the bytes of a whole file; nullopt with `error` set when they are not a playable wave file.
    static std::optional<WaveFile> parse(std::string_view bytes, std::string& error);
    // Reads and parses a host file; nullopt with `error` set when it cannot be read or parsed.
    static std::optional<WaveFile> read(const std::string& hostPath, std::string& error);

    Encoding encoding() const { return m_encoding; }
    int bitsPerSample() const { return m_bits; }
    int channels() const { return m_channels; }
    uint32_t sampleRate() const { return m_rate; }
    // Bytes of one frame (one sample of every channel).
    int frameBytes() const { return m_channels * (m_bits / 8); }
    // The whole frames of the data chunk; a trailing partial frame is dropped.
    const std::string& samples() const { return m_samples; }
    uint64_t frameCount() const { return m_samples.size() / static_cast<size_t>(frameBytes()); }

private:
    Encoding m_encoding = Encoding::SignedInt;
    int m_bits = 16;
    int m_channels = 1;
    uint32_t m_rate = 0;
    std::string m_samples;
};

}  // namespace vr
