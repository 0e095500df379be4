/*
 * Runs a live stream from one video source as a GStreamer pipeline and hands its frames and faults
 * to the interface thread. build_pipeline makes the element chain, and start connects it to a
 * frame_relay that the streaming threads share with queued calls back to this object, then sets it
 * playing. Each start and close bumps generation_, and every queued call carries the generation it
 * was made for, so calls from a pipeline already replaced are ignored. grab_frame reads the
 * full-size sink's last sample and converts it to BGRx only on demand. Colour balance acts on the
 * camera's own controls or on the pipeline's videobalance, whose values kept_balance_ applies
 * again after a reopen.
 */
#include "camera/video_stream.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/colorbalance.h>
#include <gst/video/video.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "camera/camera_log.h"
#include "camera/gstreamer_ready.h"
#include "camera/stream_failure.h"
#include "platform/operator_prompts.h"

namespace {

// The title of every prompt this file shows.
constexpr const char* failure_title = "视频设备";
// How long a grab right after an open waits for the first frame, and a conversion may take.
constexpr auto first_frame_wait = std::chrono::seconds(2);
constexpr GstClockTime conversion_limit = 2 * GST_SECOND;

// A copy of a BGRx sample as an image, or null when it is not one.
QImage image_of(GstSample* sample) {
    // Only BGRx samples are accepted: the preview's capsfilter and grab_frame's conversion both
    // ask for that format, so anything else yields a null image.
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx)
        return {};
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) return {};
    // On little-endian hosts QImage::Format_RGB32 stores its bytes as B, G, R, X, which matches
    // BGRx, and the plane stride is passed so padded rows are read correctly.
    QImage image(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                 GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                 GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
    // The QImage above only points into the mapped buffer, so it is deep-copied before the unmap;
    // returning it directly would leave it pointing at released memory.
    QImage copy = image.copy();
    gst_video_frame_unmap(&frame);
    return copy;
}

// Takes ownership of caps and releases it on every non-null path, so callers pass a reference they
// own. Only the first structure is read; a missing width or height leaves the default QSize(),
// which is invalid and counts as empty.
QSize size_of(GstCaps* caps) {
    QSize size;
    if (!caps) return size;
    const GstStructure* structure = gst_caps_get_structure(caps, 0);
    int width = 0, height = 0;
    if (structure && gst_structure_get_int(structure, "width", &width) &&
        gst_structure_get_int(structure, "height", &height))
        size = QSize(width, height);
    gst_caps_unref(caps);
    return size;
}

// Returns an owned reference to the caps negotiated on the pad, or null when the pad is absent or
// nothing has been negotiated yet.
GstCaps* current_caps_of(GstElement* element, const char* pad_name) {
    GstPad* pad = gst_element_get_static_pad(element, pad_name);
    if (!pad) return nullptr;
    GstCaps* caps = gst_pad_get_current_caps(pad);
    gst_object_unref(pad);
    return caps;
}

// Each side is clamped to at least 1, so an empty or invalid size such as QSize() with -1 x -1
// still gives valid caps of 1 x 1.
GstCaps* display_caps(QSize size) {
    return gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
                               std::max(1, size.width()), "height", G_TYPE_INT,
                               std::max(1, size.height()), nullptr);
}

void stop_first(GstElement* element) {
    // With its state locked, the element ignores later state changes of its parent, so the bin's
    // own shutdown to NULL leaves it alone after it has been stopped here.
    gst_element_set_locked_state(element, TRUE);
    gst_element_set_state(element, GST_STATE_NULL);
}

// Stops the elements that make the frames before the rest of the pipeline: a frame pushed into an
// element that is already shutting down may be dropped without being released, and the buffer
// pool it came from stays with it (imagefreeze, behind the test patterns, does so).
void stop_producers(GstElement* source) {
    if (!GST_IS_BIN(source)) {
        stop_first(source);
        return;
    }
    // Iterates the bin's elements that have no sink pads, the ones that produce data; a plain
    // element is simply stopped on its own.
    GstIterator* producers = gst_bin_iterate_sources(GST_BIN(source));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(producers, &item) == GST_ITERATOR_OK) {
        stop_first(GST_ELEMENT(g_value_get_object(&item)));
        // Resetting releases the object reference the iterator put into item, once per round; the
        // final unset releases whatever the last round left.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(producers);
}

}  // namespace

// What the streaming threads hand to the interface thread; the two posts queue calls there.
struct frame_relay {
    std::string source_name;
    std::function<void()> post_frame;
    std::function<void(QString)> post_fault;
    // Guards latest, posted and first_fault, which the streaming threads write and the interface
    // thread reads and clears.
    std::mutex mutex;
    QImage latest;        // the newest preview frame not yet shown
    bool posted = false;  // a call to show it is on its way
    QString first_fault;  // set once: one fault, one message
};

// Owns one reference to bin; every other element pointer is borrowed from the bin and stays valid
// only as long as the bin lives.
struct video_stream::pipeline {
    GstElement* bin = nullptr;
    GstElement* source_element = nullptr;  // the camera's element, or a described source's bin
    GstElement* source_caps = nullptr;
    GstElement* valve = nullptr;
    GstElement* display_caps = nullptr;
    GstElement* display_sink = nullptr;
    GstElement* full_sink = nullptr;
    GstElement* balance = nullptr;  // the element whose GstColorBalance acts; may be null
    bool own_balance = false;       // balance is our videobalance, not the camera
    // A copy of the source, so the pipeline keeps its description whatever happens to the caller's
    // object.
    video_source source;
    video_mode mode;
    // Shared with the appsink and bus callbacks, each of which holds its own copy, so the relay
    // outlives this struct while GStreamer may still call them.
    std::shared_ptr<frame_relay> target;

    // The order matters: the producers stop first, then the whole bin; removing the sync handler
    // calls its destroy notify, which drops the bus's relay copy before the last bin reference
    // goes.
    ~pipeline() {
        if (!bin) return;
        if (source_element) stop_producers(source_element);
        gst_element_set_state(bin, GST_STATE_NULL);
        GstBus* bus = gst_element_get_bus(bin);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        gst_object_unref(bin);
    }
};

video_stream::video_stream() = default;

// The reset tears the pipeline down directly instead of through close(), so no stopped() signal is
// emitted during destruction.
video_stream::~video_stream() { pipeline_.reset(); }

bool video_stream::open(const video_source& source, video_mode mode) {
    // A fresh open forgets the balance kept from an earlier source; change_mode does not clear it,
    // which is how balance survives a mode change.
    kept_balance_.clear();
    return start(source, mode);
}

bool video_stream::change_mode(const video_mode& mode) {
    if (!pipeline_) return false;
    // Copied because start() closes the current pipeline, which destroys the source a reference
    // would point into.
    const video_source source = pipeline_->source;
    return start(source, mode);
}

bool video_stream::is_open() const { return pipeline_ != nullptr; }

const video_source& video_stream::source() const {
    // A static empty source, so the reference returned stays valid while nothing is open.
    static const video_source none;
    return pipeline_ ? pipeline_->source : none;
}

video_mode video_stream::mode() const { return pipeline_ ? pipeline_->mode : video_mode{}; }

void video_stream::close() {
    // The bump comes first, so any frame or fault call already queued by the old pipeline finds a
    // different generation and does nothing.
    ++generation_;
    const bool was_open = pipeline_ != nullptr;
    pipeline_.reset();
    if (was_open) emit stopped();
}

namespace {

using relay_pointer = std::shared_ptr<frame_relay>;

// Each callback registration gets its own heap copy of the shared pointer; GStreamer calls this
// when that registration is replaced or its object is destroyed, dropping only that copy.
void release_relay(gpointer data) { delete static_cast<relay_pointer*>(data); }

// Streaming thread: keeps the newest preview frame and asks for one call to show it, so a busy
// interface thread sees the latest frame, not a queue of old ones.
GstFlowReturn on_preview_sample(GstAppSink* sink, gpointer data) {
    // data is the heap relay_pointer given at registration, so the relay is alive for as long as
    // this callback can run.
    frame_relay& target = **static_cast<relay_pointer*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_OK;
    QImage frame = image_of(sample);
    gst_sample_unref(sample);
    if (frame.isNull()) return GST_FLOW_OK;
    bool post = false;
    {
        std::lock_guard lock(target.mutex);
        target.latest = std::move(frame);
        // exchange returns the old flag, so only the sample that finds posted false queues a call.
        // For example, three samples arriving before the interface thread runs queue one call,
        // which shows the third.
        post = !std::exchange(target.posted, true);
    }
    if (post) target.post_frame();
    return GST_FLOW_OK;
}

// Any thread: faults and the end of the stream become one message; the rest is dropped, as no
// one reads the bus. A dropped message is ours to release: each holds its element, and so the
// whole pipeline with its bus, alive.
GstBusSyncReply on_bus_message(GstBus*, GstMessage* message, gpointer data) {
    // Runs on whatever thread posts the message, so the relay is reached only through its mutex.
    frame_relay& target = **static_cast<relay_pointer*>(data);
    QString fault;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        qCWarning(camera_log) << "Video source" << target.source_name.c_str()
                              << "failed:" << error->message << (debug ? debug : "");
        fault = failure_text(target.source_name, error, debug);
        g_error_free(error);
        g_free(debug);
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
        // The end of a live stream is treated as a fault and gets its own message.
        qCWarning(camera_log) << "Video source" << target.source_name.c_str() << "ended";
        fault = QString("视频设备“%1”的视频中断了，预览已停止。请再搜索视频设备。")
                    .arg(QString::fromStdString(target.source_name));
    }
    if (!fault.isEmpty()) {
        bool first = false;
        {
            std::lock_guard lock(target.mutex);
            // Only the first fault of a pipeline is posted; later ones are logged above but
            // produce no second message.
            if (target.first_fault.isEmpty()) {
                target.first_fault = fault;
                first = true;
            }
        }
        if (first) target.post_fault(fault);
    }
    // Since GST_BUS_DROP is returned, the bus does not release the message itself, so it is
    // unreferenced here.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

// Makes an element into the bin; null, logged, when GStreamer lacks it.
GstElement* add_element(GstElement* bin, const char* factory, const std::string& source) {
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (!element) {
        qCCritical(camera_log) << "GStreamer element" << factory << "is missing for"
                               << source.c_str();
        return nullptr;
    }
    // The bin takes the element's floating reference, so the element lives and dies with the bin.
    gst_bin_add(GST_BIN(bin), element);
    return element;
}

// Links the elements in order, skipping the null ones; false when a link fails.
bool link_in_order(std::initializer_list<GstElement*> elements) {
    // Null entries are skipped, so for {source, caps, null, balance, tee} the links made are
    // source to caps, caps to balance and balance to tee.
    GstElement* previous = nullptr;
    for (GstElement* element : elements) {
        if (!element) continue;
        if (previous && !gst_element_link(previous, element)) return false;
        previous = element;
    }
    return true;
}

}  // namespace

std::unique_ptr<video_stream::pipeline> video_stream::build_pipeline(const video_source& source,
                                                                     GstCaps* caps) const {
    auto built = std::make_unique<pipeline>();
    // ref_sink turns the floating reference into the one that pipeline's destructor releases;
    // every early return below destroys built and with it the bin and whatever was already added.
    built->bin = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr)));
    GstElement* bin = built->bin;
    const std::string& name = source.name;
    GstElement* source_element = make_source_element(source);
    if (!source_element) return nullptr;
    gst_bin_add(GST_BIN(bin), source_element);
    built->source_element = source_element;
    // A source element that implements GstColorBalance, such as a camera, serves as the balance
    // itself, and no videobalance stage is added.
    const bool camera_balance = GST_IS_COLOR_BALANCE(source_element);
    // source_caps_for gives raw video or JPEG; only the first structure's name decides whether a
    // jpegdec goes in.
    const bool jpeg = gst_structure_has_name(gst_caps_get_structure(caps, 0), "image/jpeg");

    built->source_caps = add_element(bin, "capsfilter", name);
    GstElement* decoder = jpeg ? add_element(bin, "jpegdec", name) : nullptr;
    GstElement* balance = camera_balance ? nullptr : add_element(bin, "videobalance", name);
    GstElement* tee = add_element(bin, "tee", name);
    GstElement* display_queue = add_element(bin, "queue", name);
    built->valve = add_element(bin, "valve", name);
    GstElement* scale = add_element(bin, "videoconvertscale", name);
    built->display_caps = add_element(bin, "capsfilter", name);
    built->display_sink = add_element(bin, "appsink", name);
    GstElement* full_queue = add_element(bin, "queue", name);
    built->full_sink = add_element(bin, "appsink", name);
    // An optional element counts as missing only when it is needed: the decoder only for JPEG,
    // videobalance only without a camera balance.
    if (!built->source_caps || (jpeg && !decoder) || (!camera_balance && !balance) || !tee ||
        !display_queue || !built->valve || !scale || !built->display_caps || !built->display_sink ||
        !full_queue || !built->full_sink)
        return nullptr;

    g_object_set(built->source_caps, "caps", caps, nullptr);
    // Neither branch may hold the other up: each keeps only the newest frame.
    for (GstElement* queue : {display_queue, full_queue})
        g_object_set(queue, "leaky", 2 /* downstream */, "max-size-buffers", 1, "max-size-bytes", 0,
                     "max-size-time", G_GUINT64_CONSTANT(0), nullptr);
    // The valve starts as preview_ asks, so a preview turned off stays off across a mode change.
    g_object_set(built->valve, "drop", !preview_, nullptr);
    g_object_set(scale, "add-borders", FALSE, nullptr);  // the picture fills the widget
    // Filtering the full frame down to the preview costs two to three times as much CPU as the
    // rest of the preview together; the grab keeps the full frame, the preview is only for aiming.
    gst_util_set_object_arg(G_OBJECT(scale), "method", "nearest-neighbour");
    gst_util_set_object_arg(G_OBJECT(scale), "chroma-mode", "none");
    GstCaps* shown = display_caps(display_size_);
    g_object_set(built->display_caps, "caps", shown, nullptr);
    // The widget may resize while the source negotiates; a filter that refused the size it had a
    // moment ago would stop the stream as not negotiated.
    gst_util_set_object_arg(G_OBJECT(built->display_caps), "caps-change-mode", "delayed");
    gst_caps_unref(shown);
    // Both sinks keep at most one buffer, drop older ones and ignore the clock, so a slow reader
    // never holds up the tee.
    for (GstElement* sink : {built->display_sink, built->full_sink})
        g_object_set(sink, "max-buffers", 1, "drop", TRUE, "sync", FALSE, nullptr);
    // Keeping the last sample lets grab_frame read the newest full frame without pulling from the
    // sink.
    g_object_set(built->full_sink, "enable-last-sample", TRUE, nullptr);

    if (!link_in_order({source_element, built->source_caps, decoder, balance, tee}) ||
        !link_in_order(
            {tee, display_queue, built->valve, scale, built->display_caps, built->display_sink}) ||
        !link_in_order({tee, full_queue, built->full_sink})) {
        qCWarning(camera_log) << "The stream of" << name.c_str() << "does not link";
        return nullptr;
    }
    // The balance is recorded only once the chain has linked.
    built->balance = camera_balance ? source_element : balance;
    built->own_balance = !camera_balance;
    return built;
}

bool video_stream::start(const video_source& source, video_mode mode) {
    if (!gstreamer_ready()) {
        // Whatever was open is closed before the prompt, since no stream can run without
        // GStreamer.
        close();
        prompts().message(failure_title, "视频库 GStreamer 无法启动，不能打开视频设备。",
                          prompt_buttons::ok, prompt_icon::error);
        return false;
    }
    // A mode without a positive width, as open's default argument has, asks for the source's
    // default mode.
    if (mode.width <= 0) mode = default_mode(source.formats);
    const QString name = QString::fromStdString(source.name);
    // Checked before close(), so a mode the source does not offer leaves the running stream
    // untouched.
    GstCaps* caps = source_caps_for(source, mode);
    if (!caps) {
        prompts().message(failure_title,
                          QString("视频设备“%1”不提供 %2×%3 的视频格式。")
                              .arg(name)
                              .arg(mode.width)
                              .arg(mode.height)
                              .toStdString(),
                          prompt_buttons::ok, prompt_icon::warning);
        return false;  // what was open stays open
    }
    // close() emits stopped() when a stream was open, before the new one is built.
    close();
    std::unique_ptr<pipeline> next = build_pipeline(source, caps);
    gst_caps_unref(caps);
    if (!next) {
        prompts().message(
            failure_title,
            QString("视频设备“%1”无法打开：视频库缺少组件或组件不能连接。").arg(name).toStdString(),
            prompt_buttons::ok, prompt_icon::error);
        return false;
    }
    next->source = source;
    next->mode = mode;

    // This is the generation after close()'s bump; both posts capture it, so their queued calls
    // apply only to this pipeline.
    const std::uint64_t generation = ++generation_;
    next->target = std::make_shared<frame_relay>();
    next->target->source_name = source.name;
    next->target->post_frame = [this, generation] {
        QMetaObject::invokeMethod(
            this, [this, generation] { deliver_frame(generation); }, Qt::QueuedConnection);
    };
    next->target->post_fault = [this, generation](QString text) {
        QMetaObject::invokeMethod(
            this, [this, generation, text] { fail(generation, text); }, Qt::QueuedConnection);
    };
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = on_preview_sample;
    // The appsink and the bus each get their own heap copy of the relay pointer, so the relay
    // lives until the last of them lets go.
    gst_app_sink_set_callbacks(GST_APP_SINK(next->display_sink), &callbacks,
                               new relay_pointer(next->target), release_relay);
    GstBus* bus = gst_element_get_bus(next->bin);
    gst_bus_set_sync_handler(bus, on_bus_message, new relay_pointer(next->target), release_relay);
    gst_object_unref(bus);

    pipeline_ = std::move(next);
    // pipeline_ is set first because set_balance works on it; kept values are applied by label and
    // do nothing on a balance without that label.
    for (const auto& [label, value] : kept_balance_) set_balance(label, value);
    // Live sources do not preroll, so this returns at once; no wait on the stream follows.
    if (gst_element_set_state(pipeline_->bin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        QString fault;
        {
            // A bus error posted synchronously during the state change is already in first_fault,
            // and its text is preferred to the general message.
            std::lock_guard lock(pipeline_->target->mutex);
            fault = pipeline_->target->first_fault;
        }
        close();  // the fault's queued call then finds a newer generation and shows nothing
        if (fault.isEmpty()) fault = QString("视频设备“%1”无法打开。").arg(name);
        prompts().message(failure_title, fault.toStdString(), prompt_buttons::ok,
                          prompt_icon::warning);
        return false;
    }
    return true;
}

void video_stream::deliver_frame(std::uint64_t generation) {
    // A call from a replaced or closed pipeline is ignored.
    if (generation != generation_ || !pipeline_) return;
    QImage frame;
    {
        std::lock_guard lock(pipeline_->target->mutex);
        // The frame is taken and posted cleared under one lock, so the next sample queues a new
        // call rather than being lost.
        frame = std::move(pipeline_->target->latest);
        pipeline_->target->latest = QImage();
        pipeline_->target->posted = false;
    }
    // A frame that arrives after preview was turned off is discarded.
    if (preview_ && !frame.isNull()) emit frame_shown(frame);
}

void video_stream::fail(std::uint64_t generation, const QString& message) {
    if (generation != generation_ || !pipeline_) return;
    // close() emits stopped() before the operator sees the message.
    close();
    prompts().message(failure_title, message.toStdString(), prompt_buttons::ok,
                      prompt_icon::warning);
}

QSize video_stream::frame_size() const {
    if (!pipeline_) return {0, 0};
    // The full sink's pad has caps only once the stream has negotiated; until then the size asked
    // for in the mode is returned.
    QSize size = size_of(current_caps_of(pipeline_->full_sink, "sink"));
    if (size.isEmpty()) size = QSize(pipeline_->mode.width, pipeline_->mode.height);
    return size;
}

std::string video_stream::delivered_format() const {
    if (!pipeline_) return {};
    // The capsfilter's output caps show what was negotiated; before that, the filter's configured
    // caps are read, also as an owned reference.
    GstCaps* caps = current_caps_of(pipeline_->source_caps, "src");
    if (!caps) g_object_get(pipeline_->source_caps, "caps", &caps, nullptr);
    if (!caps) return {};
    std::string text;
    // Caps without a format field, such as image/jpeg, give only the structure name.
    if (const GstStructure* structure = gst_caps_get_structure(caps, 0)) {
        text = gst_structure_get_name(structure);
        if (const char* format = gst_structure_get_string(structure, "format"))
            text += std::string(" ") + format;
    }
    gst_caps_unref(caps);
    return text;
}

void video_stream::set_preview(bool on) {
    preview_ = on;
    // The valve drops buffers before scaling, so with preview off the preview branch does no
    // scaling work; the full-frame branch is unaffected.
    if (pipeline_) g_object_set(pipeline_->valve, "drop", !on, nullptr);
}

bool video_stream::preview() const { return preview_; }

void video_stream::set_display_size(QSize size) {
    // Empty sizes are ignored, so display caps are never built from a zero size by this path, and
    // an unchanged size does not touch the filter.
    if (size.isEmpty() || size == display_size_) return;
    display_size_ = size;
    if (!pipeline_) return;
    GstCaps* caps = display_caps(size);
    g_object_set(pipeline_->display_caps, "caps", caps, nullptr);
    gst_caps_unref(caps);
}

QImage video_stream::grab_frame() {
    if (!pipeline_) return {};
    GstSample* sample = nullptr;
    // Polls last-sample every 5 ms for at most first_frame_wait; once a frame has flowed the first
    // poll succeeds, so the interface thread waits only right after an open.
    const auto deadline = std::chrono::steady_clock::now() + first_frame_wait;
    for (;;) {
        g_object_get(pipeline_->full_sink, "last-sample", &sample, nullptr);
        if (sample || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!sample) {
        qCWarning(camera_log) << "No frame to grab from" << pipeline_->source.name.c_str();
        return {};
    }
    // The sample owns its caps, and size_of releases what it is given, so an extra reference is
    // taken for it.
    QSize size = size_of(gst_caps_ref(gst_sample_get_caps(sample)));
    // The target is BGRx at the frame's own size, so the conversion changes only the format and
    // does not scale.
    GstCaps* wanted = display_caps(size);
    GError* error = nullptr;
    // conversion_limit bounds how long the conversion may take; on failure error may carry the
    // reason.
    GstSample* converted = gst_video_convert_sample(sample, wanted, conversion_limit, &error);
    gst_caps_unref(wanted);
    gst_sample_unref(sample);
    if (!converted) {
        qCWarning(camera_log) << "Cannot convert a frame of" << pipeline_->source.name.c_str()
                              << ":" << (error ? error->message : "");
        if (error) g_error_free(error);
        return {};
    }
    QImage frame = image_of(converted);
    gst_sample_unref(converted);
    return frame;
}

std::vector<balance_control> video_stream::balance_controls() const {
    std::vector<balance_control> controls;
    if (!pipeline_ || !pipeline_->balance) return controls;
    GstColorBalance* balance = GST_COLOR_BALANCE(pipeline_->balance);
    // The channel list belongs to the balance element and is not freed here.
    for (const GList* item = gst_color_balance_list_channels(balance); item; item = item->next) {
        auto* channel = GST_COLOR_BALANCE_CHANNEL(item->data);
        // A channel without a label is listed with an empty one, the same key set_balance matches
        // against.
        controls.push_back({channel->label ? channel->label : "", channel->min_value,
                            channel->max_value, gst_color_balance_get_value(balance, channel)});
    }
    return controls;
}

void video_stream::set_balance(const std::string& label, int value) {
    if (!pipeline_ || !pipeline_->balance) return;
    GstColorBalance* balance = GST_COLOR_BALANCE(pipeline_->balance);
    for (const GList* item = gst_color_balance_list_channels(balance); item; item = item->next) {
        auto* channel = GST_COLOR_BALANCE_CHANNEL(item->data);
        if (label != (channel->label ? channel->label : "")) continue;
        gst_color_balance_set_value(balance, channel, value);
        // Only values set on the pipeline's own videobalance are kept for the next pipeline; an
        // entry is updated in place, so the original order of labels is kept.
        if (pipeline_->own_balance) {
            auto kept = std::find_if(kept_balance_.begin(), kept_balance_.end(),
                                     [&](const auto& entry) { return entry.first == label; });
            if (kept == kept_balance_.end())
                kept_balance_.emplace_back(label, value);
            else
                kept->second = value;
        }
    }
}
