/*
 * Builds the settings window's two tabs of controls at the form's fixed places and drives them
 * from the shared settings_state. On creation the file is read into the state and the boxes are
 * filled. A database name that changes is resolved, its kind is taken, and its tables are listed;
 * for mdb a password is asked first. Showing the second tab makes one radio button per table and
 * lists the first table's fields into the fourteen field choosers, and each table button then
 * lists its own table's fields. "确定" writes twenty-five keys from the boxes and the state and
 * closes only when the write succeeded.
 */
#include "settings/settings_window.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <filesystem>

#include "database/database_connection.h"
#include "database/table_listing.h"
#include "platform/configuration_file.h"
#include "platform/ini_file.h"
#include "platform/operator_prompts.h"
#include "platform/program_folder.h"
#include "platform/stamp_font_question.h"
#include "settings/settings_file.h"
#include "widgets/control_placement.h"
#include "widgets/deferred_close.h"

// Image file bytes for the three picture boxes, which picture_box decodes.
std::string_view embedded_settings_picture_1();
std::string_view embedded_settings_picture_2();
std::string_view embedded_settings_picture_3();

namespace {

QString text_of(const std::string& utf8) { return QString::fromStdString(utf8); }

// A picture QPixmap cannot decode leaves a null pixmap, so the box shows nothing rather than
// failing.
QLabel* picture_box(QWidget* parent, const char* name, int x, int y, int width, int height,
                    std::string_view picture) {
    auto* box = place(new QLabel(parent), name, x, y, width, height);
    QPixmap pixmap;
    pixmap.loadFromData(reinterpret_cast<const uchar*>(picture.data()),
                        static_cast<uint>(picture.size()));
    box->setPixmap(pixmap);
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return box;
}

// The box stays editable so that restore_saved_choices can show a saved field name that the list
// does not hold.
QComboBox* field_chooser(QWidget* parent, const char* name, int x, int y) {
    auto* box = place(new QComboBox(parent), name, x, y, 100, 20);
    box->setEditable(true);
    // What the operator types stays as typed: no items added, no completion.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    return box;
}

QLabel* label(QWidget* parent, const char* name, const char* text, int x, int y, int width,
              int height) {
    return place(new QLabel(QString::fromUtf8(text), parent), name, x, y, width, height);
}

// A label of two lines in a box only 24 pixels high: a size smaller, so both lines show.
QLabel* two_line_label(QWidget* parent, const char* name, const char* text, int x, int y, int width,
                       int height) {
    QLabel* two_lines = label(parent, name, text, x, y, width, height);
    QFont font = two_lines->font();
    font.setPixelSize(11);
    two_lines->setFont(font);
    two_lines->setWordWrap(true);
    two_lines->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return two_lines;
}

}  // namespace

settings_window::settings_window(settings_state& state) : state_(state) {
    // The window is made with new in settings_main and deletes itself once closed; closes
    // requested while a nested loop runs are held until it ends, so a handler waiting on a prompt
    // never loses its window.
    setAttribute(Qt::WA_DeleteOnClose);
    defer_close_during_nested_loops(*this);
    setWindowTitle(QStringLiteral("tavrosin.ini设置程序"));
    setGeometry(50, 50, 669, 554);
    setFixedSize(669, 554);

    选择夹1 = place(new QTabWidget(this), "选择夹1", 8, 0, 656, 512);
    选择夹1->setDocumentMode(true);
    auto* basic = new QWidget;
    auto* search = new QWidget;
    选择夹1->addTab(basic, QStringLiteral("基本设置"));
    选择夹1->addTab(search, QStringLiteral("搜索与显示设置"));
    // The form's pages are 487 pixels high under their tabs; the tab bar here may be taller, and
    // the window has room below.
    选择夹1->resize(656, std::max(512, 492 + 选择夹1->tabBar()->sizeHint().height()));

    标签_数据库位置 = label(basic, "标签_数据库位置", "数据库位置：", 8, 34, 104, 24);
    文件名编辑框_数据库位置 =
        place(new file_name_edit(basic), "文件名编辑框_数据库位置", 120, 32, 296, 24);
    图片框1 = picture_box(basic, "图片框1", 12, 73, 216, 176, embedded_settings_picture_1());
    标签_视频预览区的宽度 =
        label(basic, "标签_视频预览区的宽度", "视频预览区的宽度(<=560):", 244, 101, 196, 24);
    编辑框_视频预览区宽度 = place(new QLineEdit(basic), "编辑框_视频预览区宽度", 447, 103, 80, 20);
    标签_视频预览区的高度 =
        label(basic, "标签_视频预览区的高度", "视频预览区的高度(<=420):", 244, 137, 199, 24);
    编辑框_视频预览区高度 = place(new QLineEdit(basic), "编辑框_视频预览区高度", 448, 140, 80, 20);
    标签1 = label(basic, "标签1",
                  "友情提醒:\n1、照片的大小可以大于视频预览区！\n"
                  "2、视频的宽高比一般为4：3 ，具体还要参考产品说明！\n"
                  "3、此照片的精度为300DPI，可直接冲洗！",
                  20, 257, 428, 55);
    // Rows come from photo_size_presets in order; their numbers are taken from preset_widths and
    // preset_heights, which make_preset_lists fills after reading.
    组合框_照片尺寸 = place(new QComboBox(basic), "组合框_照片尺寸", 76, 358, 128, 20);
    for (const photo_size_preset& preset : photo_size_presets)
        组合框_照片尺寸->addItem(QString::fromUtf8(preset.text));
    标签_生成照片的宽度 = label(basic, "标签_生成照片的宽度", "生成照片的宽度:", 220, 353, 128, 24);
    编辑框_生成照片的宽度 = place(new QLineEdit(basic), "编辑框_生成照片的宽度", 348, 355, 80, 20);
    标签_生成照片的高度 = label(basic, "标签_生成照片的高度", "生成照片的高度:", 220, 385, 128, 24);
    编辑框_生成照片的高度 = place(new QLineEdit(basic), "编辑框_生成照片的高度", 348, 385, 80, 20);
    图片框2 = picture_box(basic, "图片框2", 444, 292, 144, 168, embedded_settings_picture_2());
    按钮_下一步 =
        place(new QPushButton(QStringLiteral("下一步"), basic), "按钮_下一步", 280, 456, 88, 24);

    分组框1 = place(new QGroupBox(QStringLiteral("你所选的数据库总共有如下的表："), search),
                    "分组框1", 8, 16, 640, 128);
    单选框1 = place(new QRadioButton(QStringLiteral("单选框"), 分组框1), "单选框1", 8, 16, 120, 24);
    // The "tag" holds the 1-based number of the table the button stands for;
    // table_radio_button_clicked reads it back, so the third table's button carries "3".
    单选框1->setProperty("tag", QStringLiteral("1"));
    // Shows the caption field_list_caption makes for the current fields; every refill of the
    // choosers sets it again.
    标签_隐藏_字段内容 = label(search, "标签_隐藏_字段内容", "", 16, 152, 608, 64);
    标签_隐藏_字段内容->setWordWrap(true);
    标签_隐藏_字段内容->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    标签3 = label(search, "标签3",
                  "生成照片的形式：xxx_yyy.jpg形式，如果后一个不设置，则自动取消中间的“_”。", 176,
                  225, 456, 20);
    组合框4 = field_chooser(search, "组合框4", 270, 248);
    标签7 = label(search, "标签7", "_", 371, 248, 16, 20);
    组合框5 = field_chooser(search, "组合框5", 388, 248);
    标签8 = label(search, "标签8", ".jpg", 491, 248, 40, 20);
    标签5 = label(search, "标签5", "照片以", 272, 281, 40, 24);
    组合框6 = field_chooser(search, "组合框6", 312, 281);
    标签4 = label(search, "标签4", "建立文件夹分类存放,或者留空。", 416, 279, 176, 24);
    标签9 =
        label(search, "标签9", "设置下面的列表框，以用于显示。不需要的请留空。", 208, 312, 408, 24);
    组合框7 = field_chooser(search, "组合框7", 204, 347);
    组合框8 = field_chooser(search, "组合框8", 362, 347);
    组合框9 = field_chooser(search, "组合框9", 520, 347);
    组合框10 = field_chooser(search, "组合框10", 203, 378);
    组合框11 = field_chooser(search, "组合框11", 309, 378);
    组合框12 = field_chooser(search, "组合框12", 415, 378);
    组合框13 = field_chooser(search, "组合框13", 523, 378);
    外形框1 = place(new QFrame(search), "外形框1", 200, 406, 424, 2);
    外形框1->setFrameShape(QFrame::HLine);
    外形框1->setFrameShadow(QFrame::Sunken);
    标签10 = two_line_label(search, "标签10", "照片上打上这个标记：", 200, 416, 72, 24);
    组合框14 = field_chooser(search, "组合框14", 272, 416);
    标签11 = two_line_label(search, "标签11", "距底端\n(像素):", 384, 416, 48, 24);
    编辑框_照片标记_距底端 =
        place(new QLineEdit(search), "编辑框_照片标记_距底端", 433, 416, 50, 20);
    标签12 = two_line_label(search, "标签12", "距左边\n(像素):", 502, 416, 48, 24);
    编辑框_照片标记_距左边 =
        place(new QLineEdit(search), "编辑框_照片标记_距左边", 554, 416, 50, 20);
    按钮_字体设置 = place(new QPushButton(QStringLiteral("设置照片字体"), search), "按钮_字体设置",
                          206, 448, 88, 24);
    按钮_确定 =
        place(new QPushButton(QStringLiteral("确定"), search), "按钮_确定", 299, 464, 88, 24);
    按钮1 = place(new QPushButton(QStringLiteral("取消"), search), "按钮1", 400, 463, 88, 24);
    图片框3 = picture_box(search, "图片框3", 9, 266, 176, 192, embedded_settings_picture_3());
    标签6 = label(图片框3, "标签6", "请设置可以进行的搜索项目", 14, 0, 152, 20);
    组合框1 = field_chooser(search, "组合框1", 50, 355);
    组合框2 = field_chooser(search, "组合框2", 50, 380);
    组合框3 = field_chooser(search, "组合框3", 50, 406);
    for (QComboBox* box : {组合框1, 组合框2, 组合框3}) box->raise();  // they lie over 图片框3

    connect(文件名编辑框_数据库位置, &file_name_edit::file_name_changed, this,
            &settings_window::database_file_changed);
    // activated fires only on the operator's choice, not on setCurrentIndex, so
    // settings_window_created selecting row 0 leaves the sizes read from the file in the boxes.
    connect(组合框_照片尺寸, &QComboBox::activated, this,
            &settings_window::photo_size_preset_item_selected);
    connect(按钮_下一步, &QPushButton::clicked, this, &settings_window::next_button_clicked);
    connect(选择夹1, &QTabWidget::currentChanged, this, &settings_window::settings_tab_changed);
    connect(单选框1, &QRadioButton::clicked, this, &settings_window::table_radio_button_clicked);
    connect(按钮_字体设置, &QPushButton::clicked, this,
            &settings_window::photo_font_button_clicked);
    connect(按钮_确定, &QPushButton::clicked, this, &settings_window::ok_button_clicked);
    connect(按钮1, &QPushButton::clicked, this, &settings_window::cancel_button_clicked);

    // Runs last so that every control exists when the file is read and the configured name starts
    // database_file_changed.
    settings_window_created();
}

// The order is what restore_saved_choices and write_settings rely on: 0 to 2 are the search
// fields, 3 to 12 display1 to display10, 13 the stamp field.
std::array<QComboBox*, 14> settings_window::field_choosers() const {
    return {组合框1, 组合框2, 组合框3,  组合框4,  组合框5,  组合框6,  组合框7,
            组合框8, 组合框9, 组合框10, 组合框11, 组合框12, 组合框13, 组合框14};
}

// The copies follow 单选框1 in the order settings_tab_changed made them, which is the order of tables
// 2 onward.
std::vector<QRadioButton*> settings_window::table_radio_buttons() const {
    std::vector<QRadioButton*> buttons{单选框1};
    buttons.insert(buttons.end(), made_radio_buttons_.begin(), made_radio_buttons_.end());
    return buttons;
}

void settings_window::settings_window_created() {
    read_settings(state_);
    // A configured name lists its tables at once (database_file_changed); an empty one runs
    // nothing.
    文件名编辑框_数据库位置->set_file_name(text_of(state_.database_path));
    编辑框_视频预览区宽度->setText(text_of(state_.video_width));
    编辑框_视频预览区高度->setText(text_of(state_.video_height));
    编辑框_生成照片的宽度->setText(text_of(state_.photo_width));
    编辑框_生成照片的高度->setText(text_of(state_.photo_height));
    编辑框_照片标记_距左边->setText(text_of(state_.stamp_left_offset));
    编辑框_照片标记_距底端->setText(text_of(state_.stamp_bottom_distance));
    // make_preset_lists runs after read_settings, so row 0 holds the size just read.
    组合框_照片尺寸->setCurrentIndex(0);
    make_preset_lists(state_);
}

// The typed name is resolved first: a bare "a.mdb" lies in the program folder. The previous
// database's password, tables and fields are dropped before anything is listed. Any kind other
// than "mdb" is read as a workbook whose sheets are the tables.
void settings_window::database_file_changed() {
    state_.database_path =
        resolve_database_path(文件名编辑框_数据库位置->file_name().toStdString());
    state_.database_kind = database_kind(state_.database_path);
    state_.database_password.clear();
    state_.table_names.clear();
    state_.field_names.clear();
    if (state_.database_kind != "mdb") {
        // The operator opens a locked workbook meanwhile; then one more try.
        if (!list_excel_sheets(state_.database_path, state_.table_names)) {
            prompts().message("提醒：",
                              "如果数据库有密码，那么在程序运行期间，请一直打开它，先打开数据库，"
                              "再按‘确定’！");
            list_excel_sheets(state_.database_path, state_.table_names);
        }
        return;
    }
    // When the prompt gives no answer, the password stays empty, and the tables are listed without
    // one.
    if (const auto password =
            prompts().input("有密码吗？", "如果数据库包含密码，请输入，无则直接退出！", "", true))
        state_.database_password = *password;
    list_access_tables(state_.database_path, state_.database_password, state_.table_names);
}

void settings_window::photo_size_preset_item_selected() {
    const int row = 组合框_照片尺寸->currentIndex();
    // A row outside the lists does nothing, for example while they are still empty; row 2 copies
    // preset_widths[2] and preset_heights[2] into the boxes.
    if (row < 0 || static_cast<size_t>(row) >= state_.preset_widths.size()) return;
    编辑框_生成照片的宽度->setText(text_of(state_.preset_widths[row]));
    编辑框_生成照片的高度->setText(text_of(state_.preset_heights[row]));
}

void settings_window::next_button_clicked() {
    {
        // The blocker keeps the switch from running settings_tab_changed by signal, so the handler
        // runs exactly once below, even when tab 1 was already current and no change would be
        // signalled.
        const QSignalBlocker quiet(选择夹1);
        选择夹1->setCurrentIndex(1);
    }
    settings_tab_changed();
}

// Runs for either tab: the existence check applies to both, but the buttons and fields are rebuilt
// only when tab 1 is current.
void settings_window::settings_tab_changed() {
    // A typed name that was not finished yet (the tab took the click) counts from here on.
    文件名编辑框_数据库位置->report_pending_change();
    const std::string file_name = 文件名编辑框_数据库位置->file_name().toStdString();
    if (file_name.empty()) return;
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code unknown;
    if (!std::filesystem::exists(std::filesystem::u8path(resolve_database_path(file_name)),
                                 unknown)) {
        prompts().message("警告！", "文件不存在，请仔细检查！", prompt_buttons::ok,
                          prompt_icon::warning);
        return;
    }
    if (选择夹1->currentIndex() != 1) return;

    // Buttons from an earlier visit go first; 单选框1 itself is kept and reused for the first table.
    for (QRadioButton* made : made_radio_buttons_) delete made;
    made_radio_buttons_.clear();
    const std::string caption = field_list_caption({});
    // Without tables the lone button hides and the choosers are emptied, though
    // restore_saved_choices still shows the saved names.
    if (state_.table_names.empty()) {
        单选框1->hide();
        标签_隐藏_字段内容->setText(text_of(caption));
        state_.field_names.clear();
        fill_field_choosers();
        return;
    }
    单选框1->show();
    单选框1->setText(text_of(state_.table_names[0]));
    单选框1->setProperty("tag", QStringLiteral("1"));
    // The places start from 单选框1's: with seven tables, tables 2 to 5 share its row and tables 6
    // and 7 sit 25 pixels lower.
    const auto places = table_button_places(static_cast<int>(state_.table_names.size()),
                                            单选框1->x(), 单选框1->y(), 单选框1->width());
    // n is the 1-based table number, so places[n - 1] and table_names[n - 1] belong to it and its
    // tag is n.
    for (size_t n = 2; n <= state_.table_names.size(); ++n) {
        auto* button = new QRadioButton(text_of(state_.table_names[n - 1]), 分组框1);
        button->setGeometry(places[n - 1].left, places[n - 1].top, 单选框1->width(),
                            单选框1->height());
        button->setFont(单选框1->font());
        button->setProperty("tag", QString::number(n));
        connect(button, &QRadioButton::clicked, this, &settings_window::table_radio_button_clicked);
        button->show();
        made_radio_buttons_.push_back(button);
    }
    // setChecked does not emit clicked, so the first table's fields are listed directly below: an
    // Access table by its name, a workbook sheet by its number, 1.
    单选框1->setChecked(true);
    标签_隐藏_字段内容->setText(text_of(caption));
    if (state_.database_kind == "mdb")
        list_access_fields(state_.database_path, state_.table_names[0], state_.field_names);
    else
        list_excel_fields(state_.database_path, 1, state_.field_names);
    fill_field_choosers();
}

void settings_window::table_radio_button_clicked() {
    // The sender is the clicked button; its tag gives the table, so "3" lists table_names[2] for
    // Access and sheet 3 for a workbook.
    const auto* button = qobject_cast<const QRadioButton*>(sender());
    if (!button || state_.database_path.empty()) return;
    const int n = text_number(button->property("tag").toString().toStdString());
    标签_隐藏_字段内容->setText(text_of(field_list_caption({})));
    if (state_.database_kind == "mdb") {
        // For Access a number outside 1 to the table count leaves no fields; for a workbook the
        // number is passed on as it is.
        if (n >= 1 && static_cast<size_t>(n) <= state_.table_names.size())
            list_access_fields(state_.database_path, state_.table_names[n - 1], state_.field_names);
        else
            state_.field_names.clear();
    } else {
        list_excel_fields(state_.database_path, n, state_.field_names);
    }
    fill_field_choosers();
}

// Every chooser is emptied and then receives each offerable field in the same field order, so item
// i means the same field in all fourteen. The caption lists all fields, including those left out.
void settings_window::fill_field_choosers() {
    const auto choosers = field_choosers();
    for (QComboBox* box : choosers) {
        box->clear();
        box->clearEditText();
    }
    标签_隐藏_字段内容->setText(text_of(field_list_caption(state_.field_names)));
    for (const std::string& field : state_.field_names) {
        // A name the file cannot hold (a line break in it would write lines of its own) is
        // listed but not offered: it could never be saved.
        if (unwritable_character(field)) continue;
        for (QComboBox* box : choosers) box->addItem(text_of(field));
    }
    for (QComboBox* box : choosers) box->setCurrentIndex(-1);  // adding made the first current
    restore_saved_choices();
}

// saved[i] pairs with choosers[i] in field_choosers order. The values come from the state, not
// from the boxes, so a refill puts back what the state holds over what the boxes showed.
void settings_window::restore_saved_choices() {
    const std::string* const saved[] = {
        &state_.search_field_1,   &state_.search_field_2,  &state_.search_field_3,
        &state_.display_field_1,  &state_.display_field_2, &state_.display_field_3,
        &state_.display_field_4,  &state_.display_field_5, &state_.display_field_6,
        &state_.display_field_7,  &state_.display_field_8, &state_.display_field_9,
        &state_.display_field_10, &state_.stamp_field};
    const auto choosers = field_choosers();
    for (size_t i = 0; i < choosers.size(); ++i) {
        QComboBox* box = choosers[i];
        const QString value = text_of(*saved[i]);
        // Clearing first makes a box whose saved value is empty end blank instead of keeping the
        // previous table's choice.
        box->setCurrentIndex(-1);
        box->clearEditText();
        if (value.isEmpty()) continue;
        // Only an exact, case-sensitive match selects a listed item; "Name" does not select
        // "name".
        const int item = box->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A saved field the list lacks (another database, or fields that could not be read)
        // still shows, so that "确定" keeps it unless the operator changes it.
        if (item >= 0)
            box->setCurrentIndex(item);
        else
            box->setEditText(value);
    }
}

void settings_window::photo_font_button_clicked() {
    // The four stamp values stay in the state; write_settings takes them from there, and they
    // reach the file only on "确定".
    ask_stamp_font(state_.stamp_font_size, state_.stamp_font_name, state_.stamp_text_color,
                   state_.stamp_back_color);
}

bool settings_window::write_settings(std::string* error) {
    // The keys are gathered in file order. Boxes give their text as it stands, with no check or
    // clamping, while the font values come from the state.
    const auto text = [](const QLineEdit* box) { return box->text().toStdString(); };
    const auto choice = [](const QComboBox* box) { return box->currentText().toStdString(); };
    std::vector<ini_entry> entries = {
        {"database", "dbname",
         dbname_value(文件名编辑框_数据库位置->file_name().toStdString(), program_folder())},
        {"photo", "photo_width", text(编辑框_生成照片的宽度)},
        {"photo", "photo_height", text(编辑框_生成照片的高度)},
        {"photo", "video_width", text(编辑框_视频预览区宽度)},
        {"photo", "video_height", text(编辑框_视频预览区高度)},
        {"search", "searchname1", choice(组合框1)},
        {"search", "searchname2", choice(组合框2)},
        {"search", "searchname3", choice(组合框3)},
    };
    const auto choosers = field_choosers();
    // choosers[n + 2] maps n = 1 to 组合框4 and n = 10 to 组合框13.
    for (int n = 1; n <= 10; ++n)
        entries.push_back({"display", "display" + std::to_string(n), choice(choosers[n + 2])});
    entries.push_back({"photo", "标记字段", choice(组合框14)});
    entries.push_back({"photo", "照片标记距底端距离", text(编辑框_照片标记_距底端)});
    entries.push_back({"photo", "照片标记距左边距离", text(编辑框_照片标记_距左边)});
    entries.push_back({"photo", "照片字体大小", std::to_string(state_.stamp_font_size)});
    entries.push_back({"photo", "照片字体颜色", state_.stamp_text_color});
    entries.push_back({"photo", "照片字体名称", state_.stamp_font_name});
    entries.push_back({"photo", "照片文本背景颜色", state_.stamp_back_color});
    // On failure error carries the reason, and the file stays as it was.
    return write_configuration_entries(configuration_file_path(), entries, error);
}

void settings_window::ok_button_clicked() {
    std::string error;
    if (!write_settings(&error)) {
        // Nothing was saved: the window stays with everything the operator set.
        prompts().message("警告！",
                          error + "\n设置还没有保存，窗口里的内容都还在，处理好后请再按‘确定’。",
                          prompt_buttons::ok, prompt_icon::warning);
        return;
    }
    // Only a successful write reaches here; close goes through the held-close rule set up in the
    // constructor.
    close();
}

// Closes without writing, so nothing typed or chosen is saved.
void settings_window::cancel_button_clicked() { close(); }
