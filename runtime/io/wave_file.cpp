// Reading RIFF wave files: the chunk walk and the format checks.
#include "runtime/io/wave_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace vr {

namespace {

// Turns the bytes of a RIFF wave file into a WaveFile, or into an error text and nullopt. read
// checks the path and the size, loads the file and hands it to parse, which walks the chunks from
// offset 12, takes the sample format from "fmt " and stops at the "data" chunk. The format has to
// come first, because the frame size that trims the samples is worked out from it. le16 and le32
// check no bounds, so parse proves that the bytes are there before it calls them.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Larger files are not sounds a program plays on an event; refusing them keeps memory bounded.
constexpr uintmax_t kMaxFileBytes = 256u * 1024u * 1024u;

uint16_t le16(std::string_view b, size_t at)
{
    // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended over its
    // neighbour: the bytes 44 AC give 0xAC44, which is 44100.
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

uint32_t le32(std::string_view b, size_t at)
{
    return static_cast<uint32_t>(le16(b, at)) | (static_cast<uint32_t>(le16(b, at + 2)) << 16);
}

}  // namespace

std::optional<WaveFile> WaveFile::parse(std::string_view bytes, std::string& error)
{
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        error = "not a RIFF wave file";
        return std::nullopt;
    }
    WaveFile wave;
    bool haveFormat = false;
    std::string_view data;
    bool haveData = false;
    size_t at = 12;
    // Chunks are an id, a 32-bit size and the body, padded to an even length.
    while (bytes.size() - at >= 8 && !haveData) {
        std::string_view id = bytes.substr(at, 4);
        // Held in 64 bits so that adding the padding byte to a size of 0xFFFFFFFF does not wrap to
        // 0.
        uint64_t size = le32(bytes, at + 4);
        size_t body = at + 8;
        uint64_t available = bytes.size() - body;
        if (id == "fmt ") {
            if (size < 16 || size > available) {
                error = "the format chunk is truncated";
                return std::nullopt;
            }
            uint16_t tag = le16(bytes, body);
            wave.m_channels = le16(bytes, body + 2);
            wave.m_rate = le32(bytes, body + 4);
            uint16_t blockAlign = le16(bytes, body + 12);
            wave.m_bits = le16(bytes, body + 14);
            if (tag == kFormatExtensible) {
                // The sub-format GUID starts with the plain format tag.
                if (size < 40) {
                    error = "the extensible format chunk is truncated";
                    return std::nullopt;
                }
                tag = le16(bytes, body + 24);
            }
            if (tag == kFormatPcm && (wave.m_bits == 8 || wave.m_bits == 16 || wave.m_bits == 24 || wave.m_bits == 32))
                wave.m_encoding = wave.m_bits == 8 ? Encoding::UnsignedInt : Encoding::SignedInt;
            else if (tag == kFormatFloat && wave.m_bits == 32)
                wave.m_encoding = Encoding::Float;
            else {
                error = "unsupported sample format";
                return std::nullopt;
            }
            // Two channels of 16 bits make a frame of 4 bytes, and the header must say the same.
            // At least one channel, with the widths accepted above, also keeps frameBytes from
            // being 0 where it is a divisor.
            if (wave.m_channels < 1 || wave.m_channels > 32 || wave.m_rate < 1000 || wave.m_rate > 768000 ||
                blockAlign != wave.frameBytes()) {
                error = "inconsistent sample format";
                return std::nullopt;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                error = "the data chunk comes before the format chunk";
                return std::nullopt;
            }
            // Recorders that stop early leave a size beyond the end: play what is there.
            data = bytes.substr(body, static_cast<size_t>(std::min(size, available)));
            haveData = true;
        }
        // A size of 5 takes up 6 bytes. Stopping here keeps `at` within the file, which the
        // unsigned subtraction in the loop condition depends on.
        if (size + (size & 1) > available) break;
        at = body + static_cast<size_t>(size + (size & 1));
    }
    if (!haveFormat || !haveData) {
        error = haveFormat ? "no data chunk" : "no format chunk";
        return std::nullopt;
    }
    // With 4-byte frames, 10 bytes of data keep 8.
    size_t whole = data.size() - data.size() % static_cast<size_t>(wave.frameBytes());
    if (whole == 0) {
        error = "no samples";
        return std::nullopt;
    }
    wave.m_samples.assign(data.substr(0, whole));
    return wave;
}

std::optional<WaveFile> WaveFile::read(const std::string& hostPath, std::string& error)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(hostPath, ec)) {
        error = "no such file";
        return std::nullopt;
    }
    uintmax_t size = std::filesystem::file_size(hostPath, ec);
    if (ec || size > kMaxFileBytes) {
        error = ec ? "the file cannot be read" : "the file is too large";
        return std::nullopt;
    }
    std::ifstream in(hostPath, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    // Fewer bytes than file_size promised, as when the file shrank in between, make the read fail.
    // An empty file passes here and is refused by parse.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        error = "the file cannot be read";
        return std::nullopt;
    }
    return parse(bytes, error);
}

}  // namespace vr
