// The stamp font dialog and the window prompts that open it.

#include "widgets/stamp_font_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "support/scripted_prompts.h"
#include "widgets/window_prompts.h"
#include "widgets/windows_colour.h"

namespace {

// Runs step while answer handles the font dialog that step opens.
void with_dialog(const std::function<void(stamp_font_dialog*)>& answer,
                 const std::function<void()>& step) {
    // The timer fires once the modal dialog that step opens runs its event loop, so answer acts on
    // the open dialog; answered shows the dialog was found.
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<stamp_font_dialog*>(QApplication::activeModalWidget());
        // A failed ASSERT returns only from the lambda, so answered stays false and the check
        // after step reports it.
        ASSERT_NE(dialog, nullptr);
        answered = true;
        answer(dialog);
    });
    step();
    EXPECT_TRUE(answered);
}

QPushButton* dialog_button(stamp_font_dialog* dialog, QDialogButtonBox::StandardButton which) {
    // findChild returns the first button box found beneath the dialog.
    return dialog->findChild<QDialogButtonBox*>()->button(which);
}

}  // namespace

// A Windows colour value holds red in the low byte, green in the next and blue in the third:
// 0x123456 becomes red 0x56, green 0x34, blue 0x12, and converts back the same way.
TEST(windows_colour, red_lies_in_the_low_byte) {
    const struct {
        int32_t value;
        QColor colour;
    } cases[] = {{0, QColor(0, 0, 0)},
                 {255, QColor(255, 0, 0)},
                 {65280, QColor(0, 255, 0)},
                 {16711680, QColor(0, 0, 255)},
                 {0x123456, QColor(0x56, 0x34, 0x12)}};
    for (const auto& c : cases) {
        EXPECT_EQ(colour_of(c.value), c.colour) << c.value;
        EXPECT_EQ(windows_colour(c.colour), c.value) << c.value;
    }
    EXPECT_EQ(colour_of(-16777216), QColor(0, 0, 0));  // "no background" has black's bytes
}

TEST(stamp_font_dialog, shows_its_preset_and_gives_back_what_the_operator_set) {
    scoped_scripted_prompts prompts;
    // The one queued colour answer serves the first click on the colour button; the second click
    // finds the queue empty and gets no colour.
    prompts.script.colour_answers.push_back(255);
    stamp_font_dialog dialog({"宋体", 13, 65280});
    // A Windows name this system knows only by substitution stays as it is.
    EXPECT_EQ(dialog.family_box->currentText(), QStringLiteral("宋体"));
    EXPECT_EQ(dialog.size_box->value(), 13);
    EXPECT_EQ(dialog.chosen().colour, 65280);
    EXPECT_EQ(dialog.chosen().name, "宋体");

    dialog.show();
    QTest::mouseClick(dialog.colour_button, Qt::LeftButton);
    // The colour dialog opens with the dialog's current colour as its preset.
    ASSERT_EQ(prompts.script.colour_presets, std::vector<int32_t>{65280});
    // Selecting all first makes the typed 20 replace 13 instead of adding to it.
    dialog.size_box->selectAll();
    QTest::keyClicks(dialog.size_box, "20");
    dialog.family_box->setEditText(QStringLiteral("AR PL UMing CN"));
    const font_choice chosen = dialog.chosen();
    EXPECT_EQ(chosen.name, "AR PL UMing CN");
    EXPECT_EQ(chosen.size, 20);
    EXPECT_EQ(chosen.colour, 255);

    // A cancelled colour dialog keeps the colour.
    QTest::mouseClick(dialog.colour_button, Qt::LeftButton);
    EXPECT_EQ(dialog.chosen().colour, 255);
}

TEST(stamp_font_dialog, the_window_prompts_open_it_and_cancel_gives_nothing) {
    window_prompts boxes;
    std::optional<font_choice> chosen;
    with_dialog(
        [](stamp_font_dialog* dialog) {
            // The window prompts label their buttons in Chinese.
            EXPECT_EQ(dialog_button(dialog, QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
            EXPECT_EQ(dialog_button(dialog, QDialogButtonBox::Cancel)->text(),
                      QStringLiteral("取消"));
            dialog->size_box->setValue(24);
            QTest::mouseClick(dialog_button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        },
        [&] {
            // choose_font runs the dialog modally, and returns only after the timer's answer has
            // clicked a button.
            chosen = boxes.choose_font({"宋体", 9, 0});
        });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name, "宋体");
    EXPECT_EQ(chosen->size, 24);
    // Name and colour come back as preset; only the size the answer set differs.
    EXPECT_EQ(chosen->colour, 0);

    with_dialog(
        [](stamp_font_dialog* dialog) {
            // The size changed before Cancel is discarded, and no choice comes back.
            dialog->size_box->setValue(30);
            QTest::mouseClick(dialog_button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
        },
        [&] {
            chosen = boxes.choose_font({"宋体", 9, 0});
        });
    EXPECT_FALSE(chosen);
}
