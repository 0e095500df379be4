#pragma once
// The VideoCapX form of the capture control `视频设备`: the members the capture window of the V
// edition uses, under the control's own names.

#include <QString>

#include "capture/device/capture_control.h"

class videocapx_device : public capture_control {
    Q_OBJECT
  public:
    // registered: whether the search window registered the edition's control; an unregistered
    // control behaves as one with no device.
    videocapx_device(QWidget* parent, bool registered);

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

  private:
    long device_index_ = 0;
    bool preview_ = false;
};
