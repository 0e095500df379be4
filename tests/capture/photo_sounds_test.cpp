// The capture and store sounds carried in the program: short 8-bit mono WAV files that the sound
// layer plays to their end.

#include "capture/photo/photo_sounds.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <cstdint>
#include <string_view>

#include "platform/sound_player.h"

namespace {

uint32_t little_endian(std::string_view bytes, std::size_t at, int size) {
    uint32_t value = 0;
    for (int byte = size - 1; byte >= 0; --byte)
        value =
            value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(byte)));
    return value;
}

struct sound_case {
    std::string_view (*sound)();
    int milliseconds;
};

TEST(photo_sounds, are_short_8_bit_mono_wav_files_that_play_to_their_end) {
    for (const sound_case& c :
         {sound_case{embedded_capture_sound, 500}, sound_case{embedded_store_sound, 680}}) {
        const std::string_view wav = c.sound();
        ASSERT_GT(wav.size(), 44u);
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        EXPECT_EQ(little_endian(wav, 4, 4), wav.size() - 8);
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(little_endian(wav, 20, 2), 1u);      // PCM
        EXPECT_EQ(little_endian(wav, 22, 2), 1u);      // one channel
        EXPECT_EQ(little_endian(wav, 24, 4), 11025u);  // samples a second
        EXPECT_EQ(little_endian(wav, 34, 2), 8u);      // bits a sample
        EXPECT_EQ(wav.substr(36, 4), "data");
        const uint32_t samples = little_endian(wav, 40, 4);
        EXPECT_NEAR(samples * 1000.0 / 11025, c.milliseconds, 5);

        // A real pipeline renders it in real time, so a sound that played lasts its length.
        sound_player player("fakesink sync=true");
        QElapsedTimer clock;
        clock.start();
        player.play_once(wav);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !player.playing(); }, 5000));
        EXPECT_GE(clock.elapsed(), c.milliseconds - 50);
    }
}

}  // namespace
