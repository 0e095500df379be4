#pragma once
// The AVCap form of the capture control `视频设备`: the members the capture window of the A
// edition uses, under the control's own names.

#include <QString>

#include "capture/device/capture_control.h"

// The control's settings as the capture window's form stores them; a new control starts with them.
struct avcap_settings {
    QString Text = QStringLiteral("AVCapture 1.1");
    long CurACD = -1;
    long CurVCD = -1;  // no device open
    long CurARD = -1;
    bool CaptureAudio = false;
    bool CaptureVideo = false;
    bool PreviewAudio = false;
    bool PreviewVideo = true;  // a running device shows its live video
    bool AddToRot = false;
    QString CaptureFile;
    bool EnableDefaultMenu = false;
};

class avcap_device : public capture_control {
    Q_OBJECT
  public:
    enum EPlayState : long { Stopped = 0, Plaing = 1, Paused = 2 };
    enum EConfigureDialog : long {
        AudioCaptureDeviceConfigure = 0,
        VideoCaptureDeviceConfigure = 1,
        VideoCaptureFormatConfigure = 2,
        AVIMuxConfigure = 3,
        OtherConfigure = 4,
    };

    // registered: whether the search window registered the edition's control; an unregistered
    // control behaves as one with no device.
    avcap_device(QWidget* parent, bool registered, const avcap_settings& stored);

    const avcap_settings& settings() const { return settings_; }

    long VCDCounts();
    QString GetVCDName(long index);  // from 0; empty when out of range

    long CurVCD() const;
    // Opens that device in place of the open one, the play state kept; -1 closes it.
    void setCurVCD(long index);
    long PlayState() const;
    // Plaing runs the live video of CurVCD, Stopped stops it (the device stays open); Paused is
    // not offered and changes nothing.
    void setPlayState(long state);
    long VideoWidth() const;  // 0 when no device is open
    long VideoHeight() const;

    // 1 the device's picture controls, 2 its formats, 3 what it delivers, 4 its inputs and TV
    // standards; modal. Whether it was shown: not without an open device, nor for another number.
    bool ShowConfigureDialog(long dialog);

    // The empty name puts the current full-resolution frame on the system clipboard. The control
    // writes no picture files: any other name is refused.
    bool TakePictureToFile(const QString& file);

  private:
    void apply_play_state();

    avcap_settings settings_;
    long play_state_ = Stopped;
};
