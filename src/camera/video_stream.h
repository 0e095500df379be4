#pragma once
// A live stream from one video source: a preview scaled by GStreamer to the size of the widget
// that shows it, and the latest frame at full size, converted only when a grab asks for it.
//
//   source ! caps of the mode ! [jpegdec] ! [videobalance] ! tee
//     tee ! leaky queue ! valve ! videoconvertscale ! BGRx at the display size ! appsink (preview)
//     tee ! leaky queue ! appsink max-buffers=1 drop=true (full frame, read on a grab)
//
// Used on the interface thread; frames and faults arrive there as queued calls, so the thread
// never waits on the stream, but for a grab, which waits a bounded time. A fault stops the stream
// and tells the operator.

#include <QImage>
#include <QObject>
#include <QSize>
#include <memory>
#include <string>
#include <vector>

#include "camera/video_sources.h"

// One colour-balance control of a stream (brightness, contrast, saturation, hue): the camera's
// own where it has them, else those of a balance stage in the pipeline.
struct balance_control {
    std::string label;  // GStreamer's channel label ("BRIGHTNESS", a camera's "Brightness")
    int minimum = 0;
    int maximum = 0;
    int value = 0;
};

class video_stream : public QObject {
    Q_OBJECT
  public:
    video_stream();
    ~video_stream() override;

    // Opens the source at a mode (default: its largest size at its fastest rate) in place of what
    // was open; false, with the operator told, when it cannot start.
    bool open(const video_source& source, video_mode mode = {});
    void close();  // emits stopped() when something was open
    bool is_open() const;
    const video_source& source() const;  // meaningful while open
    video_mode mode() const;             // the mode asked for

    // Reopens the same source at another mode, keeping the colour balance and the preview; a mode
    // the source does not offer is refused (the operator told) and the stream runs on.
    bool change_mode(const video_mode& mode);

    // The size of the frames the source delivers, from the negotiated caps (the size asked for
    // until they are known); 0 x 0 when closed.
    QSize frame_size() const;
    // "video/x-raw YUY2", "image/jpeg": what the source delivers.
    std::string delivered_format() const;

    void set_preview(bool on);
    bool preview() const;
    void set_display_size(QSize size);

    // The latest frame at full size; waits a bounded time for the first frame after an open.
    // Null when closed or no frame arrives.
    QImage grab_frame();

    std::vector<balance_control> balance_controls() const;
    void set_balance(const std::string& label, int value);

  signals:
    // A preview frame at the display size.
    void frame_shown(const QImage& frame);
    // The stream ended by a fault or by close(): the preview shows no more frames.
    void stopped();

  private:
    struct pipeline;
    bool start(const video_source& source, video_mode mode);
    std::unique_ptr<pipeline> build_pipeline(const video_source& source, GstCaps* caps) const;
    void deliver_frame(std::uint64_t generation);
    void fail(std::uint64_t generation, const QString& message);

    std::unique_ptr<pipeline> pipeline_;
    std::uint64_t generation_ = 0;
    bool preview_ = true;
    QSize display_size_{320, 240};
    // Balance chosen for a pipeline's own balance stage, applied again after a reopen.
    std::vector<std::pair<std::string, int>> kept_balance_;
};
