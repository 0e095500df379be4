/*
 * Checks start_detached. Arguments reach the program unchanged, with no shell expansion of $HOME
 * and no quote handling; the started program is not left as a child of the test; and a program
 * that cannot start gives false and one log line naming it.
 */
#include "platform/process_launch.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QTest>

#include "support/log_capture.h"
#include "support/temporary_folder.h"

TEST(start_detached, runs_the_program_with_its_arguments_and_leaves_no_child_behind) {
    temporary_folder folder;
    const std::string written = (folder / "written").string();
    // The script writes to a .part file and then renames it, so the polling loop below never reads
    // a half-written result.
    ASSERT_TRUE(
        start_detached("sh", {"-c", "printf '%s|' \"$@\" > \"$0.part\"; mv \"$0.part\" \"$0\"",
                              written, "two words", "$HOME;'"}));
    for (int i = 0; i < 100 && !std::filesystem::exists(written); ++i) QTest::qWait(20);
    EXPECT_EQ(read_file_bytes(written), "two words|$HOME;'|");
    // The program is not our child: nothing is left for us to wait for.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(start_detached, a_program_that_cannot_start_is_logged) {
    log_capture log;
    EXPECT_FALSE(start_detached("tavrosin-no-such-program", {"x"}));
    const auto lines = log.messages("tavrosin.launch");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("tavrosin-no-such-program"), std::string::npos) << lines[0];
}
