#include "capture_window_fixture.h"

#include <QTest>
#include <cstdlib>

#include "capture/core/configuration.h"
#include "platform/control_registration.h"
#include "platform/program_folder.h"
#include "platform/text_encoding.h"
#include "platform/windows.h"

void capture_window_fixture::SetUp() {
    set_program_folder(folder.path());
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    register_control(v_edition.control_class_id, folder / "mereth.txt");
    register_control(a_edition.control_class_id, folder / "merethavcap.txt");
    setenv("CAPTURE_TEST_CAMERAS", "1", 1);
    configure();
}

void capture_window_fixture::TearDown() {
    close_all_windows();
    set_program_folder({});
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("CAPTURE_TEST_CAMERAS");
}

void capture_window_fixture::configure(const std::string& photo_lines) {
    const std::string ini = "[photo]\r\nphoto_width=300\r\nphoto_height=400\r\n" + photo_lines +
                            "\r\n[database]\r\ndbname=" + std::string(TAVROSIN_PROGRAM_DIR) +
                            "/例子.xls\r\n[search]\r\nsearchname1=姓名\r\nsearchname2=序号\r\n"
                            "searchname3=班级\r\n[display]\r\ndisplay1=序号\r\ndisplay2=姓名\r\n"
                            "display3=班级\r\n";
    write_file_bytes(folder / "tavrosin.ini", *utf8_to_gbk(ini));
    read_database_path(state);
    state.database_kind = database_kind(state.database_path);
    read_capture_settings(state);
    state.current_table = "[Sheet1$]";
    state.record_filter = "";
}

capture_window* capture_window_fixture::open(const edition& edition) {
    window = new capture_window(state, edition, suggestions, nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

capture_window* capture_window_fixture::open_shown(const edition& edition) {
    open(edition);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return window;
}

std::vector<std::string> capture_window_fixture::messages() const {
    std::vector<std::string> texts;
    for (const auto& asked : prompts.script.log) texts.push_back(asked.title + " " + asked.text);
    return texts;
}
