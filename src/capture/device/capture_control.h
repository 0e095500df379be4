#pragma once
// What both forms of the capture control `视频设备` share: a child widget of the capture window
// that shows the live video of the open device, filling the widget, on the capture engine. Each
// form offers this under its own members.

#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>

class device_note_dialog;
class video_stream;

class capture_control : public QWidget {
    Q_OBJECT
  public:
    ~capture_control() override;

  signals:
    // The left mouse button went down on the live video.
    void left_button_pressed();

  protected:
    // registered: whether the search window registered the edition's control; an unregistered
    // control behaves as one with no device.
    capture_control(QWidget* parent, bool registered);

    long count_devices();                   // lists the devices anew
    QString device_name(long index) const;  // of the last listing, from 0; empty when out of range
    // Opens the device of that index of the last listing (listing first when there is none) in
    // place of the open one; the open device of that index stays as it is.
    void open_device(long index);
    void close_device();
    bool device_open() const;
    void show_preview(bool on);
    long frame_width() const;  // 0 when no device is open
    long frame_height() const;
    // Puts the current full-resolution frame on the system clipboard; false without one.
    bool copy_frame_to_clipboard();

    // The engine's settings dialogs for the open device, modal. Without an open device nothing
    // is shown and the result is 0; else 1 (the format dialog: 1 when accepted).
    long run_source_dialog();
    long run_format_dialog();
    using note_maker = device_note_dialog* (*)(const video_stream&, QWidget*);
    long run_note_dialog(note_maker make);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    struct state;
    std::unique_ptr<state> state_;
};
