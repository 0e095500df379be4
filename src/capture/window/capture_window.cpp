/*
 * Builds the capture dialog, loads its saved settings into the controls, and routes mouse and key
 * input among them. The constructor makes the video device first, then the controls, wires their
 * signals, and runs the creation step. The creation step fills the controls from capture_state and
 * opens the external database to fill the record list. It then searches for devices and lays the
 * window out around the capture size. Afterwards the window filters events for the live video, the
 * selection frame and the slider, offering each event first to the tool controls and the canvases.
 * A press on the video starts a frame drag, and the release recaptures.
 */
#include "capture/window/capture_window.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeView>

#include "capture/photo/photo_path.h"
#include "capture/photo/record_list_model.h"
#include "capture/window/selection_frame_widget.h"
#include "platform/operator_prompts.h"
#include "platform/program_folder.h"
#include "platform/text_number.h"
#include "widgets/deferred_close.h"

Q_LOGGING_CATEGORY(capture_window_log, "tavrosin.capture.window")

namespace {

QString text_of(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

capture_window::capture_window(capture_state& state, const edition& edition,
                               database_connection& suggestions, QWidget* parent)
    : QDialog(parent),
      state_(state),
      edition_(edition),
      suggestions_(suggestions),
      device_(make_capture_device(edition, state.control_registration_timed_out, this)) {
    // build_form needs device_ already made for its video control, and connect_handlers needs the
    // controls build_form creates. Creation runs last so that the saved settings land in controls
    // that exist.
    build_form();
    connect_handlers();
    defer_close_during_nested_loops(*this);
    capture_window_created();
}

// Objects the members own (the hot keys' shortcuts among them) tell this window, their parent,
// as they go; its own filter would hand that to handlers whose members are already gone.
capture_window::~capture_window() {
    removeEventFilter(this);
    hotkeys_.reset();
}

void capture_window::connect_handlers() {
    connect(搜索按钮, &QPushButton::clicked, this, &capture_window::device_search_button_clicked);
    connect(组合框, &QComboBox::activated, this, &capture_window::device_combo_item_selected);
    connect(预览按钮, &QPushButton::clicked, this, &capture_window::preview_button_clicked);
    connect(视频格式按钮, &QPushButton::clicked, this,
            &capture_window::video_format_button_clicked);
    connect(按钮_调整视频设备, &QPushButton::clicked, this,
            &capture_window::adjust_device_button_clicked);
    connect(按钮_其它设置, &QPushButton::clicked, this,
            &capture_window::other_settings_button_clicked);
    connect(滑块条1, &QSlider::valueChanged, this, &capture_window::frame_slider_position_changed);
    // These are the three controls whose mouse events eventFilter turns into frame drags, frame
    // refreshes and the slider follow-up.
    for (QObject* control : std::initializer_list<QObject*>{视频设备, 外形框_框选, 滑块条1})
        control->installEventFilter(this);

    // Each frame press restarts this one-shot timer, so a quick run of presses ends in a single
    // refresh 300 ms after the last one.
    transparency_refresh_.setSingleShot(true);
    transparency_refresh_.setInterval(300);
    connect(&transparency_refresh_, &QTimer::timeout, this,
            [this] { 外形框_框选->set_transparent_colour(selection_frame_widget::black); });
    connect_record_and_photo_handlers();
    connect_tool_handlers();
}

void capture_window::capture_window_created() {
    // The fixed plus key is registered only for editions that set plus_store_key.
    if (edition_.plus_store_key) register_plus_hotkey();
    // The hot-key box starts as a single space. With " " the button is first captioned "照片入库( )"
    // and the key is registered, then the caption is replaced by "照片入库(空格)". With an empty box no
    // store key is registered and the caption stays "照片入库".
    const QString store_key = 编辑框_热键->text();
    if (!store_key.isEmpty()) {
        照片入库按钮->setText(QStringLiteral("照片入库(") + store_key + QStringLiteral(")"));
        register_store_hotkey();
    }
    if (store_key == QStringLiteral(" ")) 照片入库按钮->setText(QStringLiteral("照片入库(空格)"));

    caption_search_fields();

    // The compression combo holds exactly four items, so a stored choice outside 0..3 falls back
    // to 0. For example, 5 becomes the first item.
    if (state_.compression_choice < 0 || state_.compression_choice > 3)
        state_.compression_choice = 0;
    组合框_照片压缩->setCurrentIndex(state_.compression_choice);

    const std::string* const display_fields[10] = {
        &state_.display_field_1, &state_.display_field_2, &state_.display_field_3,
        &state_.display_field_4, &state_.display_field_5, &state_.display_field_6,
        &state_.display_field_7, &state_.display_field_8, &state_.display_field_9,
        &state_.display_field_10};
    // The ten saved field names caption labels 1 to 10 in order.
    for (int i = 0; i < 10; ++i) 标签[i]->setText(text_of(*display_fields[i]));

    state_.photo_folder = prepare_photo_folder(program_folder());

    list_rows->set_columns(state_.list_columns);
    // The loop counts in state_.list_column_counter itself, so the field is left equal to the
    // column count. Every column starts 105 pixels wide.
    for (state_.list_column_counter = 0;
         state_.list_column_counter < static_cast<int32_t>(state_.list_columns.size());
         ++state_.list_column_counter)
        list->setColumnWidth(state_.list_column_counter, 105);

    open_database(外部数据库1, state_.database_kind, state_.database_path,
                  state_.database_password);
    // A database that fails to open is only logged; the query and the list fill still run.
    if (!外部数据库1.is_open())
        qCWarning(capture_window_log)
            << "cannot open the database" << QString::fromStdString(state_.database_path);
    // The filter follows the table after one space. Table t with filter "where a=1" gives "select
    // * from t where a=1".
    state_.list_recordset = 外部数据库1.query_records("select * from " + state_.current_table +
                                                      " " + state_.record_filter);
    fill_record_list();

    state_.stamp_style.font.size = state_.stamp_font_size;
    state_.stamp_style.font.name = state_.stamp_font_name;
    state_.stamp_style.text_color = text_number(state_.stamp_text_color);
    state_.stamp_style.back_color = text_number(state_.stamp_back_color);
    // Only the exact text -16777216 turns the opaque background off. The comparison is on the
    // saved text, not on the parsed number.
    state_.stamp_style.opaque_background = state_.stamp_back_color == "-16777216" ? 0 : 1;

    state_.band_x = -1;
    state_.band_y = -1;

    device_->search_devices(*组合框);
    lay_out_capture_window();
    // check_capture_resolution may rewrite state_.video_height, so the height the layout used is
    // kept for comparison. A failing check shows the warning and opens the format dialog, which
    // checks again and lays out only if the size then covers the photo.
    const int32_t laid_out_video_height = state_.video_height;
    if (check_capture_resolution() != 1) {
        prompts().message("严重警告！",
                          "如果视频设备已经打开而出现此提醒，请把视频设备的分辨率调大一些！");
        video_format_button_clicked();
    } else if (state_.video_height != laid_out_video_height) {
        // The preview takes the device's shape at once: laid out for another one, the frame
        // over it would cut a stretched photo.
        lay_out_capture_window();
    }
}

void capture_window::caption_search_fields() {
    // Each radio button names its search field. A field named 姓名 gives "按姓名查".
    单选框4->setText(text_of("按" + state_.search_field_1 + "查"));
    单选框5->setText(text_of("按" + state_.search_field_2 + "查"));
    单选框6->setText(text_of("按" + state_.search_field_3 + "查"));
}

void capture_window::capture_window_first_activated() {
    外形框_框选->set_transparent_colour(selection_frame_widget::black);
}

void capture_window::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The flag limits the frame reset to the first activation; later activations leave the frame's
    // colour alone.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_once_) {
        activated_once_ = true;
        capture_window_first_activated();
    }
}

void capture_window::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the window; only the operator's close does.
    if (event->key() == Qt::Key_Escape)
        QWidget::keyPressEvent(event);
    else
        QDialog::keyPressEvent(event);
}

bool capture_window::eventFilter(QObject* watched, QEvent* event) {
    // A tool control event that is handled is swallowed. Every other event is passed on, because
    // each branch below returns false.
    if (tool_control_event(watched, event)) return true;
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                       type == QEvent::MouseButtonRelease;
    if (!mouse) return false;
    // An event the canvases used still reaches its control.
    if (canvas_mouse_event(watched, event)) return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    // Move events carry no button, so left is false for them; a move is followed only while a drag
    // is under way.
    const bool left = press->button() == Qt::LeftButton;
    if (watched == 视频设备) {
        if (type == QEvent::MouseButtonPress && left)
            video_control_mouse_down(press->globalPosition().toPoint());
        else if (type == QEvent::MouseMove && drag_)
            follow_drag(press->globalPosition().toPoint());
        else if (type == QEvent::MouseButtonRelease && left && drag_)
            end_drag();
        return false;
    }
    if (watched == 外形框_框选 && type == QEvent::MouseButtonPress && left)
        selection_frame_mouse_down();
    // After the slider has taken the release itself.
    if (watched == 滑块条1 && type == QEvent::MouseButtonRelease && left)
        QMetaObject::invokeMethod(this, &capture_window::frame_slider_mouse_up,
                                  Qt::QueuedConnection);
    return false;
}

void open_capture_window(capture_state& state, const edition& edition,
                         database_connection& suggestions, QWidget* parent) {
    // The caller keeps no pointer. WA_DeleteOnClose frees the window when the operator closes it.
    auto* window = new capture_window(state, edition, suggestions, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}
