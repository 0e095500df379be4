#include "platform/sound_player.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <QObject>
#include <cstdlib>

#include "platform/log_categories.h"

namespace {

constexpr const char* soundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// fluiddec's own gain (0.2) leaves the music near -21 dB at its loudest.
constexpr double synth_gain = 0.4;
// A round shorter than this is nothing to hear; looping it would only spin.
constexpr gint64 shortest_loop = 20 * GST_MSECOND;

bool gstreamer_ready() {
    static const bool ready = gst_init_check(nullptr, nullptr, nullptr);
    return ready;
}

// An owned reference to the sink the sound goes to, or null for silence. Without a description
// the desktop's sound server or ALSA; autoaudiosink is not used because on a machine without any
// device its last resort, OpenAL, writes ALSA's complaints to the terminal.
GstElement* make_audio_sink(const std::string& description) {
    if (!description.empty()) {
        GError* error = nullptr;
        GstElement* sink = gst_parse_bin_from_description(description.c_str(), TRUE, &error);
        if (sink) gst_object_ref_sink(sink);
        if (error) {
            qCWarning(log_sound).noquote()
                << "silent: no audio sink" << description.c_str() << ":" << error->message;
            g_error_free(error);
            if (sink) gst_object_unref(sink);
            return nullptr;
        }
        return sink;
    }
    for (const char* factory : {"pulsesink", "alsasink"}) {
        GstElement* sink = gst_element_factory_make(factory, nullptr);
        if (!sink) continue;
        gst_object_ref_sink(sink);
        // Opening the device is how both tell whether there is one.
        const bool usable =
            gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
        gst_element_set_state(sink, GST_STATE_NULL);
        if (usable) return sink;
        gst_object_unref(sink);
    }
    qCWarning(log_sound) << "silent: no audio output (neither a sound server nor ALSA)";
    return nullptr;
}

// Feeds one appsrc the whole file; playbin makes a new appsrc each time the stream starts.
struct feed {
    GBytes* bytes;
    bool pushed = false;
};

void feed_need_data(GstAppSrc* source, guint, gpointer data) {
    auto* state = static_cast<feed*>(data);
    if (!state->pushed) {
        state->pushed = true;
        gst_app_src_push_buffer(source, gst_buffer_new_wrapped_bytes(state->bytes));
    }
    gst_app_src_end_of_stream(source);
}

void feed_free(gpointer data) {
    auto* state = static_cast<feed*>(data);
    g_bytes_unref(state->bytes);
    delete state;
}

void on_source_setup(GstElement*, GstElement* source, gpointer bytes) {
    if (!GST_IS_APP_SRC(source)) return;
    auto* state = new feed{g_bytes_ref(static_cast<GBytes*>(bytes))};
    g_object_set(source, "size", static_cast<gint64>(g_bytes_get_size(state->bytes)), "format",
                 GST_FORMAT_BYTES, nullptr);
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = feed_need_data;
    gst_app_src_set_callbacks(GST_APP_SRC(source), &callbacks, state, feed_free);
}

void on_element_setup(GstElement*, GstElement* element, gpointer) {
    GstElementFactory* factory = gst_element_get_factory(element);
    if (factory && g_strcmp0(GST_OBJECT_NAME(factory), "fluiddec") == 0)
        g_object_set(element, "soundfont", soundfont, "synth-gain", synth_gain, nullptr);
}

void release_bytes(gpointer bytes, GClosure*) { g_bytes_unref(static_cast<GBytes*>(bytes)); }

}  // namespace

struct sound_player::stream {
    GstElement* playbin = nullptr;
    bool looped = false;

    // What the bus's handler needs; it runs on GStreamer's threads.
    struct relay {
        sound_player* player;
        std::uint64_t generation;
    };

    // End and failure go to the player's thread as queued calls; everything else is dropped,
    // so nothing piles up on a bus no one reads. A dropped message is ours to release: each
    // holds its element, and so the whole playbin with its bus, alive.
    static GstBusSyncReply on_message(GstBus*, GstMessage* message, gpointer data) {
        const auto* target = static_cast<const relay*>(data);
        sound_player* player = target->player;
        const std::uint64_t generation = target->generation;
        switch (GST_MESSAGE_TYPE(message)) {
            case GST_MESSAGE_EOS:
                QMetaObject::invokeMethod(
                    player->bus_receiver_.get(),
                    [player, generation] { player->stream_ended(generation); },
                    Qt::QueuedConnection);
                break;
            case GST_MESSAGE_ERROR: {
                GError* error = nullptr;
                gst_message_parse_error(message, &error, nullptr);
                qCWarning(log_sound).noquote()
                    << "sound stopped:" << (error ? error->message : "unknown error");
                if (error) g_error_free(error);
                QMetaObject::invokeMethod(
                    player->bus_receiver_.get(),
                    [player, generation] { player->stream_failed(generation); },
                    Qt::QueuedConnection);
                break;
            }
            default:
                break;
        }
        gst_message_unref(message);
        return GST_BUS_DROP;
    }

    ~stream() {
        if (!playbin) return;
        gst_element_set_state(playbin, GST_STATE_NULL);
        GstBus* bus = gst_element_get_bus(playbin);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(playbin);
    }
};

sound_player::sound_player(std::string audio_sink_description)
    : sink_description_(std::move(audio_sink_description)), bus_receiver_(new QObject) {
    // Tests and demonstrations name their own sink for the programs' players.
    if (const char* chosen = std::getenv("TAVROSIN_AUDIO_SINK");
        sink_description_.empty() && chosen)
        sink_description_ = chosen;
}

sound_player::~sound_player() {
    // The pipeline stops before the receiver goes; the receiver takes its pending calls with it.
    stop();
}

void sound_player::play_looped(std::string_view bytes) { start(bytes, true); }

void sound_player::play_once(std::string_view bytes) { start(bytes, false); }

void sound_player::stop() { stream_.reset(); }

bool sound_player::playing() const { return stream_ != nullptr; }

void sound_player::start(std::string_view bytes, bool looped) {
    stop();
    ++generation_;
    if (bytes.empty()) return;
    if (!gstreamer_ready()) {
        qCWarning(log_sound) << "silent: GStreamer could not be initialised";
        return;
    }
    GstElement* sink = make_audio_sink(sink_description_);
    if (!sink) return;
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) {
        qCWarning(log_sound) << "silent: GStreamer has no playbin";
        gst_object_unref(sink);
        return;
    }
    auto next = std::make_unique<stream>();
    next->playbin = GST_ELEMENT(gst_object_ref_sink(playbin));
    next->looped = looped;

    g_object_set(playbin, "uri", "appsrc://", "audio-sink", sink, nullptr);
    gst_object_unref(sink);
    gst_util_set_object_arg(G_OBJECT(playbin), "flags", "audio");
    g_signal_connect_data(playbin, "source-setup", G_CALLBACK(on_source_setup),
                          g_bytes_new(bytes.data(), bytes.size()), release_bytes, GConnectFlags{});
    g_signal_connect(playbin, "element-setup", G_CALLBACK(on_element_setup), nullptr);
    GstBus* bus = gst_element_get_bus(playbin);
    gst_bus_set_sync_handler(bus, stream::on_message, new stream::relay{this, generation_},
                             [](gpointer relay) { delete static_cast<stream::relay*>(relay); });
    gst_object_unref(bus);

    if (gst_element_set_state(playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        qCWarning(log_sound) << "silent: the sound could not be started";
        return;
    }
    stream_ = std::move(next);
}

void sound_player::stream_ended(std::uint64_t generation) {
    if (!stream_ || generation != generation_) return;
    gint64 position = 0;
    const bool lasted = gst_element_query_position(stream_->playbin, GST_FORMAT_TIME, &position) &&
                        position >= shortest_loop;
    if (!stream_->looped || !lasted) {
        stop();
        return;
    }
    // midiparse cannot seek, so every round starts the stream afresh: from READY playbin makes a
    // new source, which is fed the same bytes.
    GstElement* playbin = stream_->playbin;
    if (gst_element_set_state(playbin, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE ||
        gst_element_set_state(playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        qCWarning(log_sound) << "music stopped: it could not be started again";
        stop();
    }
}

void sound_player::stream_failed(std::uint64_t generation) {
    if (generation == generation_) stop();
}
