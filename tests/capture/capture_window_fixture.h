#pragma once
// A capture window as the search window's query opens it: the sample workbook, one test-pattern
// camera, scripted prompts and a program folder of its own.

#include <gtest/gtest.h>

#include <QPointer>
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

    // Writes tavrosin.ini with the given [photo] lines on the sample workbook and reads it as
    // the search window does; the query then lists every record of Sheet1.
    void configure(const std::string& photo_lines = "");
    capture_window* open(const edition& edition = v_edition);
    // Opened, shown and active.
    capture_window* open_shown(const edition& edition = v_edition);
    // "title text" of every prompt so far.
    std::vector<std::string> messages() const;

    temporary_folder folder;
    scoped_scripted_prompts prompts;
    capture_state state;
    database_connection suggestions;  // the search window's
    QPointer<capture_window> window;
};
