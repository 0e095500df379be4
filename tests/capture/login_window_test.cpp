/*
 * Drives the login window through real key, mouse and focus events under Qt Test: its texts and
 * layout, login by Enter or click, refusals, cancel, and the order of events when a login opens
 * the search window while a key is still down or the window is being closed. The fixture points
 * the program folder, temporary files and user configuration into a temporary folder, copies the
 * sample spreadsheet the default configuration names, and opens a login window whose capture
 * callback only counts requests. Prompts are scripted, so a refusal shows up in prompts.script.log
 * instead of a modal box. A few login_account tests that run the set-login program sit here as
 * well.
 */
#include "capture/core/login_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "capture/core/configuration.h"
#include "capture/core/login_account.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "support/closing.h"
#include "support/scripted_prompts.h"
#include "support/temporary_folder.h"
#include "support/typing.h"
#include "widgets/windows.h"

namespace {

class login_window_test : public ::testing::Test {
  protected:
    void SetUp() override {
        set_program_folder(folder.path());
        // The default dbname is 例子.xls relative to the program folder, so the file sits there for
        // a login to open the database it names.
        std::filesystem::copy_file(std::filesystem::path(TAVROSIN_PROGRAM_DIR) / "例子.xls",
                                   folder / "例子.xls");
        // TMPDIR and XDG_CONFIG_HOME are pointed into the folder so files written there stay
        // inside the test folder.
        setenv("TMPDIR", folder.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        open_login_window();
    }
    void TearDown() override {
        // Closes every window, a search window opened by a login included, before the environment
        // is reset.
        close_all_windows();
        set_program_folder({});
        unsetenv("TMPDIR");
        unsetenv("XDG_CONFIG_HOME");
    }

    void open_login_window() {
        // The capture callback ignores its arguments and only counts calls, so a test can see
        // whether the search window asked for a capture.
        window = new login_window(state, v_edition,
                                  [this](capture_state&, const edition&, database_connection&,
                                         QWidget*) { ++capture_requests; });
        window->show();
        // An ASSERT in this void helper returns only from the helper; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // The top-level window with this title that is still alive, or nullptr.
    static QWidget* window_titled(const QString& title) {
        // Deferred deletes are delivered first, so a window already scheduled for deletion is
        // destroyed and no longer listed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle() == title) return top;
        return nullptr;
    }
    static QWidget* search_window_shown() {
        return window_titled(QStringLiteral("Corvane9.41Trevant版-V版"));
    }
    void type_into(QWidget* control, const QString& text) { type_text(control, text); }

    int capture_requests = 0;
    temporary_folder folder;
    scoped_scripted_prompts prompts;
    capture_state state;
    // QPointer turns null once the login window is deleted, which is how tests see that a login
    // closed it.
    QPointer<login_window> window;
};

}  // namespace

TEST_F(login_window_test, opens_with_its_texts_and_writes_the_default_configuration) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("请输入帐号及密码!"));
    EXPECT_EQ(window->geometry(), QRect(50, 50, 319, 218));
    EXPECT_EQ(window->编辑框1->text(), QStringLiteral("vepsa"));
    EXPECT_EQ(window->编辑框2->text(), QString());
    EXPECT_EQ(window->按钮1->text(), QStringLiteral("登陆"));
    EXPECT_EQ(window->按钮2->text(), QStringLiteral("取消"));
    EXPECT_EQ(window->编辑框2->geometry(), QRect(102, 85, 112, 24));
    // The fixture's folder had no tavrosin.ini, so opening the window wrote the default content
    // byte for byte.
    EXPECT_EQ(read_file_bytes(folder / "tavrosin.ini"), std::string(default_configuration()));
}

TEST_F(login_window_test, password_characters_show_as_hashes) {
    type_into(window->编辑框2, QStringLiteral("ab密9"));
    EXPECT_EQ(window->编辑框2->text(), QStringLiteral("ab密9"));
    // The text is kept as typed while each of the four characters, the Chinese one included, shows
    // as one #.
    EXPECT_EQ(window->编辑框2->displayText(), QStringLiteral("####"));
}

TEST_F(login_window_test, enter_in_the_account_box_only_moves_the_focus) {
    window->编辑框1->setFocus();
    QTest::keyClick(window->编辑框1, Qt::Key_Return);  // right account, right (empty) password
    // Enter in the account box moves the focus to the password box and neither logs in nor
    // prompts, although the default account with its empty password would be accepted.
    EXPECT_TRUE(window->编辑框2->hasFocus());
    EXPECT_EQ(search_window_shown(), nullptr);
    EXPECT_TRUE(window);
    EXPECT_TRUE(prompts.script.log.empty());
}

TEST_F(login_window_test, enter_in_the_password_box_logs_in) {
    // A password with non-ASCII characters; typing it and pressing the keypad Enter logs in with
    // no prompt.
    ASSERT_TRUE(store_login_account(folder / "tavrosin.ini", "vepsa", "秘密pw"));
    type_into(window->编辑框2, QStringLiteral("秘密pw"));
    QTest::keyClick(window->编辑框2, Qt::Key_Enter);
    EXPECT_NE(search_window_shown(), nullptr);
    EXPECT_FALSE(window);  // destroyed
    EXPECT_TRUE(prompts.script.log.empty());
}

TEST_F(login_window_test, enter_on_the_focused_login_button_logs_in) {
    // The password box is empty and the file holds only the default account, so Enter on the
    // button logs in.
    window->按钮1->setFocus();
    QTest::keyClick(window->按钮1, Qt::Key_Return);
    EXPECT_NE(search_window_shown(), nullptr);
    EXPECT_FALSE(window);
}

TEST_F(login_window_test, the_enter_that_logs_in_does_not_query_from_the_search_box) {
    // The key goes down in the login window; the search window opens and takes the focus before
    // it comes up, there, after the repeats of a key held for a moment.
    for (const int repeats : {0, 3}) {
        // The previous round's login destroyed the window, so each round after the first opens a
        // new one.
        if (!window) open_login_window();
        // Round 0 presses on the login button, round 3 in the password box with three auto-repeats
        // following.
        QWidget* control = repeats == 0 ? static_cast<QWidget*>(window->按钮1) : window->编辑框2;
        control->setFocus();
        // Only the press is sent here; the login happens on it, and the search window is active
        // with its 编辑框1 focused before any repeat or the release.
        QTest::keyPress(window->windowHandle(), Qt::Key_Return);
        QWidget* search = search_window_shown();
        ASSERT_NE(search, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(search));
        ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("编辑框1"));
        for (int i = 0; i < repeats; ++i) {
            // The last argument marks these as auto-repeat events, which the search window must
            // not take as a new Enter.
            QTest::simulateEvent(search->windowHandle(), true, Qt::Key_Return, {}, "\r", true);
            QTest::simulateEvent(search->windowHandle(), false, Qt::Key_Return, {}, "\r", true);
        }
        QTest::keyRelease(search->windowHandle(), Qt::Key_Return);
        // Neither the repeats nor the release that lands in the search window starts a query.
        EXPECT_EQ(capture_requests, 0) << repeats << " repeats";

        QTest::qWait(20);                                         // a later press, no repeat
        QTest::keyClick(search->windowHandle(), Qt::Key_Return);  // a key typed there does
        // A fresh press and release there queries once, so the earlier zero was not a dead key.
        EXPECT_EQ(capture_requests, 1) << repeats << " repeats";
        capture_requests = 0;
        close_all_windows();
    }
}

TEST_F(login_window_test, enter_held_in_the_account_box_does_not_log_in_from_the_password_box) {
    window->编辑框1->setFocus();
    // The press moves the focus to the password box; the auto-repeats that follow reach it but
    // must not log in, and the loop stops early if the window is gone.
    QTest::keyPress(window->windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(window->编辑框2->hasFocus());
    for (int i = 0; i < 3 && window; ++i)
        QTest::simulateEvent(window->windowHandle(), true, Qt::Key_Return, {}, "\r", true);
    ASSERT_TRUE(window);  // not logged in by the repeats
    QTest::keyRelease(window->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(search_window_shown(), nullptr);
    // The release leaves the focus where the press put it.
    EXPECT_TRUE(window->编辑框2->hasFocus());
}

// A slow start: the operator's keys are queued before the window's first activation, and its own
// pending events take them while Qt has yet to put the focus in the window. Tab and Enter still
// go from the account box to the password box and log in.
TEST_F(login_window_test, tab_and_enter_typed_before_the_first_activation_log_in) {
    class keys_typed_ahead : public QObject {
        // On the first ActivationChange the filter posts Tab and Return presses and releases to
        // the window's handle, then stays silent; returning false lets the activation itself go
        // on.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() != QEvent::ActivationChange || typed) return false;
            typed = true;
            QWindow* handle = static_cast<QWidget*>(watched)->windowHandle();
            for (const auto& [key, text] : {std::pair{Qt::Key_Tab, "\t"}, {Qt::Key_Return, "\r"}})
                for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                    QCoreApplication::postEvent(handle,
                                                new QKeyEvent(type, key, Qt::NoModifier, text));
            return false;
        }
        bool typed = false;
    } operator_keys;
    close_all_windows();
    // An empty capture callback, as no capture is asked for here.
    window = new login_window(state, v_edition, {});
    window->installEventFilter(&operator_keys);
    window->show();
    // The posted keys go from the account box to the password box and log in with the default
    // empty password.
    EXPECT_TRUE(QTest::qWaitFor([] { return search_window_shown() != nullptr; }));
    // The login window must be destroyed once its pending events run.
    EXPECT_TRUE(gone_after_pending_events(window));
    EXPECT_TRUE(prompts.script.log.empty());
}

TEST_F(login_window_test, a_mouse_click_on_the_login_button_logs_in) {
    QTest::mouseClick(window->按钮1, Qt::LeftButton);
    EXPECT_NE(search_window_shown(), nullptr);
    EXPECT_FALSE(window);
}

TEST_F(login_window_test, wrong_accounts_and_passwords_are_refused_and_the_boxes_kept) {
    ASSERT_TRUE(store_login_account(folder / "tavrosin.ini", "vepsa", "right"));
    // Account names are compared exactly: a change of case, a trailing blank and an empty name
    // fail, as do a wrong or empty password.
    const struct {
        const char* account;
        const char* password;
    } cases[] = {{"vepsa", "wrong"}, {"Vepsa", "right"}, {"VEPSA", "right"}, {"vepsa ", "right"},
                 {"", "right"},      {"vepsa", ""},      {"other", "right"}};
    for (const auto& c : cases) {
        // The prompt log is cleared so each case must raise exactly one prompt.
        prompts.script.log.clear();
        window->编辑框1->clear();
        type_into(window->编辑框1, QString::fromUtf8(c.account));
        window->编辑框2->clear();
        type_into(window->编辑框2, QString::fromUtf8(c.password));
        QTest::mouseClick(window->按钮1, Qt::LeftButton);
        ASSERT_EQ(prompts.script.log.size(), 1u) << c.account << "/" << c.password;
        EXPECT_EQ(prompts.script.log[0].title, "错误");
        EXPECT_EQ(prompts.script.log[0].text, "帐号或密码错误！");
        // A refusal keeps the window and the text of both boxes.
        EXPECT_TRUE(window);
        EXPECT_EQ(window->编辑框1->text(), QString::fromUtf8(c.account));
        EXPECT_EQ(window->编辑框2->text(), QString::fromUtf8(c.password));
        EXPECT_EQ(search_window_shown(), nullptr);
    }
}

TEST_F(login_window_test, a_fifo_in_place_of_the_configuration_refuses_the_login_at_once) {
    // The fixture's window already wrote the file, so it is removed before the FIFO takes its
    // name.
    std::filesystem::remove(folder / "tavrosin.ini");
    ASSERT_EQ(mkfifo((folder / "tavrosin.ini").c_str(), 0644), 0);
    // The login is refused with the same message as a wrong password and does not wait on the
    // FIFO.
    QTest::mouseClick(window->按钮1, Qt::LeftButton);
    ASSERT_EQ(prompts.script.log.size(), 1u);
    EXPECT_EQ(prompts.script.log[0].text, "帐号或密码错误！");
    EXPECT_TRUE(window);
    EXPECT_EQ(search_window_shown(), nullptr);
}

TEST_F(login_window_test, cancel_ends_the_program_with_exit_code_0) {
    // Quitting when the last window closes is turned on for this test only, so closing the login
    // window ends exec.
    QApplication::setQuitOnLastWindowClosed(true);
    // The click is queued so it runs inside exec, after the loop starts.
    QTimer::singleShot(0, [this] { QTest::mouseClick(window->按钮2, Qt::LeftButton); });
    QTimer hang;  // a hang fails rather than blocks; gone with the test
    hang.setSingleShot(true);
    QObject::connect(&hang, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    hang.start(5000);
    // Exit code 0 comes from cancel; 99 would mean the five-second timer ended a hang.
    EXPECT_EQ(QApplication::exec(), 0);
    // Turned off again for the tests that follow.
    QApplication::setQuitOnLastWindowClosed(false);
    EXPECT_FALSE(window);
    EXPECT_EQ(search_window_shown(), nullptr);
}

TEST(login_account, the_password_is_stored_as_a_hash_only) {
    temporary_folder folder;
    const auto file = folder / "tavrosin.ini";
    // A non-ASCII account name and a password with a space; the file must not contain the password
    // text.
    ASSERT_TRUE(store_login_account(file, "管理员", "correct horse"));
    const std::string stored = read_file_bytes(file);
    EXPECT_EQ(stored.find("correct horse"), std::string::npos);
    const login_account account = read_login_account(file);
    EXPECT_EQ(account.name, "管理员");
    EXPECT_EQ(account.password_hash.rfind("$argon2id$", 0), 0u);
    EXPECT_TRUE(login_matches(account, "管理员", "correct horse"));
    // A trailing space makes it a different password.
    EXPECT_FALSE(login_matches(account, "管理员", "correct horse "));
    EXPECT_FALSE(login_matches(account, "管理员", ""));
}

TEST(login_account, set_login_asks_twice_and_stores_the_account) {
    temporary_folder folder;
    const auto program = folder / "capture_v";
    std::filesystem::copy_file(std::filesystem::path(TAVROSIN_PROGRAM_DIR) / "capture_v", program);
    // Each run starts the copied program with --set-login, feeds the answers on standard input and
    // returns its exit code; a run longer than 20 seconds fails.
    const auto run = [&](const QByteArray& answers) {
        QProcess process;
        process.start(QString::fromStdString(program.string()), {QStringLiteral("--set-login")});
        process.write(answers);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(20000));
        return process.exitCode();
    };
    EXPECT_NE(run("op\nabc\nabd\n"), 0);  // the two passwords differ: nothing stored
    // After the failed run the account is still the default vepsa.
    EXPECT_EQ(read_login_account(folder / "tavrosin.ini").name, "vepsa");

    // Matching passwords exit with 0 and store op with the new password.
    EXPECT_EQ(run("op\n新密码1\n新密码1\n"), 0);
    const login_account account = read_login_account(folder / "tavrosin.ini");
    EXPECT_TRUE(login_matches(account, "op", "新密码1"));
    // The default content was written first, so the capture program still finds its settings.
    EXPECT_EQ(read_ini_value(folder / "tavrosin.ini", "database", "dbname", ""), "例子.xls");
}

// Fifty rounds, each with two closes that arrive while a handler of the window is still running:
// first inside the first-activation handler, which runs pending events, then while the refusal
// prompt is being asked.
TEST_F(login_window_test, a_close_during_the_first_activation_or_a_refusal_waits_and_is_kept) {
    for (int round = 0; round < 50; ++round) {
        if (!window) open_login_window();
        // The first activation lets pending events run, the close among them.
        QTimer::singleShot(0, window->windowHandle(), [this] { window->windowHandle()->close(); });
        // Called directly so the queued close runs inside it.
        window->login_window_first_activated();
        ASSERT_TRUE(window) << "gone before its handler ended";
        // The window must outlive its handler and then be destroyed once pending events are
        // processed.
        ASSERT_TRUE(gone_after_pending_events(window)) << "the close was lost";

        // The first half destroyed the window, so a new one is opened.
        open_login_window();
        // The scripted prompt closes the window while it is asked, during the refusal of the wrong
        // password.
        prompts.script.while_asked = [this] { window->windowHandle()->close(); };
        window->编辑框2->setText(QStringLiteral("wrong"));
        window->按钮1->click();
        prompts.script.while_asked = nullptr;
        ASSERT_TRUE(window) << "gone before its handler ended";
        EXPECT_EQ(window->编辑框2->text(), QStringLiteral("wrong"));  // kept, as refused
        ASSERT_TRUE(gone_after_pending_events(window)) << "the close was lost";
    }
}
