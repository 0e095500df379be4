#pragma once
// Sounds of a window: MIDI music in an endless loop and short WAV sounds once, played on GStreamer
// from bytes in memory. Without an audio device everything stays silent: no message, only a line
// in the log ("tavrosin.sound").

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QObject;

// The search window's background music (resources/background_music.mid), carried in the program.
std::string_view embedded_background_music();

// One a window, used on the thread that runs the Qt event loop: the end of a sound is noticed
// through that loop.
class sound_player {
  public:
    // audio_sink_description: a GStreamer sink in gst-launch syntax ("fakesink sync=true" in
    // tests); empty for TAVROSIN_AUDIO_SINK when set, else the desktop's audio output, or silence
    // when there is none.
    explicit sound_player(std::string audio_sink_description = {});
    ~sound_player();
    sound_player(const sound_player&) = delete;
    sound_player& operator=(const sound_player&) = delete;

    // Both take a Standard MIDI File or a WAV file, copy it and start it from the beginning in
    // place of whatever plays. Bytes that do not play give silence.
    void play_looped(std::string_view bytes);  // starts again at each end, until stop()
    void play_once(std::string_view bytes);
    void stop();
    // From a play call until the sound ends, fails or is stopped.
    bool playing() const;

  private:
    struct stream;
    void start(std::string_view bytes, bool looped);
    void stream_ended(std::uint64_t generation);
    void stream_failed(std::uint64_t generation);

    std::string sink_description_;
    std::unique_ptr<QObject> bus_receiver_;  // the bus's notices arrive here as queued calls
    std::unique_ptr<stream> stream_;
    std::uint64_t generation_ = 0;  // tells notices of an earlier sound from the current one's
};
