// The sound layer against a fake sink that reports every buffer it renders: music turns into real
// audio, loops, stops, ends, and bytes that do not play stay silent.

#include "platform/sound_player.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/log_capture.h"
#include "support/process_resources.h"

namespace {

constexpr int probe_rate = 44100;
// Mono 16-bit samples at a fixed rate, so that a buffer's size gives its duration.
const std::string probe_sink =
    "capsfilter caps=audio/x-raw,format=S16LE,channels=1,rate=44100 ! "
    "fakesink name=probe sync=true signal-handoffs=true";

struct heard_buffer {
    GstClockTime pts;
    std::size_t samples;
    int peak;
};

// What the probe sinks render, collected from GStreamer's threads through an emission hook on
// fakesink's handoff signal, so the player needs no door for tests.
class ear {
  public:
    static ear& instance() {
        static ear the_ear;
        return the_ear;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        buffers_.clear();
    }
    std::vector<heard_buffer> buffers() const {
        std::lock_guard lock(mutex_);
        return buffers_;
    }

  private:
    ear() {
        gst_init(nullptr, nullptr);
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        const guint handoff = g_signal_lookup("handoff", G_OBJECT_TYPE(sink));
        gst_object_unref(gst_object_ref_sink(sink));
        g_signal_add_emission_hook(handoff, 0, on_handoff, this, nullptr);
    }

    static gboolean on_handoff(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
        auto* self = static_cast<ear*>(data);
        auto* sink = GST_ELEMENT(g_value_get_object(&values[0]));
        auto* buffer = static_cast<GstBuffer*>(g_value_get_boxed(&values[1]));
        if (g_strcmp0(GST_OBJECT_NAME(sink), "probe") != 0) return TRUE;
        GstMapInfo map;
        if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return TRUE;
        heard_buffer heard{GST_BUFFER_PTS(buffer), map.size / 2, 0};
        const auto* samples = reinterpret_cast<const std::int16_t*>(map.data);
        for (std::size_t i = 0; i < heard.samples; ++i)
            heard.peak = std::max(heard.peak, std::abs(static_cast<int>(samples[i])));
        gst_buffer_unmap(buffer, &map);
        std::lock_guard lock(self->mutex_);
        self->buffers_.push_back(heard);
        return TRUE;
    }

    mutable std::mutex mutex_;
    std::vector<heard_buffer> buffers_;
};

// How many sounds have ended: the end-of-stream messages that pipelines put on their buses, seen
// through GStreamer's tracing hooks. Once one is counted, the player's bus handler has run and its
// notice of the end is queued.
class ended_streams {
  public:
    static int count() { return instance().count_; }

  private:
    static ended_streams& instance() {
        static ended_streams the_count;
        return the_count;
    }
    ended_streams() {
        gst_init(nullptr, nullptr);
        const GType type = g_type_register_static_simple(
            GST_TYPE_TRACER, "tavrosin_test_ended_streams", sizeof(GstTracerClass), nullptr,
            sizeof(GstTracer), nullptr, GTypeFlags{});
        GstTracer* tracer = GST_TRACER(gst_object_ref_sink(g_object_new(type, nullptr)));
        gst_tracing_register_hook(tracer, "element-post-message-pre", G_CALLBACK(before_post));
        gst_tracing_register_hook(tracer, "element-post-message-post", G_CALLBACK(after_post));
        gst_object_unref(tracer);  // its hooks hold it from now on
    }

    // Both run on the thread that posts, one right after the other.
    static void before_post(GObject*, GstClockTime, GstElement* element, GstMessage* message) {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS && GST_IS_PIPELINE(element))
            posting_end = element;
    }
    static void after_post(GObject*, GstClockTime, GstElement* element, gboolean) {
        if (element != posting_end) return;
        posting_end = nullptr;
        ++instance().count_;
    }

    static inline thread_local GstElement* posting_end = nullptr;
    std::atomic<int> count_{0};
};

// Seconds of audio in each round of a sound: a round begins where the timestamps fall back.
std::vector<double> rounds(const std::vector<heard_buffer>& buffers) {
    std::vector<double> seconds;
    GstClockTime previous = 0;
    for (const heard_buffer& buffer : buffers) {
        if (seconds.empty() || buffer.pts < previous) seconds.push_back(0);
        seconds.back() += static_cast<double>(buffer.samples) / probe_rate;
        previous = buffer.pts;
    }
    return seconds;
}

int loudest(const std::vector<heard_buffer>& buffers) {
    int peak = 0;
    for (const heard_buffer& buffer : buffers) peak = std::max(peak, buffer.peak);
    return peak;
}

std::string variable_length(std::uint32_t value) {
    std::string bytes(1, static_cast<char>(value & 0x7F));
    while (value >>= 7) bytes.insert(bytes.begin(), static_cast<char>((value & 0x7F) | 0x80));
    return bytes;
}

std::string big_endian(std::uint32_t value, int size) {
    std::string bytes;
    for (int i = size - 1; i >= 0; --i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

std::string midi_file(const std::string& track_events) {
    // Format 0, one track, 120 ticks a quarter note at the default 120 beats a minute.
    return std::string("MThd") + big_endian(6, 4) + big_endian(0, 2) + big_endian(1, 2) +
           big_endian(120, 2) + "MTrk" + big_endian(track_events.size(), 4) + track_events;
}

// One piano note of the given length, and nothing after it.
std::string midi_note(int milliseconds) {
    const std::uint32_t ticks = milliseconds * 120 / 500;
    return midi_file(std::string("\x00\xC0\x00", 3) + std::string("\x00\x90\x45\x70", 4) +
                     variable_length(ticks) + std::string("\x80\x45\x00", 3) +
                     std::string("\x00\xFF\x2F\x00", 4));
}

std::string little_endian(std::uint32_t value, int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// 16-bit mono PCM at 22050 Hz (resampled on the way), a 440 Hz tone or silence.
std::string wav_tone(double seconds, double amplitude) {
    const int rate = 22050;
    const auto count = static_cast<std::uint32_t>(seconds * rate);
    std::string samples;
    for (std::uint32_t i = 0; i < count; ++i)
        samples += little_endian(
            static_cast<std::int16_t>(amplitude * 32767 * std::sin(2 * M_PI * 440 * i / rate)), 2);
    return "RIFF" + little_endian(36 + samples.size(), 4) + "WAVE" + "fmt " + little_endian(16, 4) +
           little_endian(1, 2) + little_endian(1, 2) + little_endian(rate, 4) +
           little_endian(rate * 2, 4) + little_endian(2, 2) + little_endian(16, 2) + "data" +
           little_endian(samples.size(), 4) + samples;
}

// Every wait ends as soon as its condition holds; the bound only stops a test that would hang, so
// it allows for a sanitized build on a machine whose cores are all busy.
constexpr std::chrono::seconds patience(60);

// Runs the event loop until the condition holds.
bool wait_for(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, std::chrono::milliseconds(patience).count());
}

// Waits without running the event loop, so that the notices the player is sent stay queued.
bool wait_outside_the_event_loop(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class sound_player_test : public ::testing::Test {
  protected:
    void SetUp() override { ear::instance().clear(); }
    static std::vector<heard_buffer> heard() { return ear::instance().buffers(); }
};

TEST_F(sound_player_test, background_music_is_a_smf_that_turns_into_audible_sound) {
    const std::string_view music = embedded_background_music();
    ASSERT_GT(music.size(), 14u);
    EXPECT_EQ(music.substr(0, 4), "MThd");
    EXPECT_EQ(music.substr(8, 2), std::string_view("\x00\x01", 2)) << "format 1";
    EXPECT_EQ(music.substr(12, 2), std::string_view("\x00\x78", 2)) << "120 ticks a quarter";

    sound_player player(probe_sink);
    player.play_looped(music);
    // Well above the dither of a silent synthesizer: the first bar's notes are heard.
    EXPECT_TRUE(wait_for([] { return loudest(heard()) > 500; }))
        << "loudest sample " << loudest(heard());
    EXPECT_TRUE(player.playing());
}

struct round_case {
    const char* name;
    bool midi;
    bool looped;
};
void PrintTo(const round_case& c, std::ostream* out) { *out << c.name; }

class sound_rounds : public sound_player_test, public ::testing::WithParamInterface<round_case> {};

// A 0.3-second sound: played once it ends after one whole round; looped it comes back whole,
// round after round, until stopped.
TEST_P(sound_rounds, play_whole_rounds) {
    const round_case& c = GetParam();
    const std::string sound = c.midi ? midi_note(300) : wav_tone(0.3, 0.5);
    sound_player player(probe_sink);
    QElapsedTimer clock;
    clock.start();
    if (c.looped)
        player.play_looped(sound);
    else
        player.play_once(sound);
    EXPECT_TRUE(player.playing());

    if (c.looped) {
        ASSERT_TRUE(wait_for([] { return rounds(heard()).size() >= 3; }))
            << rounds(heard()).size() << " rounds";
        EXPECT_TRUE(player.playing());
        player.stop();
    } else {
        ASSERT_TRUE(wait_for([&] { return !player.playing(); }));
        EXPECT_GE(clock.elapsed(), 250) << "rendered at its own pace, not at once";
        EXPECT_EQ(rounds(heard()).size(), 1u);
    }
    const std::vector<double> seconds = rounds(heard());
    const std::size_t whole = c.looped ? seconds.size() - 1 : seconds.size();
    for (std::size_t i = 0; i < whole; ++i) EXPECT_NEAR(seconds[i], 0.3, 0.01) << "round " << i;
    EXPECT_GT(loudest(heard()), 500);
}

INSTANTIATE_TEST_SUITE_P(sounds, sound_rounds,
                         ::testing::Values(round_case{"midi_once", true, false},
                                           round_case{"midi_looped", true, true},
                                           round_case{"wav_once", false, false},
                                           round_case{"wav_looped", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(sound_player_test, stop_ends_the_sound_and_the_player_plays_again) {
    sound_player player(probe_sink);
    player.play_looped(midi_note(300));
    ASSERT_TRUE(wait_for([] { return !heard().empty(); }));

    player.stop();
    EXPECT_FALSE(player.playing());
    const std::size_t after_stop = heard().size();
    QTest::qWait(300);
    EXPECT_EQ(heard().size(), after_stop);
    player.stop();
    EXPECT_FALSE(player.playing());

    player.play_looped(midi_note(300));
    EXPECT_TRUE(player.playing());
    EXPECT_TRUE(wait_for([&] { return heard().size() > after_stop; }));
}

// Thousands of grab and store sounds a day: a sound that ended or was stopped leaves no pipeline
// behind, nor the descriptors of its bus.
TEST_F(sound_player_test, ended_and_stopped_sounds_give_back_their_descriptors) {
    const std::string click = wav_tone(0.05, 0.5);
    sound_player player(probe_sink);
    player.play_once(click);  // the first sound loads what stays loaded
    ASSERT_TRUE(wait_for([&] { return !player.playing(); }));
    const long descriptors = open_descriptors();
    for (int sound = 0; sound < 4; ++sound) {
        player.play_once(click);
        ASSERT_TRUE(wait_for([&] { return !player.playing(); }));
        ear::instance().clear();
        player.play_looped(midi_note(300));
        ASSERT_TRUE(wait_for([] { return !heard().empty(); }));
        player.stop();
    }
    EXPECT_EQ(open_descriptors(), descriptors);
}

struct broken_case {
    const char* name;
    std::string bytes;
};
void PrintTo(const broken_case& c, std::ostream* out) { *out << c.name; }

class broken_sounds : public sound_player_test,
                      public ::testing::WithParamInterface<broken_case> {};

// Looped, so that a failure restarting again and again would show as well.
TEST_P(broken_sounds, stay_silent_and_end) {
    sound_player player(probe_sink);
    EXPECT_NO_THROW(player.play_looped(GetParam().bytes));
    EXPECT_TRUE(wait_for([&] { return !player.playing(); }));
    QTest::qWait(100);
    EXPECT_EQ(loudest(heard()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    bytes, broken_sounds,
    ::testing::Values(
        broken_case{"empty", ""}, broken_case{"text", "this is not a sound at all"},
        broken_case{"midi_header_cut", std::string("MThd\0\0\0\x06\0\x01", 10)},
        broken_case{"midi_track_cut", midi_note(300).substr(0, 30)},
        broken_case{"midi_without_notes", midi_file(std::string("\x00\xFF\x2F\x00", 4))},
        broken_case{"wav_header_only", wav_tone(0.3, 0.5).substr(0, 44)},
        broken_case{"wav_bad_format", "RIFF" + little_endian(28, 4) + "WAVEfmt " +
                                          little_endian(16, 4) + std::string(16, '\xFF')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(sound_player_test, destroying_a_playing_player_stops_the_sound) {
    auto player = std::make_unique<sound_player>(probe_sink);
    player->play_looped(embedded_background_music());
    ASSERT_TRUE(wait_for([] { return !heard().empty(); }));
    player.reset();
    const std::size_t after = heard().size();
    QTest::qWait(200);
    EXPECT_EQ(heard().size(), after);
}

// The end of a sound is told through the event loop; here it is still queued when the player
// goes, and then when the next sound has begun.
TEST_F(sound_player_test, a_late_notice_of_an_ended_sound_is_dropped) {
    const std::string click = wav_tone(0.05, 0.5);
    const auto play_click_to_its_end = [&click](sound_player& player) {
        const int ended = ended_streams::count();
        player.play_once(click);
        return wait_outside_the_event_loop([ended] { return ended_streams::count() > ended; });
    };
    auto player = std::make_unique<sound_player>(probe_sink);
    ASSERT_TRUE(play_click_to_its_end(*player));
    player.reset();
    QCoreApplication::processEvents();  // would reach the destroyed player

    player = std::make_unique<sound_player>(probe_sink);
    ASSERT_TRUE(play_click_to_its_end(*player));
    player->play_looped(midi_note(300));
    QCoreApplication::processEvents();  // would stop the music that just began
    EXPECT_TRUE(player->playing());
    ear::instance().clear();
    EXPECT_TRUE(wait_for([] { return !heard().empty(); }));
    EXPECT_TRUE(player->playing());
}

// On this machine there is no audio device; where there is one it plays a moment of silence.
// Either way nothing reaches the terminal but our own log, which here takes it.
TEST_F(sound_player_test, desktop_output_says_nothing) {
    sound_player player;
    log_capture log;
    ::testing::internal::CaptureStderr();
    player.play_once(wav_tone(0.1, 0));
    const bool ended = wait_for([&] { return !player.playing(); });
    player.stop();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ended);
    EXPECT_EQ(said, "");
}

TEST_F(sound_player_test, a_sink_that_cannot_be_made_is_logged) {
    sound_player player("tavrosin_no_such_element");
    log_capture log;
    player.play_once(wav_tone(0.1, 0.5));
    EXPECT_FALSE(player.playing());
    const auto lines = log.messages("tavrosin.sound");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("tavrosin_no_such_element"), std::string::npos) << lines[0];
}

}  // namespace
