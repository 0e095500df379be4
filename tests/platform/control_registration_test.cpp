#include "platform/control_registration.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/temporary_folder.h"

namespace {

class control_registration_test : public ::testing::Test {
  protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
    temporary_folder folder;
};

TEST_F(control_registration_test, each_class_keeps_its_own_record) {
    EXPECT_FALSE(registered_control("{V}"));
    ASSERT_TRUE(register_control("{V}", folder / "mereth.txt"));
    ASSERT_TRUE(register_control("{A}", folder / "merethavcap.txt"));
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
                if (!register_control(class_id, folder / name)) _exit(2);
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

}  // namespace
