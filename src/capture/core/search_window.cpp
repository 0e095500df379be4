/*
 * Builds the record search window and runs its life: the constructor places the controls, hands
 * the search box and suggestion list to search_box_controls, watches the radio buttons and query
 * button itself, and ends by calling search_window_created. That creation step deploys the
 * control, looks for the database (or marks the program ended), asks for an mdb password, reads
 * the capture settings and fills the table list. The settings button runs the creation again after
 * the settings program. The search box opens 查询窗口外部数据库 and a suggestion recordset on focus and
 * closes both when it loses focus. The query button builds state_.record_filter and passes the
 * shared capture_state to open_capture_.
 */
#include "capture/core/search_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <filesystem>

#include "capture/core/configuration.h"
#include "capture/core/control_deployment.h"
#include "capture/core/record_search.h"
#include "capture/core/search_box.h"
#include "database/table_listing.h"
#include "database/table_store.h"
#include "platform/log_categories.h"
#include "platform/nested_event_loop.h"
#include "platform/operator_prompts.h"
#include "platform/process_launch.h"
#include "platform/program_folder.h"
#include "platform/sound_player.h"
#include "widgets/control_placement.h"
#include "widgets/deferred_close.h"

namespace {

QString text_of(const std::string& utf8) { return QString::fromStdString(utf8); }

// The event types the window swallows while the settings program runs; paint, resize and every
// other type still pass, so the window keeps drawing.
bool is_input_event(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Shortcut:
            return true;
        default:
            return false;
    }
}

// clang-format off
constexpr const char* unopenable_workbook_message =
    "如果数据库有密码，那么在程序运行期间，请一直打开它！数据库最好加‘修改权限密码’而不是‘打开权限密码’";
// clang-format on

// A workbook that cannot be opened goes to the desktop's default application, where the operator
// can open it (with its password); then one more try. The title shows what the shell's open call
// returned: above 32 for success, 2 when the program could not be found.
void list_sheets_or_hand_over(const std::string& database_path, std::vector<std::string>& sheets) {
    // A first listing that succeeds returns at once. Otherwise the workbook goes to the desktop
    // opener, a message is shown, and the second listing's result stands whatever it is, so sheets
    // can stay empty and fill_table_list then reports that there are no tables.
    if (list_excel_sheets(database_path, sheets)) return;
    const bool started = start_detached("xdg-open", {database_path});
    prompts().message(started ? "42" : "2", unopenable_workbook_message);
    list_excel_sheets(database_path, sheets);
}

}  // namespace

search_window::search_window(capture_state& state, const edition& edition,
                             capture_window_opener open_capture)
    : state_(state),
      edition_(edition),
      open_capture_(std::move(open_capture)),
      music_(std::make_unique<sound_player>()) {
    // With WA_DeleteOnClose the window deletes itself once closed, so its destructor, and with it
    // search_window_closing, runs on close.
    setAttribute(Qt::WA_DeleteOnClose);
    defer_close_during_nested_loops(*this);
    setWindowTitle(QString::fromUtf8(edition_.search_window_title));
    setGeometry(50, 50, 603, 353);
    setFixedSize(603, 353);

    选择列表框1 = place(new QListWidget(this), "选择列表框1", 8, 8, 200, 280);
    标签_表名提示 = place(new QLabel(QStringLiteral("当前所选表名："), this), "标签_表名提示", 24,
                          296, 272, 16);
    配置按钮 = place(new QPushButton(QString::fromUtf8(edition_.configure_button_caption), this),
                     "配置按钮", 346, 294, 88, 24);
    超级链接框3 = place(new QLabel(QStringLiteral("<a href=\"help\">帮助</a>"), this),
                        "超级链接框3", edition_.help_link_x, 296, 48, 14);
    分组框2 = place(new QGroupBox(this), "分组框2", 216, 8, 368, 280);
    编辑框1 = place(new QLineEdit(QStringLiteral("*"), 分组框2), "编辑框1", 24, 16, 192, 24);
    单选框4 = place(new QRadioButton(分组框2), "单选框4", 27, 49, 149, 24);
    单选框5 = place(new QRadioButton(分组框2), "单选框5", 27, 85, 149, 24);
    单选框6 = place(new QRadioButton(分组框2), "单选框6", 27, 121, 149, 24);
    单选框4->setChecked(true);
    // Placed at y 40, right under 编辑框1 (y 16, height 24), and hidden until there are suggestions
    // to show.
    列表框1 = place(new QListWidget(分组框2), "列表框1", 24, 40, 128, 184);
    列表框1->hide();
    选择框1 =
        place(new QCheckBox(QStringLiteral("动态查询(慢)"), 分组框2), "选择框1", 232, 10, 128, 20);
    选择框3 =
        place(new QCheckBox(QStringLiteral("使用声母查"), 分组框2), "选择框3", 232, 26, 80, 20);
    精确查找选择框 = place(new QCheckBox(QStringLiteral("精确查找"), 分组框2), "精确查找选择框",
                           232, 42, 80, 20);
    数值处理选择框 = place(new QCheckBox(QStringLiteral("该数据是数值型的"), 分组框2),
                           "数值处理选择框", 232, 57, 128, 20);
    选择框2 =
        place(new QCheckBox(QStringLiteral("播放背景音乐"), 分组框2), "选择框2", 213, 202, 136, 24);
    标签1 = place(new QLabel(分组框2), "标签1", 16, 242, 328, 24);
    标签1->setWordWrap(true);
    按钮1 = place(new QPushButton(QStringLiteral("查询"), this), "按钮1", 512, 86, 64, 24);
    列表框1->raise();  // it opens over the radio buttons

    // search_box_controls watches 编辑框1 and 列表框1 with this window as the watcher, so their events
    // reach eventFilter and then route(); each lambda forwards to a slot of this window, which
    // owns search_box_ and so outlives it.
    search_box_ = std::make_unique<search_box_controls>(
        编辑框1, 列表框1, 按钮1, this,
        search_box_controls::handlers{
            [this] { search_box_got_focus(); }, [this] { search_box_lost_focus(); },
            [this](int key) { search_box_key_up(key); },
            [this](int key) { suggestion_list_key_up(key); },
            [this] { suggestion_list_mouse_up(); }, [this] { suggestion_list_lost_focus(); }});
    // Watched directly so that an Enter pressed in one of these runs the query (see eventFilter).
    for (QObject* control : std::initializer_list<QObject*>{单选框4, 单选框5, 单选框6, 按钮1})
        control->installEventFilter(this);
    // currentRowChanged also fires with -1 when the list loses its current item; only a real row
    // moves the tick.
    connect(选择列表框1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) table_list_item_selected();
    });
    connect(选择框2, &QCheckBox::clicked, this, &search_window::music_box_clicked);
    connect(配置按钮, &QPushButton::clicked, this, &search_window::settings_button_clicked);
    connect(超级链接框3, &QLabel::linkActivated, this, &search_window::help_link_clicked);
    connect(编辑框1, &QLineEdit::textChanged, this, &search_window::search_box_text_changed);
    connect(选择框3, &QCheckBox::clicked, this, &search_window::initials_box_clicked);
    connect(选择框1, &QCheckBox::clicked, this, &search_window::dynamic_query_box_clicked);
    connect(按钮1, &QPushButton::clicked, this, &search_window::query_button_clicked);

    // Runs last, when every control it writes to already exists.
    search_window_created();
}

search_window::~search_window() { search_window_closing(); }

void search_window::search_window_created() {
    // Cleared first because the creation runs again after the settings program: an xls database or
    // a cancelled prompt must not keep the old password.
    state_.database_password.clear();
    deploy_control(state_, edition_);
    标签1->setText(
        QStringLiteral("动态输入是指输入的文字能够动态提示；拼音声母则是指可以只输入声母。"));
    read_database_path(state_);
    std::error_code error;
    // An empty path and a missing file are both fatal. The error_code form of exists does not
    // throw and returns false on an error, so a location that cannot be checked counts as missing.
    if (state_.database_path.empty() ||
        !std::filesystem::exists(std::filesystem::u8path(state_.database_path), error)) {
        prompts().message("严重错误！", "没有找到数据库，请运行‘设置’程序！", prompt_buttons::ok,
                          prompt_icon::error);
        // No window of the program is of use without its database: the caller closes its
        // window, the last one, and so ends the program.
        remove_control(state_, edition_);
        // Keeps search_window_closing from removing the control a second time, makes
        // settings_button_clicked close the window, and is read by the caller through
        // program_ended().
        program_ended_ = true;
        return;
    }
    // Only "mdb" goes through the Access listing with a password; any other kind is read as a
    // workbook in fill_table_list.
    state_.database_kind = database_kind(state_.database_path);
    if (state_.database_kind == "mdb") {
        const auto password =
            prompts().input("有密码吗？", "如果数据库包含密码，请输入，无则直接退出！", "", true);
        if (password) state_.database_password = *password;
    }
    // Read before the radio captions, which show the three configured field names.
    read_capture_settings(state_);
    单选框4->setText(text_of("按" + state_.search_field_1 + "查"));
    单选框5->setText(text_of("按" + state_.search_field_2 + "查"));
    单选框6->setText(text_of("按" + state_.search_field_3 + "查"));
    fill_table_list();
}

void search_window::fill_table_list() {
    if (state_.database_kind == "mdb")
        list_access_tables(state_.database_path, state_.database_password, state_.table_names);
    else
        list_sheets_or_hand_over(state_.database_path, state_.table_names);
    // An empty listing returns before the list box is cleared, so the list box, current_table and
    // checked_table_index keep their earlier values.
    if (state_.table_names.empty()) {
        prompts().message("", "怎么尽是倒霉事儿，这个数据库中居然还没有表！");
        return;
    }
    std::vector<std::string> offered;
    // state_.table_names is rewritten in place: each kept name becomes its bracketed form,
    // matching the list text, while the two skipped names stay there unbracketed.
    for (std::string& name : state_.table_names) {
        if (name == "apw" || name == "cpw") continue;
        name = bracketed_name(name);
        offered.push_back(name);
    }
    // Blocks currentRowChanged during clear and refill, so table_list_item_selected never runs
    // against a half-filled list.
    const QSignalBlocker quiet(选择列表框1);
    选择列表框1->clear();
    for (size_t i = 0; i < offered.size(); ++i) {
        auto* item = new QListWidgetItem(text_of(offered[i]), 选择列表框1);
        // The 1-based position among the offered names: the third item holds 3.
        item->setData(Qt::UserRole, static_cast<int>(i + 1));
        // Without Qt::ItemIsUserCheckable a click cannot tick the box; the tick follows the
        // current row through table_list_item_selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);  // ticked by choosing only
        item->setCheckState(Qt::Unchecked);
    }
    // The first offered table is the default; if every name was skipped, current_table becomes
    // empty and nothing is ticked.
    state_.checked_table_index = 0;
    state_.current_table = offered.empty() ? "" : offered[0];
    if (!offered.empty()) 选择列表框1->item(0)->setCheckState(Qt::Checked);
    标签_表名提示->setText(text_of("当前所选表名：" + state_.current_table));
    按钮1->setFocus();
}

void search_window::table_list_item_selected() {
    QListWidgetItem* current = 选择列表框1->currentItem();
    if (!current) return;
    state_.current_table = current->text().toStdString();
    // The old tick is cleared before the index moves: with row 0 ticked and row 2 chosen, row 0 is
    // unchecked, row 2 checked and the index becomes 2. item() gives null for an index out of
    // range, which is then passed over.
    if (QListWidgetItem* ticked = 选择列表框1->item(state_.checked_table_index))
        ticked->setCheckState(Qt::Unchecked);
    current->setCheckState(Qt::Checked);
    state_.checked_table_index = 选择列表框1->currentRow();
    标签_表名提示->setText(text_of("当前所选表名：" + state_.current_table));
}

void search_window::search_window_activated() {
    编辑框1->setFocus();
    // Everything is selected, so typing replaces the previous search.
    编辑框1->selectAll();
}

void search_window::search_window_closing() {
    // Skipped when the creation already removed the control because no database was found.
    if (!program_ended_) remove_control(state_, edition_);
}

void search_window::music_box_clicked() {
    if (选择框2->isChecked())
        music_->play_looped(embedded_background_music());
    else
        music_->stop();
}

bool search_window::music_playing() const { return music_->playing(); }

void search_window::settings_button_clicked() {
    QProcess settings;
    settings.setProgram(QString::fromStdString(program_file("设置").string()));
    QEventLoop waiting;
    // Both signals end the wait, so a program that fails or crashes does not leave the loop
    // running; one that never started leaves the state NotRunning and the loop is not entered.
    connect(&settings, &QProcess::finished, &waiting, &QEventLoop::quit);
    connect(&settings, &QProcess::errorOccurred, &waiting, &QEventLoop::quit);
    settings.start();
    // The window goes on painting while the settings program runs, but takes no input.
    waiting_for_settings_ = true;
    // On qApp the filter sees every object's events; eventFilter swallows input to this window's
    // widgets while waiting_for_settings_ is set.
    qApp->installEventFilter(this);
    if (settings.state() != QProcess::NotRunning) {
        const nested_event_loop loop;
        waiting.exec();
    }
    qApp->removeEventFilter(this);
    waiting_for_settings_ = false;
    // UnknownError is the value QProcess keeps when no error occurred, so only a real failure is
    // logged.
    if (settings.error() != QProcess::UnknownError)  // not shown: the question follows anyway
        qCWarning(log_launch).noquote()
            << "settings program" << settings.program() << ":" << settings.errorString();

    // Any answer but yes closes the window.
    if (prompts().message("友情提醒：", edition_.reload_question, prompt_buttons::yes_no,
                          prompt_icon::question) != prompt_answer::yes) {
        close();
        return;
    }
    drop_held_close(*this);  // a close asked for before the answer yields to it
    // Reloads the database path, password, settings and tables; a database now missing sets
    // program_ended_ and closes the window.
    search_window_created();
    if (program_ended_) close();
}

void search_window::help_link_clicked() {
    start_detached("xdg-open", {program_file("帮助.html").string()});
}

const std::string& search_window::checked_search_field() const {
    // The :: calls the free function from search_box.h rather than this member.
    return ::checked_search_field(单选框5, 单选框6, state_);
}

void search_window::search_box_got_focus() {
    // Each focus-in opens the connection afresh with a suggestion query on the checked field of
    // the current table; search_box_lost_focus closes both.
    open_database(查询窗口外部数据库, state_.database_kind, state_.database_path,
                  state_.database_password);
    state_.suggest_recordset =
        open_suggestion_query(查询窗口外部数据库, checked_search_field(), state_.current_table);
    编辑框1->setCursorPosition(编辑框1->text().length());
}

void search_window::search_box_text_changed() {
    // Suggestions come only with 选择框1 checked; 选择框3 is passed as a flag and
    // state_.last_suggest_text is passed alongside.
    if (!选择框1->isChecked()) return;
    update_suggestions(编辑框1->text().toStdString(), search_box_->suggestions(),
                       state_.suggest_recordset, 选择框3->isChecked(), state_.last_suggest_text);
}

void search_window::search_box_lost_focus() {
    state_.suggest_recordset.close_record_set();
    查询窗口外部数据库.close_database();
}

void search_window::search_box_key_up(int key) {
    // Enter (13) runs the query; every other key goes to move_into_list, which acts only on Down
    // and Up.
    if (key == 13)
        query_button_clicked();
    else
        search_box_->move_into_list(key);
}

void search_window::suggestion_list_key_up(int key) { search_box_->list_key_up(key); }

void search_window::suggestion_list_mouse_up() { search_box_->pick_with_mouse(); }

void search_window::suggestion_list_lost_focus() { search_box_->close_list(); }

void search_window::initials_box_clicked() {
    // Ticking 选择框3 also ticks 选择框1, so the initials option is never left on without dynamic
    // suggestions.
    if (选择框3->isChecked()) 选择框1->setChecked(true);
}

void search_window::dynamic_query_box_clicked() {
    // The other half of the rule: unticking 选择框1 also unticks 选择框3.
    if (!选择框1->isChecked()) 选择框3->setChecked(false);
}

void search_window::field_radio_1_char_typed(int code) {
    // Only Enter (13) runs the query; any other code does nothing.
    if (code == 13) query_button_clicked();
}

void search_window::field_radio_2_char_typed(int code) {
    if (code == 13) query_button_clicked();
}

void search_window::field_radio_3_char_typed(int code) {
    if (code == 13) query_button_clicked();
}

void search_window::query_button_char_typed(int code) {
    if (code == 13) query_button_clicked();
}

void search_window::query_button_clicked() {
    // The trimmed value is written back into the box. The connection is closed before the empty
    // check, so even an empty query closes it; open_capture_ receives it closed.
    const std::string value = trimmed(编辑框1->text().toStdString());
    编辑框1->setText(text_of(value));
    查询窗口外部数据库.close_database();
    if (value.empty()) return;
    // The filter is built from the value, the field of the checked radio button and the two option
    // boxes.
    state_.record_filter = build_record_filter(
        value, checked_search_field(), 精确查找选择框->isChecked(), 数值处理选择框->isChecked());
    open_capture_(state_, edition_, 查询窗口外部数据库, this);
}

void search_window::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // ActivationChange fires both when the window gains activation and when it loses it;
    // isActiveWindow keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) search_window_activated();
}

bool search_window::eventFilter(QObject* watched, QEvent* event) {
    if (waiting_for_settings_) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // During the wait, watched may be any object of the application; true blocks input to
        // widgets whose top-level window is this one, and any other event passes.
        return widget && widget->window() == this && is_input_event(event->type());
    }
    // False still lets Qt deliver the event to the box or list after route has run its handler.
    if (search_box_->route(watched, event)) return false;
    // Only keys pressed here count: the Enter that logged in comes up in the search box.
    const bool own_key = search_box_->pressed_here(watched, event);
    if (event->type() == QEvent::KeyPress &&
        handler_key_code(static_cast<QKeyEvent*>(event)) == 13) {
        // An Enter pressed in one of the four watched controls runs the query and is consumed
        // there; one that went down elsewhere is swallowed.
        if (!own_key) return true;  // the repeats of an Enter held down elsewhere
        if (watched == 单选框4) field_radio_1_char_typed(13);
        if (watched == 单选框5) field_radio_2_char_typed(13);
        if (watched == 单选框6) field_radio_3_char_typed(13);
        if (watched == 按钮1) query_button_char_typed(13);
        return true;
    }
    return false;
}
