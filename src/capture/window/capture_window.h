#pragma once
// The capture window, opened window-modal over the search window by its query: the live video
// with the selection frame, the frozen frame, the photo, the current record's fields, the record
// list and the window's own search box.

#include <QDialog>
#include <QPoint>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "capture/core/capture_state.h"
#include "capture/core/edition.h"
#include "capture/core/search_box.h"
#include "capture/photo/capture_layout.h"
#include "capture/window/capture_device.h"
#include "database/database_connection.h"
#include "platform/sound_player.h"
#include "widgets/hotkey_facility_choice.h"
#include "widgets/hotkeys.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QTreeView;
class record_list_model;
class selection_frame_widget;

class capture_window : public QDialog {
    Q_OBJECT
  public:
    // Builds the form and runs the window's creation.
    capture_window(capture_state& state, const edition& edition, database_connection& suggestions,
                   QWidget* parent);
    ~capture_window() override;

    QPushButton* 搜索按钮;
    QLabel* 标签70;
    QComboBox* 组合框;
    QPushButton* 视频格式按钮;
    QPushButton* 按钮_调整视频设备;
    QPushButton* 按钮_其它设置;
    QPushButton* 按钮_字体设置;
    QComboBox* 组合框_照片压缩;
    QLabel* 标签_hot1;
    QLineEdit* 编辑框_热键;
    QLabel* 标签_hot2;
    QLabel* 标签[10];       // 标签1 ... 标签10: the field names
    QLineEdit* 编辑框[10];  // 编辑框1 ... 编辑框10: the current record's fields
    QWidget* 视频设备;
    selection_frame_widget* 外形框_框选;
    QSlider* 滑块条1;
    QPushButton* 预览按钮;
    QPushButton* 开始采像按钮;
    QLabel* 画板1;
    QLabel* 标签60;
    QLabel* 画板2;
    QPushButton* 照片入库按钮;
    QLabel* 图片框2;
    QCheckBox* 是否覆盖选择框;
    QCheckBox* 选择框1;
    QGroupBox* 分组框_单个记录;
    QLabel* 图片框1;
    QLabel* 标签_图片1说明;
    QPushButton* 上一记录按钮;
    QPushButton* 下一记录按钮;
    QLabel* 标签_标记字段;
    QCheckBox* 选择框_是否排序;
    QComboBox* 组合框_排序类型;
    QPushButton* 按钮_导出列表;
    QTreeView* list;
    QGroupBox* 分组框_搜索;
    QLineEdit* 查询编辑框;
    QPushButton* 查询按钮;
    QRadioButton* 单选框4;
    QRadioButton* 单选框5;
    QRadioButton* 单选框6;
    QCheckBox* 声母查询选择框;
    QCheckBox* 精确查找选择框;
    QCheckBox* 数值处理选择框;
    QListWidget* 列表框1;
    database_connection 外部数据库1;

  public slots:
    void capture_window_created();
    void caption_search_fields();
    void capture_window_first_activated();

    void device_search_button_clicked();
    void device_combo_item_selected(int index);
    void preview_button_clicked();
    void video_format_button_clicked();
    void adjust_device_button_clicked();
    void other_settings_button_clicked();
    int check_capture_resolution();

    void lay_out_capture_window();
    void size_selection_frame();
    void frame_slider_position_changed();
    void frame_slider_mouse_up();
    void selection_frame_mouse_down();
    // The left button went down on the live video at that point of the screen: the frame
    // follows the mouse until the button is released.
    void video_control_mouse_down(QPoint global_position);

    // The record list, the grab and the store.
  public:
    record_list_model* list_rows;  // the rows of `list`, in their present order
    sound_player sounds;           // the capture and store sounds

  public slots:
    void fill_record_list();
    void show_selected_record();
    void show_record_clear_mark();
    void previous_record_button_clicked();
    void next_record_button_clicked();
    void capture_button_clicked();
    // Points in 画板1's coordinates.
    void frozen_frame_mouse_up(QPoint at);
    void frozen_frame_mouse_moved(QPoint at);
    void capture_window_mouse_moved();
    void store_photo_button_clicked();
    void compression_combo_item_selected(int index);

  private:
    void connect_record_and_photo_handlers();
    bool canvas_mouse_event(QObject* watched, QEvent* event);
    void send_key_to_list(int key);
    void invert_band(QPoint corner);
    void show_frozen_canvas();
    void show_photo_canvas(const QString& drawn_text = {});
    QImage frozen_canvas_;               // what 画板1 shows, the rubber band inverted into it
    bool photo_canvas_picture_ = false;  // 画板2 shows photo_image as its picture

  protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build_form();
    void connect_handlers();
    capture_window_geometry current_geometry() const;
    void apply_geometry(const capture_window_geometry& geometry);
    void follow_drag(QPoint global_position);
    void end_drag();

    capture_state& state_;
    const edition& edition_;
    database_connection& suggestions_;  // the search window's, for the window's own search box
    std::unique_ptr<capture_device> device_;
    // Every placed control with its place in the geometry.
    std::vector<std::pair<control_rect capture_window_geometry::*, QWidget*>> places_;
    bool activated_once_ = false;
    QTimer transparency_refresh_;

    struct frame_drag {
        QPoint press;        // where the button went down, on the screen
        QPoint frame_start;  // the frame's place then
    };
    std::optional<frame_drag> drag_;

    // Stamp font, store hot key, search box, sort and export.
  public slots:
    void capture_photo_font_button_clicked();

    void register_store_hotkey();
    void hotkey_box_text_changed();
    void hotkey_box_mouse_up();
    void store_hotkey_pressed(int id);
    void capture_window_closing();
    // The A edition's fixed "+" store key.
    void plus_hotkey_pressed(int id);

    void capture_search_box_got_focus();
    void capture_search_box_text_changed();
    void capture_search_box_lost_focus();
    void capture_search_box_key_up(int key);
    void capture_suggestion_list_key_up(int key);
    void capture_suggestion_list_mouse_up();
    void capture_suggestion_list_lost_focus();
    void capture_query_button_key_down(int key);
    void capture_query_button_clicked();

    void record_list_header_clicked(int column);
    // ascending: non-zero for ascending; type: the item value of a sort type.
    void sort_list_view_by_column(int column, int ascending, int type);
    void export_button_clicked();

  private:
    void connect_tool_handlers();
    // The events of the hot-key box, the search box and its list, and the query button.
    bool tool_control_event(QObject* watched, QEvent* event);
    // Registers a key of this window for receiver, pressing on_press; a key that another
    // program holds is told to the operator, once an opening.
    hotkey_registration register_window_hotkey(QObject* receiver, const QString& key,
                                               void (capture_window::*on_press)(int));

    void register_plus_hotkey();
    // A message box or dialog of ours is open: a store key press then waits for no one.
    bool answering_a_question() const;

    std::unique_ptr<hotkey_facility> hotkeys_ = create_hotkey_facility();
    std::unique_ptr<search_box_controls> search_box_;
    bool told_key_held_ = false;
};

// The search window's capture_window_opener: builds the window, opens it window-modal and lets
// it delete itself when closed.
void open_capture_window(capture_state& state, const edition& edition,
                         database_connection& suggestions, QWidget* parent);
