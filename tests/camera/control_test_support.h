#pragma once
// For the tests of the capture control's forms: three test-pattern devices (the machine has no
// camera), the control's picture, and steps on the modal dialogs it opens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "support/scripted_prompts.h"

class test_pattern_devices : public ::testing::Test {
  protected:
    test_pattern_devices() {
        setenv("CAPTURE_TEST_CAMERAS", "3", 1);
        window.resize(400, 300);
        window.show();
    }
    ~test_pattern_devices() override { unsetenv("CAPTURE_TEST_CAMERAS"); }

    // The colour of the middle of a 320 x 240 control as it shows now.
    static QColor shown_colour(QWidget& control) {
        return control.grab().toImage().pixelColor(160, 120);
    }
    static bool shows_video(QWidget& control) {
        return QTest::qWaitFor([&] { return shown_colour(control) != QColor(Qt::black); }, 5000);
    }

    scoped_scripted_prompts prompts;
    QWidget window;
};

// Runs a step on the dialog that the next modal call opens, then closes it if still open.
inline void on_next_dialog(std::function<void(QDialog&)> step) {
    QTimer::singleShot(0, [step = std::move(step)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no dialog opened";
        step(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
}

// A dialog's title, then the texts of its labels and list items.
inline QStringList dialog_texts(const QDialog& dialog) {
    QStringList texts{dialog.windowTitle()};
    for (auto* label : dialog.findChildren<QLabel*>()) texts << label->text();
    for (auto* list : dialog.findChildren<QListWidget*>())
        for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
}
