// The capture window's grab: the full-resolution frame through the clipboard, frozen on 画板1,
// the part under the selection frame made into the stamped photo on 画板2; the re-crop under the
// rubber band on the frozen frame.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>

#include "capture/photo/bmp_bytes.h"
#include "capture/photo/photo_composition.h"
#include "capture/photo/photo_crop.h"
#include "capture/photo/photo_sounds.h"
#include "capture/window/capture_window.h"
#include "capture/window/selection_frame_widget.h"
#include "platform/nested_event_loop.h"
#include "platform/operator_prompts.h"

Q_DECLARE_LOGGING_CATEGORY(capture_window_log)

namespace {

// Inverts the pixels of the rectangle's one-pixel outline that lie on the image, each once, so
// that inverting the same outline again restores the picture.
void invert_outline(QImage& image, const QRect& outline) {
    const auto invert = [&](int x, int y) {
        if (!image.rect().contains(x, y)) return;
        auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(y)) + x;
        *pixel ^= 0x00FFFFFF;
    };
    for (int x = outline.left(); x <= outline.right(); ++x) {
        invert(x, outline.top());
        if (outline.bottom() != outline.top()) invert(x, outline.bottom());
    }
    for (int y = outline.top() + 1; y < outline.bottom(); ++y) {
        invert(outline.left(), y);
        if (outline.right() != outline.left()) invert(outline.right(), y);
    }
}

// No photo was made: the photo and its canvas stay as they were, and the operator knows why.
void tell_no_photo(const std::string& reason) {
    prompts().message("友情提醒：", "没有做成照片，照片没有改变！原因：" + reason);
}

}  // namespace

void capture_window::capture_button_clicked() {
    if (组合框->currentIndex() < 0) {
        device_search_button_clicked();
        prompts().message("友情提醒：",
                          "你应该先‘搜索视频设备’，刚才设备未启动，请再按这个按钮，"
                          "如果有意外，请单击‘预览开关’！");
        return;
    }
    // A photo size that no photo can be made in is refused before anything is grabbed.
    if (const std::string refusal = photo_size_refusal(state_); !refusal.empty()) {
        tell_no_photo(refusal);
        return;
    }
    check_capture_resolution();
    run_pending_events();
    // A grab that fails leaves the clipboard as it was: emptied first, it cannot pass an older
    // picture off as the frame.
    QGuiApplication::clipboard()->clear();
    device_->grab_frame_to_clipboard();
    std::string grabbed = clipboard_bitmap_to_bmp_bytes(QGuiApplication::clipboard()->image());
    run_pending_events();
    // No picture came: what the canvases and the photo show stays, and the operator knows why.
    if (grabbed.empty()) {
        prompts().message("友情提醒：",
                          "没有采到图像，照片没有改变！原因：视频设备没有送来画面，"
                          "请确认设备已打开并在预览，再按‘开始采像’。");
        return;
    }
    state_.photo_bytes = std::move(grabbed);
    load_image_bytes(state_.frozen_frame_image, state_.photo_bytes);
    frozen_canvas_ = scale_image_into(state_.frozen_frame_image, 画板1->size());
    // The band stays drawn where band_x says, over the new picture.
    if (state_.band_x != -1) invert_band({state_.band_x, state_.band_y});
    show_frozen_canvas();

    const crop_corners corners = frame_crop_corners(外形框_框选->geometry(), 视频设备->geometry(),
                                                    {state_.capture_width, state_.capture_height});
    image_object photo = compose_photo(state_.frozen_frame_image, corners, state_,
                                       标签_标记字段->text().toStdString());
    if (photo.isNull()) {
        tell_no_photo(no_photo_reason(state_));
        return;
    }
    state_.photo_image = std::move(photo);
    run_pending_events();
    photo_canvas_picture_ = true;
    show_photo_canvas();
    图片框2->hide();
    sounds.play_once(embedded_capture_sound());
}

void capture_window::frozen_frame_mouse_up(QPoint at) {
    invert_band(at);
    show_frozen_canvas();
    const crop_corners corners = recrop_corners(at, 外形框_框选->size(), 画板1->size(),
                                                {state_.capture_width, state_.capture_height});
    image_object photo = compose_photo(state_.frozen_frame_image, corners, state_,
                                       标签_标记字段->text().toStdString());
    // Before the first grab there is no frame to cut from: the photo stays.
    if (!photo.isNull()) {
        state_.photo_image = std::move(photo);
        run_pending_events();
        photo_canvas_picture_ = true;
        show_photo_canvas();
        图片框2->hide();
    } else if (!state_.frozen_frame_image.isNull()) {
        qCWarning(capture_window_log)
            << "no photo from the re-crop:" << no_photo_reason(state_).c_str();
    }
    invert_band(at);
    show_frozen_canvas();
}

void capture_window::frozen_frame_mouse_moved(QPoint at) {
    for (const QRect& band :
         move_rubber_band(state_.band_x, state_.band_y, at, 外形框_框选->size()))
        invert_band(band.topLeft());
    show_frozen_canvas();
}

void capture_window::capture_window_mouse_moved() {
    if (const auto band = remove_rubber_band(state_.band_x, state_.band_y, 外形框_框选->size())) {
        invert_band(band->topLeft());
        show_frozen_canvas();
    }
}

bool capture_window::canvas_mouse_event(QObject* watched, QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (watched == 画板1) {
        if (event->type() == QEvent::MouseMove) frozen_frame_mouse_moved(at);
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
            frozen_frame_mouse_up(at);
        return true;
    }
    // Over the window's own background, not over one of its controls.
    if (watched == this) {
        if (event->type() == QEvent::MouseMove && !childAt(at)) capture_window_mouse_moved();
        return true;
    }
    return false;
}

void capture_window::invert_band(QPoint corner) {
    if (frozen_canvas_.isNull()) {
        // Nothing grabbed yet: the band is drawn on the white canvas.
        frozen_canvas_ = QImage(画板1->size(), QImage::Format_RGB32);
        frozen_canvas_.fill(Qt::white);
    }
    if (frozen_canvas_.format() != QImage::Format_RGB32)
        frozen_canvas_.convertTo(QImage::Format_RGB32);
    invert_outline(frozen_canvas_, band_rectangle(corner, 外形框_框选->size()));
}

void capture_window::show_frozen_canvas() { 画板1->setPixmap(QPixmap::fromImage(frozen_canvas_)); }

void capture_window::show_photo_canvas(const QString& drawn_text) {
    QPixmap canvas(画板2->size());
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    if (photo_canvas_picture_ && !state_.photo_image.isNull()) {
        // The whole photo in its own shape: it fills a canvas of the photo's shape, and one held
        // to 5 : 2 shows it between white bands.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(shown_photo_rect(canvas.size(), state_.photo_image.size()),
                          state_.photo_image);
    }
    if (!drawn_text.isEmpty()) {
        painter.setFont(画板2->font());
        painter.setPen(画板2->palette().color(QPalette::WindowText));
        painter.drawText(QRect(50, 50, canvas.width(), canvas.height()),
                         Qt::AlignLeft | Qt::AlignTop, drawn_text);
    }
    painter.end();
    画板2->setPixmap(canvas);
}
