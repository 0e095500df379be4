/*
 * Gives each test its own program folder, configuration home, registered controls and one test
 * camera, then writes tavrosin.ini and reads it into state. Tests open a capture_window on that
 * state and drive it through scripted prompts. SetUp must run configure only after the folder and
 * cameras are set. TearDown closes the windows first, then undoes each setting SetUp made. grab
 * and messages both read the prompts log, which gets one entry for each prompt shown.
 */
#include "capture_window_fixture.h"

#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "capture/core/configuration.h"
#include "platform/control_registration.h"
#include "platform/program_folder.h"
#include "platform/text_encoding.h"
#include "widgets/windows.h"

void capture_window_fixture::SetUp() {
    set_program_folder(folder.path());
    // Points per-user configuration into the temporary folder. The final 1 overwrites any value
    // that is already set.
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    register_control(v_edition.control_class_id, folder / "mereth.txt");
    register_control(a_edition.control_class_id, folder / "merethavcap.txt");
    // Applies only when a subclass set silent_sounds before SetUp.
    if (silent_sounds) setenv("TAVROSIN_AUDIO_SINK", "fakesink sync=true", 1);
    // One test-pattern camera unless a test calls cameras again.
    cameras(1);
    configure();
}

void capture_window_fixture::TearDown() {
    // Closes the windows while the program folder and environment are still the test's own.
    close_all_windows();
    set_program_folder({});
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("CAPTURE_TEST_CAMERAS");
    if (silent_sounds) unsetenv("TAVROSIN_AUDIO_SINK");
}

// The ini uses CRLF line ends and GBK bytes. search_lines must end in CRLF because [display]
// follows it directly. The database is the sample workbook in the program directory, not a copy.
void capture_window_fixture::configure(const std::string& photo_lines) {
    const std::string ini = "[photo]\r\n" + photo_lines +
                            "\r\n[database]\r\ndbname=" + std::string(TAVROSIN_PROGRAM_DIR) +
                            "/例子.xls\r\n[search]\r\n" + search_lines + "[display]\r\n" +
                            display_lines;
    write_file_bytes(folder / "tavrosin.ini", *utf8_to_gbk(ini));
    read_configuration();
}

// Unlike configure, the file comes from write_default_configuration, and the workbook is copied
// into the test folder beside it.
void capture_window_fixture::configure_as_a_first_run() {
    // Removed first so that no file SetUp wrote remains.
    std::filesystem::remove(folder / "tavrosin.ini");
    write_default_configuration();
    std::filesystem::copy_file(std::filesystem::path(TAVROSIN_PROGRAM_DIR) / "例子.xls",
                               folder / "例子.xls");
    read_configuration();
}

// The fixed table and the empty filter make the query list every record of Sheet1. Tests that want
// fewer records set record_filter afterwards.
void capture_window_fixture::read_configuration() {
    read_database_path(state);
    // The kind is derived from the path read on the line before, so these two lines must stay in
    // this order.
    state.database_kind = database_kind(state.database_path);
    read_capture_settings(state);
    state.current_table = "[Sheet1$]";
    state.record_filter = "";
}

// A count of zero or less unsets the variable, so no camera is found.
void capture_window_fixture::cameras(int count) {
    if (count > 0)
        setenv("CAPTURE_TEST_CAMERAS", std::to_string(count).c_str(), 1);
    else
        unsetenv("CAPTURE_TEST_CAMERAS");
}

// WA_DeleteOnClose deletes the window when it closes. Because window is a QPointer, it then turns
// null instead of dangling.
capture_window* capture_window_fixture::open(const edition& edition) {
    window = new capture_window(state, edition, suggestions, nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

capture_window* capture_window_fixture::open_shown(const edition& edition) {
    open(edition);
    window->show();
    window->activateWindow();
    // An EXPECT, not an ASSERT: a window that never becomes active fails the test, but this call
    // still returns it.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return window;
}

std::vector<std::string> capture_window_fixture::messages() const {
    std::vector<std::string> texts;
    for (const auto& asked : prompts.script.log) texts.push_back(asked.title + " " + asked.text);
    return texts;
}

// Each click made before the first frame arrives brings up a prompt. Up to 100 tries are made 20
// ms apart, about two seconds in all. The log is cleared before each try, so only the latest click
// decides.
void capture_window_fixture::grab() {
    for (int tries = 0; tries < 100; ++tries) {
        prompts.script.log.clear();
        window->开始采像按钮->click();
        if (prompts.script.log.empty()) return;
        QTest::qWait(20);
    }
    // FAIL returns only from grab. The calling test carries on unless it checks for fatal
    // failures.
    FAIL() << "no frame from the test pattern";
}

std::filesystem::path capture_window_fixture::photo_path(const std::string& relative) const {
    // u8path reads the name as UTF-8, so Chinese folder names such as 高一(1)班 reach the file system
    // intact.
    return folder / "photo" / std::filesystem::u8path(relative);
}
