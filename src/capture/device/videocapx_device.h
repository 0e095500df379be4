#pragma once
// The VideoCapX form of the capture control `视频设备`: a child widget of the capture window that
// shows the live video of the chosen device, filling the widget, and offers the members the
// capture window uses, under the control's own names. It runs on the capture engine.

#include <QString>
#include <QWidget>
#include <memory>

class videocapx_device : public QWidget {
    Q_OBJECT
  public:
    // registered: whether the search window registered the edition's control; an unregistered
    // control behaves as one with no device.
    videocapx_device(QWidget* parent, bool registered);
    ~videocapx_device() override;

    long GetVideoDeviceCount();
    QString GetVideoDeviceName(long index);  // from 0; empty when out of range

    long VideoDeviceIndex() const;
    void setVideoDeviceIndex(long index);
    bool Connected() const;
    void setConnected(bool connected);  // true opens the device at VideoDeviceIndex
    bool Preview() const;
    void setPreview(bool on);
    void setPreviewScale(bool on);
    void setVideoRenderer(long renderer);  // vcxVMR9 = 1
    void setUseVideoFilter(long use);      // vcxBoth = 1
    long VideoWidth() const;               // 0 when no device is open
    long VideoHeight() const;

    long ShowVideoSourceDlg();
    long ShowVideoFormatDlg();
    long ShowVideoCodecDlg();
    long ShowVideoCrossbarDlg();
    long ShowTunerDlg();

    // Puts the current full-resolution frame on the system clipboard as an image.
    bool CopyFrame();

  signals:
    // The left mouse button went down on the live video (window coordinates of the press).
    void left_button_pressed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    struct state;
    std::unique_ptr<state> state_;
};
