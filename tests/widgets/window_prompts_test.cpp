// The operator's message and input boxes, with the standard buttons in Chinese as the programs
// set them up at start.

#include "widgets/window_prompts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

// The texts of the buttons of the modal box that step opens, sorted and joined by a blank; the
// box is then answered with the button whose text is answer.
std::string buttons_of_box(const QString& answer, const std::function<void()>& step) {
    QStringList texts;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        const QList<QAbstractButton*> buttons = box->findChild<QDialogButtonBox*>()->buttons();
        QAbstractButton* chosen = buttons.first();  // without the answer, any: the box must go
        for (QAbstractButton* button : buttons) {
            texts << button->text();
            if (button->text() == answer) chosen = button;
        }
        EXPECT_EQ(chosen->text().toStdString(), answer.toStdString());
        QTest::mouseClick(chosen, Qt::LeftButton);
    });
    step();
    texts.sort();
    return texts.join(u' ').toStdString();
}

}  // namespace

TEST(window_prompts, standard_buttons_speak_chinese) {
    window_prompts boxes;
    prompt_answer answer{};
    EXPECT_EQ(buttons_of_box(QStringLiteral("否(&N)"),
                             [&] {
                                 answer =
                                     boxes.message("友情提醒：", "重新装载？",
                                                   prompt_buttons::yes_no, prompt_icon::question);
                             }),
              "否(&N) 是(&Y)");
    EXPECT_EQ(answer, prompt_answer::no);

    EXPECT_EQ(buttons_of_box(QStringLiteral("确定"),
                             [&] {
                                 answer = boxes.message("错误", "帐号或密码错误！",
                                                        prompt_buttons::ok, prompt_icon::error);
                             }),
              "确定");
    EXPECT_EQ(answer, prompt_answer::ok);

    EXPECT_EQ(buttons_of_box(QStringLiteral("取消"),
                             [&] {
                                 answer =
                                     boxes.message("友情提醒！", "导出？",
                                                   prompt_buttons::ok_cancel, prompt_icon::none);
                             }),
              "取消 确定");
    EXPECT_EQ(answer, prompt_answer::cancel);

    std::optional<std::string> typed = "unchanged";
    EXPECT_EQ(buttons_of_box(QStringLiteral("取消"),
                             [&] { typed = boxes.input("有密码吗？", "密码", "", true); }),
              "取消 确定");
    EXPECT_FALSE(typed);
}
