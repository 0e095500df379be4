/*
 * Builds the capture control's settings dialogs on a video_stream. The format dialog offers each
 * size the open source lists and, for the chosen size, that size's frame rates, and on accept
 * switches the stream's mode only when the choice differs from the current one. The source dialog
 * makes one slider per balance control, and each slider sends its value to the stream as it moves.
 * The note dialogs show a list of strings, or a fixed note when the list is empty. The make_
 * functions fill those lists from the stream's delivered format and inputs, and their caller owns
 * the dialog they return.
 */
#include "capture/device/device_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "camera/video_inputs.h"
#include "camera/video_stream.h"

namespace {

// Matching is on the upper-cased label, so for example "Brightness" and "brightness" both become
// 亮度. Any label that contains none of the four words is shown as it is.
QString control_name(const std::string& label) {
    const QString upper = QString::fromStdString(label).toUpper();
    if (upper.contains("BRIGHTNESS")) return "亮度";
    if (upper.contains("CONTRAST")) return "对比度";
    if (upper.contains("SATURATION")) return "饱和度";
    if (upper.contains("HUE")) return "色调";
    return QString::fromStdString(label);
}

// The Close button has the reject role, so pressing it emits rejected and closes the dialog
// through reject.
QDialogButtonBox* close_button(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    buttons->button(QDialogButtonBox::Close)->setText("关闭");
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// sizeof counts the terminating null, so mid(12) also drops the one character after the
// 11-character prefix: "video/x-raw,format=YUY2" leaves "format=YUY2".
QString delivered_text(const std::string& format) {
    const QString text = QString::fromStdString(format);
    if (text.startsWith("image/jpeg")) return "MJPEG 压缩视频（由本程序解码）";
    if (text.startsWith("video/x-raw")) return "未压缩视频 " + text.mid(sizeof "video/x-raw");
    return text;
}

}  // namespace

video_format_dialog::video_format_dialog(video_stream& stream, QWidget* parent)
    : QDialog(parent), stream_(stream), sizes_(new QComboBox), rates_(new QComboBox) {
    setWindowTitle("视频格式");
    // The current mode is read once, to preselect both combo boxes.
    const video_mode current = stream.mode();
    const auto& formats = stream.source().formats;
    for (int i = 0; i < static_cast<int>(formats.size()); ++i) {
        // Each item's data is its index in formats, which list_rates and accept read back. When
        // several formats share the current size, the last of them stays selected.
        sizes_->addItem(QString("%1 × %2").arg(formats[i].width).arg(formats[i].height), i);
        if (formats[i].width == current.width && formats[i].height == current.height)
            sizes_->setCurrentIndex(i);
    }
    // The rates are filled once here, before the signal is connected, so adding the size items
    // does not call list_rates on a half-built dialog.
    list_rates();
    // The rate is matched by its text; when no text matches, the first rate that list_rates added
    // stays selected.
    for (int i = 0; i < rates_->count(); ++i)
        if (rates_->itemData(i).toString() == QString::fromStdString(frame_rate_text(current.rate)))
            rates_->setCurrentIndex(i);
    connect(sizes_, &QComboBox::currentIndexChanged, this, &video_format_dialog::list_rates);

    auto* form = new QFormLayout;
    form->addRow("视频设备：", new QLabel(QString::fromStdString(stream.source().name)));
    form->addRow("分辨率：", sizes_);
    form->addRow("帧率（帧/秒）：", rates_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("确定");
    buttons->button(QDialogButtonBox::Cancel)->setText("取消");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void video_format_dialog::list_rates() {
    // Refilling on every size change selects that size's first rate again.
    rates_->clear();
    const auto& formats = stream_.source().formats;
    const int size = sizes_->currentData().toInt();
    // With no current item, currentData is invalid and toInt gives 0, so the index itself must be
    // checked.
    if (sizes_->currentIndex() < 0 || size >= static_cast<int>(formats.size())) return;
    for (const frame_rate& rate : formats[size].frame_rates) {
        const QString text = QString::fromStdString(frame_rate_text(rate));
        rates_->addItem(text, text);
    }
}

void video_format_dialog::accept() {
    const auto& formats = stream_.source().formats;
    const int size = sizes_->currentData().toInt();
    // The rate row doubles as the index into frame_rates, because list_rates adds the rates in
    // that order.
    const int rate = rates_->currentIndex();
    if (sizes_->currentIndex() >= 0 && size < static_cast<int>(formats.size()) && rate >= 0 &&
        rate < static_cast<int>(formats[size].frame_rates.size())) {
        const video_mode chosen{formats[size].width, formats[size].height,
                                formats[size].frame_rates[rate]};
        // The stream is changed only for a different mode. When the guard fails, the dialog still
        // closes as accepted without changing anything.
        if (!(chosen == stream_.mode())) stream_.change_mode(chosen);
    }
    QDialog::accept();
}

video_source_dialog::video_source_dialog(video_stream& stream, QWidget* parent) : QDialog(parent) {
    setWindowTitle("视频源设置");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromStdString(stream.source().name)));
    const auto controls = stream.balance_controls();
    if (controls.empty()) layout->addWidget(new QLabel("此视频设备没有可调的图像控制。"));
    auto* form = new QFormLayout;
    for (const balance_control& control : controls) {
        auto* slider = new QSlider(Qt::Horizontal);
        // The engine label becomes the slider's object name, which is how slider() finds it again.
        slider->setObjectName(QString::fromStdString(control.label));
        slider->setRange(control.minimum, control.maximum);
        slider->setValue(control.value);
        slider->setMinimumWidth(240);
        // The value is set before connecting, so showing the dialog sends nothing to the device.
        // The stream is captured by reference and must outlive the dialog, while the label is
        // copied.
        connect(slider, &QSlider::valueChanged, this,
                [&stream, label = control.label](int value) { stream.set_balance(label, value); });
        form->addRow(control_name(control.label) + "：", slider);
    }
    layout->addLayout(form);
    layout->addWidget(close_button(this));
}

QSlider* video_source_dialog::slider(const QString& label) const {
    // findChild searches all descendants by object name; with two controls of the same label, it
    // returns one of them.
    return findChild<QSlider*>(label);
}

device_note_dialog::device_note_dialog(const QString& title, const QString& heading,
                                       const QStringList& entries, const QString& note_when_none,
                                       QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    // Either the note alone or the heading with its list; never both.
    if (entries.isEmpty()) {
        layout->addWidget(new QLabel(note_when_none));
    } else {
        layout->addWidget(new QLabel(heading));
        auto* list = new QListWidget;
        list->addItems(entries);
        layout->addWidget(list);
    }
    layout->addWidget(close_button(this));
}

namespace {

QStringList texts_of(const std::vector<std::string>& values) {
    QStringList texts;
    for (const auto& value : values) texts << QString::fromStdString(value);
    return texts;
}

}  // namespace

namespace {

device_note_dialog* delivered_video_dialog(const QString& title, const video_stream& stream,
                                           QWidget* parent) {
    // An empty format gives no entries, so the dialog shows only the note.
    const std::string format = stream.delivered_format();
    return new device_note_dialog(
        title, "视频设备送出的视频：",
        format.empty() ? QStringList{} : QStringList{delivered_text(format)}, "没有打开的视频。",
        parent);
}

}  // namespace

// This dialog and the one below differ only in their titles.
device_note_dialog* make_codec_dialog(const video_stream& stream, QWidget* parent) {
    return delivered_video_dialog("视频压缩", stream, parent);
}

device_note_dialog* make_mux_dialog(const video_stream& stream, QWidget* parent) {
    return delivered_video_dialog("AVI 合成", stream, parent);
}

device_note_dialog* make_crossbar_dialog(const video_stream& stream, QWidget* parent) {
    return new device_note_dialog("视频输入", "此视频设备的输入：",
                                  texts_of(inputs_of(stream.source()).inputs),
                                  "此视频设备只有一路视频，没有可切换的输入。", parent);
}

device_note_dialog* make_tuner_dialog(const video_stream& stream, QWidget* parent) {
    return new device_note_dialog("电视制式", "此视频设备可接收的电视制式：",
                                  texts_of(inputs_of(stream.source()).tv_standards),
                                  "此视频设备没有电视调谐器，没有电视制式可选。", parent);
}

device_note_dialog* make_other_dialog(const video_stream& stream, QWidget* parent) {
    // Inputs come before TV standards, each entry tagged with its kind. The note appears only when
    // both lists are empty.
    const video_inputs offered = inputs_of(stream.source());
    QStringList entries;
    for (const auto& input : offered.inputs) entries << "输入：" + QString::fromStdString(input);
    for (const auto& standard : offered.tv_standards)
        entries << "电视制式：" + QString::fromStdString(standard);
    return new device_note_dialog(
        "其它设置", "此视频设备的输入和电视制式：", entries,
        "此视频设备只有一路视频，也没有电视调谐器，没有其它可设置的项目。", parent);
}
