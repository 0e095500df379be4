// The record list sorted by a clicked column, and written out as a text file.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <ctime>

#include "capture/photo/record_export.h"
#include "capture/photo/record_list_model.h"
#include "capture/photo/record_sort.h"
#include "capture/window/capture_window.h"
#include "platform/operator_prompts.h"
#include "platform/program_folder.h"

namespace {

// The wait cursor for the life of a scope.
class wait_cursor {
  public:
    // The override cursor is set on construction and restored on destruction. The copy operations
    // are deleted, so each set is matched by exactly one restore.
    wait_cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~wait_cursor() { QApplication::restoreOverrideCursor(); }
    wait_cursor(const wait_cursor&) = delete;
    wait_cursor& operator=(const wait_cursor&) = delete;
};

// clang-format off
constexpr const char* export_notice =
    "本操作将会把列表框的内容导出成文本文件以供进一步操作，如果想导出所有的，请用*号搜索，显示所有内容，再导出！";
// clang-format on

}  // namespace

// Nothing is sorted unless the sort check box is ticked. The toggle advances on each accepted
// click and gives the direction. The wait cursor stays until the rows are reordered.
void capture_window::record_list_header_clicked(int column) {
    if (!选择框_是否排序->isChecked()) return;
    state_.sort_toggle = next_sort_toggle(state_.sort_toggle);
    const wait_cursor waiting;
    sort_list_view_by_column(column, state_.sort_toggle, 组合框_排序类型->currentData().toInt());
}

// The key type comes from the sort-type combo's data and is kept with the direction in state_. The
// view's rows are reordered by the order sorted_rows finds over the clicked column's texts, with
// any nonzero ascending meaning ascending.
void capture_window::sort_list_view_by_column(int column, int ascending, int type) {
    const sort_key_type key_type = sort_key_type_of(type);
    state_.sort_type = static_cast<int32_t>(key_type);
    state_.sort_ascending = ascending;
    list_rows->reorder(sorted_rows(list_rows->column_texts(column), key_type, ascending != 0));
}

// Cancelling the notice writes nothing.
void capture_window::export_button_clicked() {
    if (prompts().message("友情提醒！", export_notice, prompt_buttons::ok_cancel) !=
        prompt_answer::ok)
        return;
    record_export_result exported;
    {
        // The wait cursor lives only in this block, so it is restored before either message box
        // below opens.
        const wait_cursor waiting;
        const std::time_t now = std::time(nullptr);
        std::tm local_time{};
        localtime_r(&now, &local_time);
        std::vector<std::string> field_captions;
        // The captions are taken in the order of 标签, the order the export's columns are written
        // in.
        for (const QLabel* caption : 标签) field_captions.push_back(caption->text().toStdString());
        exported = export_record_list(program_folder(), state_.current_table, local_time,
                                      field_captions, list_rows->rows(), state_.photo_folder);
    }
    if (!exported.written) {
        // Nothing of the file is left: it is written whole or not at all.
        prompts().message("警告！", "列表数据没有导出：" + file_failure_text(exported.failure),
                          prompt_buttons::ok, prompt_icon::warning);
        return;
    }
    std::string text = "文件已经写出，保存在 " + exported.file.string();
    // The notice names the count of characters that could not be written, when there are any.
    if (exported.replaced_characters > 0)
        text += "\n其中有 " + std::to_string(exported.replaced_characters) +
                " 个字符无法用GBK编码保存，已写成“?”。";
    prompts().message("友情提示:", text);
}
