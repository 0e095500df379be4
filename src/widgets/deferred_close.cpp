#include "widgets/deferred_close.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "platform/nested_event_loop.h"

namespace {

class close_deferral final : public QObject {
  public:
    explicit close_deferral(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_ || event->type() != QEvent::Close || !nested_event_loop::running())
            return false;
        event->ignore();
        if (!pending_) {
            pending_ = true;
            nested_event_loop::after_last([self = QPointer<close_deferral>(this)] {
                if (self) self->close_from_the_event_loop();
            });
        }
        return true;
    }

    void drop() { pending_ = false; }

  private:
    // Posted, so the handler that ran the last loop finishes first (and may still drop the close);
    // dropped with the window. Pending until then: a close held meanwhile is this one.
    void close_from_the_event_loop() {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!pending_) return;
                pending_ = false;
                window_.close();
            },
            Qt::QueuedConnection);
    }

    QWidget& window_;
    bool pending_ = false;
};

}  // namespace

void defer_close_during_nested_loops(QWidget& window) { new close_deferral(window); }

void drop_held_close(QWidget& window) {
    for (QObject* child : window.children())
        if (auto* deferral = dynamic_cast<close_deferral*>(child)) deferral->drop();
}

int run_modal_dialog(QDialog& dialog) {
    const nested_event_loop loop;
    return dialog.exec();
}
