// The capture window's form: every control with its caption, items and state at each opening,
// placed by the edition's design.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeView>

#include "capture/photo/record_list_model.h"
#include "capture/window/capture_window.h"
#include "capture/window/photo_box.h"
#include "capture/window/selection_frame_widget.h"
#include "capture/window/wrapping_button.h"
#include "widgets/control_placement.h"

namespace {

using place_of = control_rect capture_window_geometry::*;

// Entry i is the place of label i+1, matched to 标签[i] in build_form.
constexpr place_of label_places[10] = {
    &capture_window_geometry::标签1, &capture_window_geometry::标签2,
    &capture_window_geometry::标签3, &capture_window_geometry::标签4,
    &capture_window_geometry::标签5, &capture_window_geometry::标签6,
    &capture_window_geometry::标签7, &capture_window_geometry::标签8,
    &capture_window_geometry::标签9, &capture_window_geometry::标签10};
constexpr place_of box_places[10] = {
    &capture_window_geometry::编辑框1, &capture_window_geometry::编辑框2,
    &capture_window_geometry::编辑框3, &capture_window_geometry::编辑框4,
    &capture_window_geometry::编辑框5, &capture_window_geometry::编辑框6,
    &capture_window_geometry::编辑框7, &capture_window_geometry::编辑框8,
    &capture_window_geometry::编辑框9, &capture_window_geometry::编辑框10};
// Shown, but not for the operator to edit.
constexpr bool box_disabled[10] = {true, true, true, false, true, false, false, true, false, false};

// A white, filled background shows as white wherever the picture does not reach.
QLabel* canvas(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAutoFillBackground(true);
    QPalette white = label->palette();
    white.setColor(QPalette::Window, Qt::white);
    label->setPalette(white);
    // Canvas point (x, y) is picture pixel (x, y).
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The stored mark: a green tick, shown beside the store button once a record's photo is filed.
QPixmap stored_mark() {
    // The tick runs from (8,24) down to (20,36) and up to (42,8) on a transparent 50×45 pixmap. It
    // is drawn with a 6-pixel round-capped pen.
    QPixmap mark(50, 45);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 160, 0), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygon({QPoint(8, 24), QPoint(20, 36), QPoint(42, 8)}));
    return mark;
}

}  // namespace

void capture_window::build_form() {
    const capture_window_geometry& design = *edition_.capture_window_design;
    // Each control is placed at its design rectangle and recorded with its geometry member in
    // places_. The layout later reads and writes every control's rectangle through that list. The
    // lambda returns the control with its own type, so each member keeps its class.
    auto put = [&](auto* control, const char* name, place_of where) {
        const control_rect& r = design.*where;
        place(control, name, r.left, r.top, r.width, r.height);
        places_.push_back({where, control});
        return control;
    };
    using g = capture_window_geometry;

    setWindowTitle(QStringLiteral("开始采集！"));
    // The window starts at the design's position and size, and the fixed size stops the operator
    // from resizing it. Only apply_geometry changes the size afterwards.
    setGeometry(design.window.left, design.window.top, design.window.width, design.window.height);
    setFixedSize(design.window.width, design.window.height);

    搜索按钮 =
        put(new wrapping_button(QStringLiteral("搜索视频设备"), this), "搜索按钮", &g::搜索按钮);
    标签70 = put(new QLabel(QStringLiteral("当前视频设备："), this), "标签70", &g::标签70);
    组合框 = put(new QComboBox(this), "组合框", &g::组合框);
    视频格式按钮 = put(new wrapping_button(QStringLiteral("设置视频格式"), this), "视频格式按钮",
                       &g::视频格式按钮);
    按钮_调整视频设备 = put(new wrapping_button(QStringLiteral("调整视频设备"), this),
                            "按钮_调整视频设备", &g::按钮_调整视频设备);
    按钮_其它设置 = put(new wrapping_button(QStringLiteral("其它设置"), this), "按钮_其它设置",
                        &g::按钮_其它设置);
    按钮_字体设置 = put(new wrapping_button(QStringLiteral("设置照片字体"), this), "按钮_字体设置",
                        &g::按钮_字体设置);
    组合框_照片压缩 = put(new QComboBox(this), "组合框_照片压缩", &g::组合框_照片压缩);
    const char* const compressions[4] = {"照片不大压缩", "照片普通压缩", "照片压缩率高",
                                         "照片压缩严重"};
    // Each item carries its value as item data: index 0 holds 8 and index 3 holds 1. The combo's
    // index is the stored compression_choice.
    const int compression_values[4] = {8, 4, 2, 1};
    for (int i = 0; i < 4; ++i)
        组合框_照片压缩->addItem(QString::fromUtf8(compressions[i]), compression_values[i]);
    标签_hot1 = put(new QLabel(QStringLiteral("以"), this), "标签_hot1", &g::标签_hot1);
    // The box starts with a single space, which capture_window_created reads at once as the store
    // key.
    编辑框_热键 = put(new QLineEdit(QStringLiteral(" "), this), "编辑框_热键", &g::编辑框_热键);
    标签_hot2 = put(new QLabel(QStringLiteral("做入库热键"), this), "标签_hot2", &g::标签_hot2);

    for (int i = 0; i < 10; ++i) {
        // For i = 0 the number is "1", giving the object names 标签1 and 编辑框1. The label's text is
        // the number until the saved field names replace it.
        const QByteArray number = QByteArray::number(i + 1);
        标签[i] = put(new QLabel(QString::fromLatin1(number), this), ("标签" + number).constData(),
                      label_places[i]);
        编辑框[i] = put(new QLineEdit(this), ("编辑框" + number).constData(), box_places[i]);
        // Boxes 4, 6, 7, 9 and 10 are the editable ones.
        编辑框[i]->setEnabled(!box_disabled[i]);
    }

    // The video widget belongs to the device, which is why device_ is built before the form.
    视频设备 = put(device_->video_control(), "视频设备", &g::视频设备);
    视频设备->setCursor(Qt::PointingHandCursor);

    画板1 = put(canvas(this), "画板1", &g::画板1);
    画板2 = put(canvas(this), "画板2", &g::画板2);
    标签60 =
        put(new QLabel(QStringLiteral("在本框内移动鼠标，框住内容，再单击可确定采集内容。"), this),
            "标签60", &g::标签60);
    照片入库按钮 = put(new wrapping_button(QStringLiteral("照片入库"), this), "照片入库按钮",
                       &g::照片入库按钮);
    图片框2 = put(new QLabel(this), "图片框2", &g::图片框2);
    图片框2->setPixmap(stored_mark());
    // The tick stays hidden until a photo is stored.
    图片框2->hide();
    是否覆盖选择框 = put(new QCheckBox(QStringLiteral("覆盖库中原有图片"), this), "是否覆盖选择框",
                         &g::是否覆盖选择框);
    选择框1 =
        put(new QCheckBox(QStringLiteral("入库后自动移到下一条"), this), "选择框1", &g::选择框1);

    分组框_单个记录 = put(new QGroupBox(this), "分组框_单个记录", &g::分组框_单个记录);
    // Children of a group box take their design rectangles relative to the box, since Qt places a
    // child within its parent.
    图片框1 = put(new photo_box(分组框_单个记录), "图片框1", &g::图片框1);
    标签_图片1说明 = put(new QLabel(分组框_单个记录), "标签_图片1说明", &g::标签_图片1说明);
    上一记录按钮 = put(new wrapping_button(QStringLiteral("上一记录"), 分组框_单个记录),
                       "上一记录按钮", &g::上一记录按钮);
    下一记录按钮 = put(new wrapping_button(QStringLiteral("下一记录"), 分组框_单个记录),
                       "下一记录按钮", &g::下一记录按钮);
    标签_标记字段 = put(new QLabel(this), "标签_标记字段", &g::标签_标记字段);
    标签_标记字段->hide();

    滑块条1 = put(new QSlider(Qt::Horizontal, this), "滑块条1", &g::滑块条1);
    // size_selection_frame reads the slider's value, which stays within 1..100 and starts at 80.
    滑块条1->setRange(1, 100);
    滑块条1->setValue(80);
    预览按钮 = put(new wrapping_button(QStringLiteral("预览开关"), this), "预览按钮", &g::预览按钮);
    开始采像按钮 = put(new wrapping_button(QStringLiteral("开始采像"), this), "开始采像按钮",
                       &g::开始采像按钮);
    选择框_是否排序 = put(new QCheckBox(QStringLiteral("单击列表框表头排序"), this),
                          "选择框_是否排序", &g::选择框_是否排序);
    组合框_排序类型 = put(new QComboBox(this), "组合框_排序类型", &g::组合框_排序类型);
    const char* const sort_types[4] = {"0-数字型排序", "1-文本型排序", "2-日期型排序",
                                       "3-其它类型"};
    for (int i = 0; i < 4; ++i) 组合框_排序类型->addItem(QString::fromUtf8(sort_types[i]), i);
    // Each sort type's item data equals its index. The text sort, item 1, is the default.
    组合框_排序类型->setCurrentIndex(1);
    按钮_导出列表 = put(new wrapping_button(QStringLiteral("列表数据导出"), this), "按钮_导出列表",
                        &g::按钮_导出列表);

    list = put(new QTreeView(this), "list", &g::list);
    // The model is a child of the view and is deleted with it.
    list_rows = new record_list_model(list);
    list->setModel(list_rows);
    // Rows of one height: the view then lays out twenty thousand rows without measuring them.
    list->setUniformRowHeights(true);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setStretchLastSection(false);
    list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    分组框_搜索 = put(new QGroupBox(this), "分组框_搜索", &g::分组框_搜索);
    查询编辑框 = put(new QLineEdit(分组框_搜索), "查询编辑框", &g::查询编辑框);
    查询按钮 =
        put(new wrapping_button(QStringLiteral("开始查询"), 分组框_搜索), "查询按钮", &g::查询按钮);
    单选框4 = put(new QRadioButton(QStringLiteral("1"), 分组框_搜索), "单选框4", &g::单选框4);
    单选框5 = put(new QRadioButton(QStringLiteral("2"), 分组框_搜索), "单选框5", &g::单选框5);
    单选框6 = put(new QRadioButton(QStringLiteral("3"), 分组框_搜索), "单选框6", &g::单选框6);
    // The first search field is the one chosen at each opening.
    单选框4->setChecked(true);
    声母查询选择框 = put(new QCheckBox(QStringLiteral("使用声母动态查询"), 分组框_搜索),
                         "声母查询选择框", &g::声母查询选择框);
    声母查询选择框->setChecked(true);
    精确查找选择框 = put(new QCheckBox(QStringLiteral("精确查找"), 分组框_搜索), "精确查找选择框",
                         &g::精确查找选择框);
    数值处理选择框 = put(new QCheckBox(QStringLiteral("该数据在库中是数值型的"), 分组框_搜索),
                         "数值处理选择框", &g::数值处理选择框);
    列表框1 = put(new QListWidget(分组框_搜索), "列表框1", &g::列表框1);
    // The suggestion list starts hidden.
    列表框1->hide();

    // Last, so that it lies over the video and whatever it is dragged across.
    外形框_框选 = put(new selection_frame_widget(this), "外形框_框选", &g::外形框_框选);

    // A window of the program, not a dialog with a default button: Enter in a box clicks
    // nothing.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
}
