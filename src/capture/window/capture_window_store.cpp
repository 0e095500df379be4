// The capture window's store: the photo filed as a JPEG under the record shown, and the
// compression choice kept in the configuration file.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeView>

#include "capture/photo/photo_composition.h"
#include "capture/photo/photo_filing.h"
#include "capture/photo/photo_sounds.h"
#include "capture/window/capture_window.h"
#include "platform/configuration_file.h"
#include "platform/operator_prompts.h"

void capture_window::store_photo_button_clicked() {
    show_photo_canvas();  // the drawing cleared; the picture stays
    const photo_record record{编辑框[0]->text().toStdString(), 编辑框[1]->text().toStdString(),
                              编辑框[2]->text().toStdString()};
    const store_result stored =
        file_photo(state_.photo_image, state_.photo_folder, record, 是否覆盖选择框->isChecked(),
                   组合框_照片压缩->currentData().toInt());
    switch (stored.outcome) {
        case store_outcome::refused:
            prompts().message("提示：", "文件已经存在，而且你没有勾选‘覆盖库中原有文件’！");
            图片框2->hide();
            return;
        // Nothing was filed: no mark, no move and no sound pass it off as a stored photo.
        case store_outcome::no_photo:
            prompts().message("提示：", "照片没有入库！原因：" + no_photo_reason(state_));
            return;
        case store_outcome::failed:
            prompts().message("友情提醒：", "照片没有入库，库中原有的照片没有改变！原因：" +
                                                file_failure_text(stored.failure));
            return;
        case store_outcome::saved:
            break;
    }
    QPixmap filed;
    filed.loadFromData(reinterpret_cast<const uchar*>(stored.filed_photo.data()),
                       static_cast<uint>(stored.filed_photo.size()));
    图片框1->setPixmap(filed);
    图片框2->show();
    photo_canvas_picture_ = false;
    show_photo_canvas(QStringLiteral("请采集!"));
    if (选择框1->isChecked()) {
        list->setFocus();
        send_key_to_list(Qt::Key_Down);
    }
    sounds.play_once(embedded_store_sound());
}

void capture_window::compression_combo_item_selected(int index) {
    std::string reason;
    if (!write_configuration_entries(configuration_file_path(),
                                     {{"photo", "照片压缩选中项", std::to_string(index)}}, &reason))
        prompts().message("友情提醒：",
                          "压缩率的选择没能存入配置文件，下次启动时不再是它！原因：" + reason);
    if (index > 1) prompts().message("友情提醒：", "你选择的压缩率是不是太高了，影响质量不？");
}
