#pragma once
// The record search window, the capture program's main window after the login: the table
// choice, the search box with its suggestions, and the query that opens the capture window.

#include <QWidget>
#include <memory>

#include "capture/core/capture_state.h"
#include "capture/core/capture_window_opener.h"
#include "capture/core/edition.h"
#include "database/database_connection.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QLineEdit;
class QPushButton;
class QRadioButton;
class search_box_controls;
class sound_player;

class search_window : public QWidget {
    Q_OBJECT
  public:
    // Runs the window's creation; a missing database ends the program from within.
    search_window(capture_state& state, const edition& edition, capture_window_opener open_capture);
    ~search_window() override;

    bool music_playing() const;
    // True once the creation found no database: the program is to end now.
    bool program_ended() const { return program_ended_; }

    QListWidget* 选择列表框1;
    QLabel* 标签_表名提示;
    QPushButton* 配置按钮;
    QLabel* 超级链接框3;
    database_connection 查询窗口外部数据库;
    QPushButton* 按钮1;
    QGroupBox* 分组框2;
    QLineEdit* 编辑框1;
    QRadioButton* 单选框4;
    QRadioButton* 单选框5;
    QRadioButton* 单选框6;
    QListWidget* 列表框1;
    QCheckBox* 选择框1;
    QCheckBox* 选择框3;
    QCheckBox* 精确查找选择框;
    QCheckBox* 数值处理选择框;
    QCheckBox* 选择框2;
    QLabel* 标签1;

  public slots:
    void search_window_created();
    void search_window_activated();
    void search_window_closing();
    void fill_table_list();
    void table_list_item_selected();
    void music_box_clicked();
    void settings_button_clicked();
    void help_link_clicked();

    void search_box_got_focus();
    void search_box_text_changed();
    void search_box_lost_focus();
    void search_box_key_up(int key);
    void suggestion_list_key_up(int key);
    void suggestion_list_mouse_up();
    void suggestion_list_lost_focus();
    void initials_box_clicked();
    void dynamic_query_box_clicked();
    void field_radio_1_char_typed(int code);
    void field_radio_2_char_typed(int code);
    void field_radio_3_char_typed(int code);
    void query_button_char_typed(int code);
    void query_button_clicked();

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    const std::string& checked_search_field() const;

    capture_state& state_;
    const edition& edition_;
    capture_window_opener open_capture_;
    std::unique_ptr<sound_player> music_;
    std::unique_ptr<search_box_controls> search_box_;
    bool waiting_for_settings_ = false;
    bool program_ended_ = false;
};
