#pragma once
// The settings program's one window: tavrosin.ini's database, sizes, search and display fields
// and stamp, on two tabs.

#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "settings/file_name_edit.h"
#include "settings/settings_state.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class settings_window : public QWidget {
    Q_OBJECT
  public:
    // Runs the window's creation: reads the file and lists the configured database's tables.
    explicit settings_window(settings_state& state);

    // The fourteen field choosers, 组合框1 to 组合框14.
    std::array<QComboBox*, 14> field_choosers() const;
    // The table radio buttons in table order, 单选框1 first.
    std::vector<QRadioButton*> table_radio_buttons() const;

    QTabWidget* 选择夹1;

    // Tab 0, "基本设置".
    QLabel* 标签_数据库位置;
    file_name_edit* 文件名编辑框_数据库位置;
    QLabel* 图片框1;
    QLabel* 标签_视频预览区的宽度;
    QLineEdit* 编辑框_视频预览区宽度;
    QLabel* 标签_视频预览区的高度;
    QLineEdit* 编辑框_视频预览区高度;
    QLabel* 标签1;
    QComboBox* 组合框_照片尺寸;
    QLabel* 标签_生成照片的宽度;
    QLineEdit* 编辑框_生成照片的宽度;
    QLabel* 标签_生成照片的高度;
    QLineEdit* 编辑框_生成照片的高度;
    QLabel* 图片框2;
    QPushButton* 按钮_下一步;

    // Tab 1, "搜索与显示设置".
    QGroupBox* 分组框1;
    QRadioButton* 单选框1;
    QLabel* 标签_隐藏_字段内容;
    QLabel* 标签3;
    QComboBox* 组合框4;
    QLabel* 标签7;
    QComboBox* 组合框5;
    QLabel* 标签8;
    QLabel* 标签5;
    QComboBox* 组合框6;
    QLabel* 标签4;
    QLabel* 标签9;
    QComboBox* 组合框7;
    QComboBox* 组合框8;
    QComboBox* 组合框9;
    QComboBox* 组合框10;
    QComboBox* 组合框11;
    QComboBox* 组合框12;
    QComboBox* 组合框13;
    QFrame* 外形框1;
    QLabel* 标签10;
    QComboBox* 组合框14;
    QLabel* 标签11;
    QLineEdit* 编辑框_照片标记_距底端;
    QLabel* 标签12;
    QLineEdit* 编辑框_照片标记_距左边;
    QPushButton* 按钮_字体设置;
    QPushButton* 按钮_确定;
    QPushButton* 按钮1;
    QLabel* 图片框3;
    QLabel* 标签6;
    QComboBox* 组合框1;
    QComboBox* 组合框2;
    QComboBox* 组合框3;

  public slots:
    void settings_window_created();
    void database_file_changed();
    void photo_size_preset_item_selected();
    void next_button_clicked();
    void settings_tab_changed();
    void table_radio_button_clicked();
    void fill_field_choosers();
    void restore_saved_choices();
    void photo_font_button_clicked();
    void ok_button_clicked();
    void cancel_button_clicked();

  public:
    // The twenty-five keys, in their order; false, with the reason for the operator in error,
    // when the file could not be written (it is then as it was).
    bool write_settings(std::string* error = nullptr);

  private:
    settings_state& state_;
    std::vector<QRadioButton*> made_radio_buttons_;  // the copies of 单选框1
};
