// The capture window's record list: filled from the record query, the current record shown in
// the field boxes with its filed photo, and the moves to the previous and the next record.

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTreeView>
#include <filesystem>

#include "capture/photo/photo_filing.h"
#include "capture/photo/photo_path.h"
#include "capture/photo/record_list_model.h"
#include "capture/photo/record_list_rules.h"
#include "capture/window/capture_window.h"
#include "platform/regular_file.h"

namespace {

QString text_of(const std::string& utf8) { return QString::fromStdString(utf8); }

// A picture box shows a line break as "\n".
QString label_text_of(const std::string& utf8) {
    return text_of(utf8).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

// Mouse tracking and the event filters on 画板1 and on the window itself are set here, so that moves
// reach canvas_mouse_event with no button held; without tracking, Qt delivers MouseMove only while
// a button is down, and the rubber band could not follow the pointer or be taken off.
void capture_window::connect_record_and_photo_handlers() {
    // The current row's change shows its record; a click on a row also clears the stored mark.
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &capture_window::show_selected_record);
    connect(list, &QAbstractItemView::clicked, this, &capture_window::show_record_clear_mark);
    connect(上一记录按钮, &QPushButton::clicked, this,
            &capture_window::previous_record_button_clicked);
    connect(下一记录按钮, &QPushButton::clicked, this, &capture_window::next_record_button_clicked);

    connect(开始采像按钮, &QPushButton::clicked, this, &capture_window::capture_button_clicked);
    画板1->setMouseTracking(true);
    画板1->installEventFilter(this);
    setMouseTracking(true);
    installEventFilter(this);

    connect(照片入库按钮, &QPushButton::clicked, this, &capture_window::store_photo_button_clicked);
    connect(组合框_照片压缩, &QComboBox::activated, this,
            &capture_window::compression_combo_item_selected);
}

// The rows come from the recordset that the last query left in state_.list_recordset. The row
// count is kept for the window title. Making the first row current fires currentRowChanged, so
// show_selected_record shows it. With no rows, nothing is made current and the field boxes keep
// what they showed.
void capture_window::fill_record_list() {
    list_rows->set_rows(read_record_list(state_.list_recordset, state_.list_columns));
    state_.list_row_count = list_rows->rowCount();
    setWindowTitle(text_of(record_list_title(edition_.letter, state_.list_row_count)));
    if (state_.list_row_count > 0) {
        list->setCurrentIndex(list_rows->index(0, 0));
        list->scrollToTop();
    }
}

// A current index that is not valid, as after an empty fill, leaves every box as it was.
void capture_window::show_selected_record() {
    const QModelIndex current = list->currentIndex();
    if (!current.isValid()) return;
    const shown_record shown = record_to_show(
        list_rows->rows()[static_cast<std::size_t>(current.row())], state_.photo_folder);
    // Exactly ten field boxes are filled, so record_to_show must give at least ten texts.
    for (int i = 0; i < 10; ++i)
        编辑框[i]->setText(text_of(shown.field_box_texts[static_cast<std::size_t>(i)]));
    标签_标记字段->setText(text_of(shown.stamp_text));
    标签_图片1说明->setText(label_text_of(shown.description));
    // The third field's text names the record's sub folder under the photo folder, which is made
    // when the record is shown.
    create_record_sub_folder(state_.photo_folder, shown.field_box_texts[2]);

    std::string filed_photo;
    read_regular_file(std::filesystem::u8path(shown.photo_path), filed_photo,
                      filed_photo_size_limit);
    QPixmap picture;
    // When nothing was read, or the bytes do not load, the null pixmap clears 图片框1, so the
    // previous record's photo is not left under this record.
    if (!filed_photo.empty())
        picture.loadFromData(reinterpret_cast<const uchar*>(filed_photo.data()),
                             static_cast<uint>(filed_photo.size()));
    图片框1->setPixmap(picture);
}

// Only a click on a row hides 图片框2. A current-row change made by keys or by the buttons keeps it.
void capture_window::show_record_clear_mark() {
    show_selected_record();
    图片框2->hide();
}

// The press goes through the view's own key handling, so the move stops at the first or last row
// as the view does, and a real move fires currentRowChanged.
void capture_window::send_key_to_list(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &press);
}

void capture_window::previous_record_button_clicked() {
    list->setFocus();
    send_key_to_list(Qt::Key_Up);
}

void capture_window::next_record_button_clicked() {
    send_key_to_list(Qt::Key_Down);
    list->setFocus();
}
