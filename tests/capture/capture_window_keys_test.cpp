// The store hot key and the window's own search box, on the offscreen platform: the hot key is
// an application-wide shortcut there, so presses go to the active window.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include "capture/photo/record_list_model.h"
#include "capture_window_fixture.h"
#include "support/typing.h"

namespace {

// What a store says when no photo has been grabbed. None of these tests grabs, so each store the
// hot key runs adds exactly this one message.
const std::string not_stored = "提示： 照片没有入库！原因：还没有采集照片，请先‘开始采像’。";

class capture_window_keys_test : public capture_window_fixture {
  protected:
    // How many stores the key presses ran (without a photo each one says so).
    int stores_by(std::initializer_list<Qt::Key> keys) {
        // Counts stores through their messages. It clears the log, sends the keys to the window
        // handle the way the platform delivers them, and lets processEvents run any queued
        // shortcut before counting.
        prompts.script.log.clear();
        for (Qt::Key key : keys) QTest::keyClick(window->windowHandle(), key);
        QCoreApplication::processEvents();
        int stores = 0;
        // Each matching message adds one, since true converts to 1. Any other prompt is ignored.
        for (const std::string& message : messages()) stores += message == not_stored;
        return stores;
    }
    // The focus away from every edit box, where the keys would be typed.
    void focus_elsewhere() {
        // 预览按钮 is not an edit box, so with the focus there the key presses reach the hot key.
        window->预览按钮->setFocus();
        QCoreApplication::processEvents();
    }
    void choose_key(const QString& text) {
        // A click in the box selects its whole text. The check confirms that before the text is
        // cleared, as typing over the selection would.
        QTest::mouseClick(window->编辑框_热键, Qt::LeftButton);
        EXPECT_EQ(window->编辑框_热键->selectedText(), window->编辑框_热键->text());
        window->编辑框_热键->clear();  // the selection replaced
        // An empty text leaves the box empty. focus_elsewhere then commits the choice, as leaving
        // the box does.
        if (!text.isEmpty()) type_text(window->编辑框_热键, text);
        focus_elsewhere();
    }
    QString caption() const { return window->照片入库按钮->text(); }
    // The row count of the record model shown in list.
    int rows() const { return window->list_rows->rowCount(); }
    // The texts of 列表框1, the suggestion list, in their order.
    QStringList suggestions() const {
        QStringList items;
        for (int i = 0; i < window->列表框1->count(); ++i)
            items << window->列表框1->item(i)->text();
        return items;
    }
};

}  // namespace

// The caption names the key in parentheses, with 空格 for the space bar, and only that key stores.
// With bc only b becomes the key. An empty box removes both the key and the parentheses.
TEST_F(capture_window_keys_test, the_caption_and_the_key_follow_the_box) {
    open_shown();
    focus_elsewhere();
    EXPECT_EQ(caption(), QStringLiteral("照片入库(空格)"));
    EXPECT_EQ(stores_by({Qt::Key_Space}), 1);

    const struct {
        QString text, caption;
        int space, a, b;  // stores by each key
    } steps[] = {
        {"A", "照片入库(A)", 0, 1, 0},
        {"", "照片入库", 0, 0, 0},
        {"bc", "照片入库(bc)", 0, 0, 1},  // the first character is the key
        {" ", "照片入库(空格)", 1, 0, 0},
    };
    // Each step presses every key, so a key left over from the step before would show up as an
    // extra store.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.text.toStdString());
        choose_key(step.text);
        EXPECT_EQ(caption(), step.caption);
        EXPECT_EQ(stores_by({Qt::Key_Space}), step.space);
        EXPECT_EQ(stores_by({Qt::Key_A}), step.a);
        EXPECT_EQ(stores_by({Qt::Key_B}), step.b);
        EXPECT_EQ(stores_by({Qt::Key_C}), 0);
        // A key that can be typed leaves no tooltip.
        EXPECT_TRUE(window->照片入库按钮->toolTip().isEmpty());
    }
}

// While the search box has the focus, the store key is released, so Space types into the box
// instead of storing.
TEST_F(capture_window_keys_test, the_key_rests_while_the_search_box_has_the_focus) {
    open_shown();
    window->查询编辑框->setFocus();
    EXPECT_EQ(stores_by({Qt::Key_Space}), 0);
    EXPECT_EQ(window->查询编辑框->text(), QStringLiteral(" "));  // typed into the box
    focus_elsewhere();
    EXPECT_EQ(stores_by({Qt::Key_Space}), 1);

    // Emptied while away from the box: leaving the box registers nothing.
    choose_key("");
    // The focus enters and then leaves the box. With no key chosen, leaving registers nothing, so
    // Space stores nothing.
    window->查询编辑框->setFocus();
    focus_elsewhere();
    EXPECT_EQ(stores_by({Qt::Key_Space}), 0);
}

// The chosen key does not carry over: a new window starts again with the space bar.
TEST_F(capture_window_keys_test, every_opening_starts_with_the_space_bar) {
    open_shown();
    choose_key("a");
    window->close();
    // Runs the deferred delete that close posted under WA_DeleteOnClose, so the QPointer is null
    // before the second open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window);
    open_shown();
    focus_elsewhere();
    EXPECT_EQ(caption(), QStringLiteral("照片入库(空格)"));
    EXPECT_EQ(stores_by({Qt::Key_A}), 0);
    EXPECT_EQ(stores_by({Qt::Key_Space}), 1);
}

// A character that no single key types stays in the caption. The tooltip explains why, and no hot
// key is registered, so the id is 0. Choosing the space bar again clears the tooltip.
TEST_F(capture_window_keys_test, a_key_no_key_types_is_named_in_the_tooltip) {
    open_shown();
    choose_key(QStringLiteral("张"));
    EXPECT_EQ(caption(), QStringLiteral("照片入库(张)"));
    EXPECT_EQ(window->照片入库按钮->toolTip(),
              QStringLiteral("键盘上没有单独一个键能打出“张”，它不能做入库热键。"));
    EXPECT_EQ(state.store_hotkey_id, 0);
    choose_key(" ");
    EXPECT_TRUE(window->照片入库按钮->toolTip().isEmpty());
}

// Sheet1 holds 30 records. With initials on, zw lists 张伟. Down moves the focus into the list,
// where the store key works again, and Return copies the item into the box and queries on it.
TEST_F(capture_window_keys_test, typing_initials_lists_names_and_the_list_takes_enter) {
    open_shown();
    ASSERT_EQ(rows(), 30);
    type_text(window->查询编辑框, QStringLiteral("zw"));  // initials are on at the start
    EXPECT_TRUE(window->列表框1->isVisible());
    ASSERT_TRUE(suggestions().contains(QStringLiteral("张伟")))
        << suggestions().join(',').toStdString();

    QTest::keyClick(window->查询编辑框, Qt::Key_Down);  // into the list, on its first item
    EXPECT_TRUE(window->列表框1->hasFocus());
    EXPECT_EQ(stores_by({Qt::Key_Space}), 1) << "the key is back while in the list";
    window->列表框1->setCurrentRow(suggestions().indexOf(QStringLiteral("张伟")));
    QTest::keyClick(window->列表框1, Qt::Key_Return);
    EXPECT_EQ(window->查询编辑框->text(), QStringLiteral("张伟"));
    ASSERT_GE(rows(), 1);
    // Column 1 of every remaining row contains the name. The filter is a like match, so longer
    // names that contain it also pass.
    for (int row = 0; row < rows(); ++row)
        EXPECT_NE(window->list_rows->cell(row, 1).find("张伟"), std::string::npos);
    EXPECT_EQ(state.record_filter, "where [姓名] like '%张伟%'");
}

// Return queries on the typed text and hides the list without clearing it. Escape neither closes
// the window nor clears the box.
TEST_F(capture_window_keys_test, enter_in_the_box_queries_and_hides_the_list_escape_keeps_all) {
    open_shown();
    type_text(window->查询编辑框, QStringLiteral("王"));
    ASSERT_TRUE(window->列表框1->isVisible());
    const QStringList shown = suggestions();
    QTest::keyClick(window->查询编辑框, Qt::Key_Return);
    EXPECT_FALSE(window->列表框1->isVisible());
    EXPECT_EQ(suggestions(), shown);  // hidden, not cleared
    EXPECT_LT(rows(), 30);
    EXPECT_GE(rows(), 1);

    QTest::keyClick(window->查询编辑框, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->查询编辑框->text(), QStringLiteral("王"));

    // Blanks are part of the value: " *" is no request for every record.
    window->查询编辑框->setText(QStringLiteral(" *"));
    QTest::keyClick(window->查询编辑框, Qt::Key_Return);
    // The value is looked for as it stands, blanks included, and no record holds it.
    EXPECT_EQ(rows(), 0);
    // Blanks alone send no query, so the row count left by the previous query, 0, stays.
    window->查询编辑框->setText(QStringLiteral("   "));  // all blank: no query
    QTest::keyClick(window->查询编辑框, Qt::Key_Return);
    EXPECT_EQ(rows(), 0);
    // A lone * lists all 30 records.
    window->查询编辑框->setText(QStringLiteral("*"));
    QTest::keyClick(window->查询编辑框, Qt::Key_Return);
    EXPECT_EQ(rows(), 30);
}

// After a Return has hidden the list, Down shows it with the first item current, and Up shows it
// with the last.
TEST_F(capture_window_keys_test, down_or_up_after_enter_shows_the_list_and_enter_takes_the_item) {
    open_shown();
    const struct {
        Qt::Key key;
        bool last;  // the item it makes current: the first or the last
    } cases[] = {{Qt::Key_Down, false}, {Qt::Key_Up, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last ? "Up" : "Down");
        window->查询编辑框->clear();
        // As initials z matches names, so the list has items. As text no name contains z, so the
        // Return below finds no row.
        type_text(window->查询编辑框, QStringLiteral("z"));  // initials of names
        const QStringList listed = suggestions();
        ASSERT_GE(listed.size(), 2);
        QTest::keyClick(window->查询编辑框, Qt::Key_Return);
        ASSERT_EQ(rows(), 0);  // no name holds a "z"
        ASSERT_FALSE(window->列表框1->isVisible());

        QTest::keyClick(window->查询编辑框, c.key);
        EXPECT_TRUE(window->列表框1->isVisible());
        EXPECT_TRUE(window->列表框1->hasFocus());
        const QString item = c.last ? listed.back() : listed.front();
        ASSERT_NE(window->列表框1->currentItem(), nullptr);
        EXPECT_EQ(window->列表框1->currentItem()->text(), item);
        // Once the list has taken the focus, the suggestions connection is no longer open.
        EXPECT_FALSE(capture_window_fixture::suggestions.is_open()) << "the query is closed";
        EXPECT_EQ(stores_by({Qt::Key_Space}), 1) << "the key is back while in the list";

        // Return in the list takes the item and queries with a like filter on 姓名.
        QTest::keyClick(window->列表框1, Qt::Key_Return);
        EXPECT_EQ(window->查询编辑框->text(), item);
        EXPECT_EQ(state.record_filter, "where [姓名] like '%" + item.toStdString() + "%'");
        EXPECT_GE(rows(), 1);
    }
}

// With 序号, exact match and numbers ticked, the filter is an unquoted equality such as "where [序号]
// = 1", which matches one row.
TEST_F(capture_window_keys_test, space_and_the_mouse_pick_and_enter_on_the_button_queries) {
    open_shown();
    window->单选框5->setChecked(true);  // 序号
    window->精确查找选择框->setChecked(true);
    window->数值处理选择框->setChecked(true);
    // With the space bar the store key, Space in the list would store: pick by another key.
    choose_key("q");
    type_text(window->查询编辑框, QStringLiteral("1"));
    ASSERT_TRUE(window->列表框1->isVisible());
    QTest::keyClick(window->查询编辑框, Qt::Key_Down);
    const QString first = window->列表框1->currentItem()->text();
    // Space picks the current item and moves the focus to 查询按钮. The space bar is free for this
    // because the store key was moved to q.
    QTest::keyClick(window->列表框1, Qt::Key_Space);
    EXPECT_EQ(window->查询编辑框->text(), first);
    EXPECT_TRUE(window->查询按钮->hasFocus());
    // Return on the focused button runs the query.
    QTest::keyClick(window->查询按钮, Qt::Key_Return);
    EXPECT_EQ(state.record_filter, "where [序号] = " + first.toStdString());
    EXPECT_EQ(rows(), 1);

    window->查询编辑框->clear();
    type_text(window->查询编辑框, QStringLiteral("2"));
    ASSERT_GE(window->列表框1->count(), 1);
    const QString picked = window->列表框1->item(0)->text();
    const QRect item = window->列表框1->visualItemRect(window->列表框1->item(0));
    // A mouse click on the first item picks it the same way: it hides the list and focuses 查询按钮.
    QTest::mouseClick(window->列表框1->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    EXPECT_EQ(window->查询编辑框->text(), picked);
    EXPECT_FALSE(window->列表框1->isVisible());
    EXPECT_TRUE(window->查询按钮->hasFocus());
}

// While any modal dialog of the window is open, the store handler does nothing. Once the dialog
// closes, the same call stores, and with no photo it says so.
TEST_F(capture_window_keys_test, the_key_does_not_store_while_a_question_of_ours_is_open) {
    open_shown();
    focus_elsewhere();
    // open() shows the dialog window-modal, like any prompt a running handler has up.
    QDialog question(window);
    question.open();  // as a message box or dialog of a running handler stands
    QCoreApplication::processEvents();
    prompts.script.log.clear();
    // Called directly with the registered id, so the result does not depend on key delivery.
    window->store_hotkey_pressed(state.store_hotkey_id);
    EXPECT_TRUE(messages().empty());
    question.close();
    QCoreApplication::processEvents();
    window->store_hotkey_pressed(state.store_hotkey_id);
    EXPECT_EQ(messages(), std::vector<std::string>{not_stored});
}
