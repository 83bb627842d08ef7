// Sound through the OS layer: wave files read or refused with a reason, and played to ALSA's "null"
// device (no sound hardware needed), both waiting and not; without a device nothing plays.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "runtime/io/alsa_sound.h"
#include "runtime/io/system_info.h"
#include "runtime/io/wave_file.h"
#include "tests/runtime/io/io_fixture.h"

namespace vr::test {
namespace {

// Low byte first, the order RIFF files use: 8000 is 0x1F40 and gives 0x40, 0x1F. The braces build
// the string from two chars, so a zero byte is kept and not taken as an end.
std::string le16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// The low half goes first: 100000 is 0x000186A0 and gives A0 86 01 00.
std::string le32(uint32_t v) { return le16(static_cast<uint16_t>(v & 0xFFFF)) + le16(static_cast<uint16_t>(v >> 16)); }

// The size counts the body alone. No pad byte follows an odd-sized body, so the caller has to
// append it.
std::string chunk(const std::string& id, const std::string& body) { return id + le32(static_cast<uint32_t>(body.size())) + body; }

// The plain 16-byte format body. The block size is passed in, not worked out from channels and
// bits, so that a case can make them disagree.
std::string fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t blockAlign)
{
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * blockAlign) + le16(blockAlign) + le16(bits);
}

// The RIFF size covers the four bytes of "WAVE" and the chunks, but not the first eight bytes of
// the file.
std::string wave(const std::string& chunks) { return "RIFF" + le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }

// 0.05 s of 16-bit stereo silence at 8000 Hz, behind an odd-sized chunk that must be skipped with its pad.
std::string goodWave()
{
    // The lone zero after "LIST" is the pad of its three-byte body. The data is 400 frames of 4
    // bytes, two channels of 2 bytes each.
    return wave(chunk("fmt ", fmtBody(1, 2, 8000, 16, 4)) + chunk("LIST", "abc") + std::string(1, '\0') +
                chunk("data", std::string(400 * 4, '\0')));
}

TEST(WaveFile, ReadsThePcmFormatAndWholeFrames)
{
    std::string error;
    auto w = WaveFile::parse(goodWave(), error);
    ASSERT_TRUE(w) << error;
    EXPECT_EQ(w->channels(), 2);
    EXPECT_EQ(w->sampleRate(), 8000u);
    EXPECT_EQ(w->bitsPerSample(), 16);
    EXPECT_EQ(w->frameCount(), 400u);

    // A data size beyond the end (a recording cut short) plays what is there, whole frames only.
    std::string cut = wave(chunk("fmt ", fmtBody(1, 1, 8000, 16, 2))) + "data" + le32(100000) + std::string(7, '\0');
    // Seven bytes at 2 a frame give three frames; the odd last byte is dropped.
    w = WaveFile::parse(cut, error);
    ASSERT_TRUE(w) << error;
    EXPECT_EQ(w->frameCount(), 3u);

    // The extensible header with a float sub-format.
    std::string ext = fmtBody(0xFFFE, 1, 44100, 32, 4) + le16(22) + le16(32) + le32(4) + le16(3) + std::string(14, 'g');
    // The extension is 22 bytes: valid bits (2), channel mask (4) and a 16-byte sub-format, whose
    // first two bytes hold the format tag, 3 for float. The 14 bytes after it are filler.
    w = WaveFile::parse(wave(chunk("fmt ", ext) + chunk("data", std::string(8, '\0'))), error);
    ASSERT_TRUE(w) << error;
    EXPECT_EQ(w->encoding(), WaveFile::Encoding::Float);
}

TEST(WaveFile, RefusesWhatIsNotAPlayableWave)
{
    const std::string fmt = chunk("fmt ", fmtBody(1, 1, 8000, 16, 2));
    const std::string data = chunk("data", std::string(4, '\0'));
    // Most cases spoil one thing in the good pair `fmt` and `data`. In "block size disagrees", two
    // channels of 16 bits need 4 bytes a frame and the header says 2.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "hello, this is not a sound file"},
        {"header only", "RIFF" + le32(4) + "WAVE"},
        {"no format chunk", wave(data)},
        {"data before format", wave(data + fmt)},
        {"no data chunk", wave(fmt)},
        {"truncated format chunk", wave("fmt " + le32(16) + std::string(6, '\0'))},
        {"compressed", wave(chunk("fmt ", fmtBody(2, 1, 8000, 4, 256)) + data)},
        {"12-bit samples", wave(chunk("fmt ", fmtBody(1, 1, 8000, 12, 2)) + data)},
        {"no channels", wave(chunk("fmt ", fmtBody(1, 0, 8000, 16, 0)) + data)},
        {"block size disagrees", wave(chunk("fmt ", fmtBody(1, 2, 8000, 16, 2)) + data)},
        {"rate zero", wave(chunk("fmt ", fmtBody(1, 1, 0, 16, 2)) + data)},
        {"short extensible header", wave(chunk("fmt ", fmtBody(0xFFFE, 1, 8000, 16, 2)) + data)},
        {"no whole frame", wave(fmt + chunk("data", std::string(1, '\0')))},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so that a reason left by an earlier one cannot pass for this one's.
        std::string error;
        EXPECT_FALSE(WaveFile::parse(c.bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

class SoundTest : public TempDrive {
protected:
    void SetUp() override
    {
        TempDrive::SetUp();
        // The value is copied before setenv, which may make the pointer from getenv stale.
        const char* old = std::getenv("VR_SOUND_DEVICE");
        m_oldDevice = old ? old : "";
        // Tells a variable that was unset from one set to nothing, so that TearDown can put back
        // either.
        m_hadDevice = old != nullptr;
        ::setenv("VR_SOUND_DEVICE", "null", 1);
    }
    void TearDown() override
    {
        // A sound started without waiting may still be playing when the test ends; it is stopped
        // before the device setting and the folder go.
        AlsaSound::instance().stop();
        if (m_hadDevice) ::setenv("VR_SOUND_DEVICE", m_oldDevice.c_str(), 1);
        else ::unsetenv("VR_SOUND_DEVICE");
        TempDrive::TearDown();
    }
    std::string m_oldDevice;
    bool m_hadDevice = false;
};

TEST_F(SoundTest, PlaysAWaveFileToTheDevice)
{
    write("c/media/Chimes.wav", goodWave());
    EXPECT_EQ(systemInfo().soundDeviceCount(), 1);
    // The path differs in case from the file on disk, media/Chimes.wav, and must still find it.
    EXPECT_TRUE(systemInfo().playSound("c:\\MEDIA\\chimes.wav", true));
    // Without waiting; the second sound stops the first one, which is still playing or done.
    EXPECT_TRUE(systemInfo().playSound("c:\\media\\chimes.wav", false));
    // A path of the host system is taken as well as one with a drive letter.
    EXPECT_TRUE(systemInfo().playSound(path("c/media/Chimes.wav"), false));
}

TEST_F(SoundTest, RefusesMissingAndUnreadableFiles)
{
    write("c/notes.wav", "just some text");
    EXPECT_FALSE(systemInfo().playSound("c:\\missing.wav", true));
    EXPECT_FALSE(systemInfo().playSound("c:\\notes.wav", false));
    EXPECT_FALSE(systemInfo().playSound("c:\\", true));
    EXPECT_FALSE(systemInfo().playSound("", false));
}

TEST_F(SoundTest, NothingPlaysWithoutADevice)
{
    write("c/chimes.wav", goodWave());
    ::setenv("VR_SOUND_DEVICE", "no_such_device_here", 1);
    // Replaces the "null" device SetUp chose; TearDown restores the value from before SetUp.
    EXPECT_EQ(systemInfo().soundDeviceCount(), 0);
    EXPECT_FALSE(systemInfo().playSound("c:\\chimes.wav", true));
}

}  // namespace
}  // namespace vr::test
