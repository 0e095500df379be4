#include "platform/control_registration.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "support/held_lock.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

class control_registration_test : public ::testing::Test {
  protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
    temporary_folder folder;
    const std::filesystem::path registry = folder / "tavrosin/controls.ini";
    const std::filesystem::path lock = folder / "tavrosin/controls.ini.lock";
    const std::filesystem::path file = folder / "mereth.txt";
};

TEST_F(control_registration_test, each_class_keeps_its_own_record) {
    EXPECT_FALSE(registered_control("{V}"));
    ASSERT_EQ(register_control("{V}", folder / "mereth.txt"), registration::recorded);
    ASSERT_EQ(register_control("{A}", folder / "merethavcap.txt"), registration::recorded);
    EXPECT_EQ(registered_control("{V}"), folder / "mereth.txt");
    EXPECT_EQ(registered_control("{A}"), folder / "merethavcap.txt");
    EXPECT_EQ(control_registry_path(), folder / "tavrosin/controls.ini");

    // Removing names the file: another file's record stays.
    ASSERT_TRUE(unregister_control("{V}", folder / "other.txt"));
    EXPECT_EQ(registered_control("{V}"), folder / "mereth.txt");
    ASSERT_TRUE(unregister_control("{V}", folder / "mereth.txt"));
    EXPECT_FALSE(registered_control("{V}"));
    EXPECT_EQ(registered_control("{A}"), folder / "merethavcap.txt");
}

// Two programs registering and removing their controls at the same moment never undo each
// other's record.
TEST_F(control_registration_test, programs_at_the_same_time_keep_each_others_records) {
    auto churn = [&](const std::string& class_id, const std::string& name) {
        const pid_t child = fork();
        if (child == 0) {
            for (int round = 0; round < 100; ++round) {
                if (register_control(class_id, folder / name) != registration::recorded) _exit(2);
                if (registered_control(class_id) != folder / name) _exit(1);
                if (!unregister_control(class_id, folder / name)) _exit(2);
            }
            _exit(0);
        }
        return child;
    };
    const pid_t children[] = {churn("{V}", "mereth.txt"), churn("{A}", "merethavcap.txt")};
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "exit " << WEXITSTATUS(status) << " (1: a record was lost)";
    }
}

// A registration that fails after a bounded wait, and the log says what failed: the lock, or the
// file behind it.
TEST_F(control_registration_test, a_failed_registration_names_what_failed) {
    const struct {
        bool held;
        std::filesystem::path folder_in_the_way;
        registration outcome;
        std::string reason;
    } cases[] = {
        {true,
         {},
         registration::lock_timed_out,
         "cannot take the lock " + lock.string() +
             ": timed out after 1 s, other programs held it all that time"},
        {false, lock, registration::failed,
         "cannot open the lock " + lock.string() + ": " + strerror(EISDIR)},
        {false, registry, registration::failed, registry.string() + ": "},
    };
    for (const auto& fault : cases) {
        std::optional<held_lock> other;
        if (fault.held) other.emplace(lock);
        if (!fault.folder_in_the_way.empty())
            std::filesystem::create_directories(fault.folder_in_the_way);
        log_capture log;
        const auto start = steady_clock::now();
        EXPECT_EQ(register_control("{V}", file, 1s), fault.outcome) << fault.reason;
        EXPECT_LT(steady_clock::now() - start, 3s) << fault.reason;
        EXPECT_FALSE(registered_control("{V}")) << fault.reason;
        const auto lines = log.messages("tavrosin.controls");
        ASSERT_EQ(lines.size(), 1u) << fault.reason;
        EXPECT_TRUE(lines[0].starts_with("capture control " + file.string() +
                                         " not registered: " + fault.reason))
            << lines[0];
        other.reset();
        std::filesystem::remove_all(folder / "tavrosin");
    }
}

// Other programs may hold the lock far longer than one change takes: queued behind each other on
// a busy machine, each waiting on its disk. The registration waits for them and is made.
TEST_F(control_registration_test, registration_waits_while_other_programs_hold_the_lock) {
    held_lock other(lock);
    other.release_after(2500ms);
    log_capture log;
    EXPECT_EQ(register_control("{V}", file), registration::recorded);
    EXPECT_EQ(registered_control("{V}"), file);
    EXPECT_TRUE(log.messages("tavrosin.controls").empty());
}

// Closing takes the lock only to remove a record of this file: with none there, a held lock
// neither holds it up nor gets logged; with one, the log says that it stays and why.
TEST_F(control_registration_test, closing_waits_for_the_lock_only_to_remove_a_record) {
    {
        const held_lock other(lock);
        log_capture log;
        const auto start = steady_clock::now();
        EXPECT_TRUE(unregister_control("{V}", file));
        EXPECT_LT(steady_clock::now() - start, std::chrono::milliseconds(500));
        EXPECT_TRUE(log.messages("tavrosin.controls").empty());
    }
    ASSERT_EQ(register_control("{V}", file), registration::recorded);
    const held_lock other(lock);
    log_capture log;
    EXPECT_FALSE(unregister_control("{V}", file, 1s));
    EXPECT_EQ(registered_control("{V}"), file);
    EXPECT_EQ(log.messages("tavrosin.controls"),
              std::vector<std::string>{
                  "capture control " + file.string() + " still registered: cannot take the lock " +
                  lock.string() + ": timed out after 1 s, other programs held it all that time"});
}

}  // namespace
