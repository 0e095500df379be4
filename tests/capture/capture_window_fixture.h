#pragma once
// A capture window as the search window's query opens it: the sample workbook, test-pattern
// cameras, scripted prompts and a program folder of its own.

#include <gtest/gtest.h>

#include <QPointer>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/core/capture_state.h"
#include "capture/core/edition.h"
#include "capture/window/capture_window.h"
#include "database/database_connection.h"
#include "support/scripted_prompts.h"
#include "support/temporary_folder.h"

class capture_window_fixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The size lines that a [photo] section starts with unless a test gives its own.
    inline static const std::string photo_size = "photo_width=300\r\nphoto_height=400\r\n";
    // Writes tavrosin.ini on the sample workbook with the given [photo] lines and the fixture's
    // [search] and [display] lines, and reads it as the search window does; the query then lists
    // every record of Sheet1.
    void configure(const std::string& photo_lines = photo_size);
    // The configuration a first run writes, on a copy of the sample workbook beside it.
    void configure_as_a_first_run();
    // Reads tavrosin.ini as the search window does, for every record of Sheet1.
    void read_configuration();
    // How many test-pattern cameras the next search finds (one from the start); 0 for none.
    static void cameras(int count);

    capture_window* open(const edition& edition = v_edition);
    // Opened, shown and active: the frame is see-through from then on.
    capture_window* open_shown(const edition& edition = v_edition);
    // "title text" of every prompt so far.
    std::vector<std::string> messages() const;
    // Grabs until the camera's first frame is there.
    void grab();
    // Where a record's photo is filed, below the program folder's photo folder.
    std::filesystem::path photo_path(const std::string& relative) const;

    // Set by a fixture of its own before SetUp: the lines configure() writes into [search] and
    // [display], and whether sounds go to a sink that keeps time and is heard nowhere.
    std::string search_lines = "searchname1=姓名\r\nsearchname2=序号\r\nsearchname3=班级\r\n";
    std::string display_lines = "display1=序号\r\ndisplay2=姓名\r\ndisplay3=班级\r\n";
    bool silent_sounds = false;

    temporary_folder folder;
    scoped_scripted_prompts prompts;
    capture_state state;
    database_connection suggestions;  // the search window's
    QPointer<capture_window> window;
};
