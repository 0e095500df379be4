#pragma once
// The settings dialogs of a capture control, on the capture engine: the video format, the source's
// picture controls, and the notes on what it delivers, its inputs and TV standards. Shared by both
// forms of the control.

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QSlider;
class video_stream;

// The sizes and frame rates the open source offers; accepting it reopens the stream at the chosen
// one when it differs.
class video_format_dialog : public QDialog {
    Q_OBJECT
  public:
    video_format_dialog(video_stream& stream, QWidget* parent);
    QComboBox* sizes() const { return sizes_; }
    QComboBox* rates() const { return rates_; }
    void accept() override;

  private:
    void list_rates();

    video_stream& stream_;
    QComboBox* sizes_;
    QComboBox* rates_;
};

// One slider for each picture control of the open source (brightness, contrast, saturation,
// hue); a move acts on the live picture at once.
class video_source_dialog : public QDialog {
    Q_OBJECT
  public:
    video_source_dialog(video_stream& stream, QWidget* parent);
    // The slider of a control by its engine label; null when the source lacks it.
    QSlider* slider(const QString& label) const;
};

// A dialog that lists what the source has of something (inputs, TV standards) or says that it has
// none.
class device_note_dialog : public QDialog {
    Q_OBJECT
  public:
    device_note_dialog(const QString& title, const QString& heading, const QStringList& entries,
                       const QString& note_when_none, QWidget* parent);
};

// The further dialogs of the open source, ready to show: what it delivers (compression; what an AVI
// file would hold), its inputs, its TV standards, and inputs and standards together.
device_note_dialog* make_codec_dialog(const video_stream& stream, QWidget* parent);
device_note_dialog* make_mux_dialog(const video_stream& stream, QWidget* parent);
device_note_dialog* make_crossbar_dialog(const video_stream& stream, QWidget* parent);
device_note_dialog* make_tuner_dialog(const video_stream& stream, QWidget* parent);
device_note_dialog* make_other_dialog(const video_stream& stream, QWidget* parent);
