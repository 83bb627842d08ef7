// Fuzzes the wave file reader on arbitrary bytes: a file is refused with a reason or read as a format the
// sound device can play, with only whole frames of samples, never more than the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/io/wave_file.h"

namespace {

[[noreturn]] void wrong(const char* what)
{
    std::fprintf(stderr, "wave file read wrongly: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto wave = vr::WaveFile::parse(bytes, error);
    if (!wave) {
        if (error.empty()) wrong("refused without a reason");
        return 0;
    }
    const int bits = wave->bitsPerSample();
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) wrong("sample size");
    if (wave->encoding() == vr::WaveFile::Encoding::Float && bits != 32) wrong("float samples");
    if (wave->channels() < 1 || wave->sampleRate() == 0) wrong("channels or rate");
    const std::string& samples = wave->samples();
    if (samples.size() % static_cast<size_t>(wave->frameBytes()) != 0) wrong("a partial frame");
    if (samples.size() > bytes.size()) wrong("more samples than the file holds");
    return 0;
}
