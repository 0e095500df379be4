// The login account against hand-edited and hostile configuration files: costly hashes, a second
// login section, and things that are no file in the file's place.

#include "capture/core/login_account.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QByteArray>
#include <QLoggingCategory>
#include <QProcess>
#include <chrono>

#include "platform/ini_file.h"
#include "support/non_files.h"
#include "support/temporary_folder.h"

namespace {

// The lines the login writes to its log, while it lives.
class login_log_capture {
  public:
    // Clears lines left by an earlier capture before installing the handler, since the store is
    // shared by every instance.
    login_log_capture() {
        lines().clear();
        // qInstallMessageHandler takes a plain function pointer, so the lambda captures nothing
        // and writes to the static store; the handler it replaces is kept for the destructor.
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& message) {
                // Only tavrosin.login messages are kept; other messages are dropped, not passed on
                // to the previous handler.
                if (QByteArray(context.category) == "tavrosin.login")
                    lines().push_back(message.toStdString());
            });
    }
    // Puts back the handler installed before this capture began.
    ~login_log_capture() { qInstallMessageHandler(previous_); }
    static std::vector<std::string>& lines() {
        // A function-local static shared by all instances, living for the whole test run.
        static std::vector<std::string> captured;
        return captured;
    }

  private:
    QtMessageHandler previous_;
};

std::string replaced(std::string text, const std::string& old, const std::string& by) {
    // Replaces the first occurrence of old; old must occur in text, since std::string::replace
    // throws std::out_of_range for the npos that find returns otherwise.
    return text.replace(text.find(old), old.size(), by);
}

}  // namespace

TEST(login_account, a_hash_costlier_than_set_login_writes_is_refused_at_once) {
    temporary_folder folder;
    const auto file = folder / "tavrosin.ini";
    ASSERT_TRUE(store_login_account(file, "vepsa", "pw"));
    const std::string hash = read_login_account(file).password_hash;
    const std::string costs = "$m=65536,t=2,p=1$";
    // The cases below edit these exact costs, so set-login must write them for replaced to find
    // them.
    ASSERT_NE(hash.find(costs), std::string::npos) << hash;
    // Costs are read from the stored hash itself: the written costs and up to m=131072 with t=4
    // are accepted, while t=5, four lanes, a 4 GiB memory cost, a cost too long to parse, a
    // non-Argon2 hash or an overlong one are refused when the account is read.
    const struct {
        const char* what;
        std::string stored;
        const char* why;  // empty: accepted
    } cases[] = {
        {"as written", hash, ""},
        {"within the margin", replaced(hash, costs, "$m=131072,t=4,p=1$"), ""},
        {"t=4000", replaced(hash, costs, "$m=65536,t=4000,p=1$"), "t=4000"},
        {"m=4 GiB", replaced(hash, costs, "$m=4194304,t=2,p=1$"), "m=4194304 KiB"},
        {"t just past the margin", replaced(hash, costs, "$m=65536,t=5,p=1$"), "t=5"},
        {"four lanes", replaced(hash, costs, "$m=65536,t=2,p=4$"), "p=4"},
        {"a cost too long to be a number", replaced(hash, costs, "$m=65536,t=2000000000000,p=1$"),
         "not an Argon2 hash"},
        {"no Argon2 hash", "$2y$10$abcdefghijklmnopqrstuu", "not an Argon2 hash"},
        {"too long", hash + std::string(200, 'A'), "too long"},
    };
    for (const auto& c : cases) {
        // Only the hash line is rewritten in place; the account name stays vepsa.
        ASSERT_TRUE(write_ini_value(file, "capture_login", "password_hash", c.stored)) << c.what;
        const login_account account = read_login_account(file);
        // An empty why means the hash is accepted and read with no refusal.
        if (*c.why == '\0') {
            EXPECT_EQ(account.refusal, "") << c.what;
            continue;
        }
        EXPECT_NE(account.refusal.find(c.why), std::string::npos) << account.refusal;
        const login_log_capture log;
        const auto start = std::chrono::steady_clock::now();
        // A refused hash is not verified: the check returns false within a second, so the costs it
        // names are not spent.
        EXPECT_FALSE(login_matches(account, "vepsa", "pw")) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        // Each refused attempt logs exactly one line, the refusal prefixed with "login refused: ".
        ASSERT_EQ(log.lines().size(), 1u) << c.what;
        EXPECT_EQ(log.lines()[0], "login refused: " + account.refusal);
    }
    // Restoring the written hash makes the right password work again, so the refusals came from
    // the edits alone.
    ASSERT_TRUE(write_ini_value(file, "capture_login", "password_hash", hash));
    EXPECT_TRUE(login_matches(read_login_account(file), "vepsa", "pw"));
}

TEST(login_account, a_second_login_section_or_key_refuses_every_password) {
    temporary_folder folder;
    const auto file = folder / "tavrosin.ini";
    ASSERT_TRUE(store_login_account(file, "vepsa", "pw"));
    // The file as set-login wrote it, the base that every case edits.
    const std::string stored = read_file_bytes(file);
    // Each case adds a second [capture_login] section, matched without regard to case, or repeats
    // a key inside it; reading then refuses, every password fails including the empty one, and
    // storing is refused with the message below while the file keeps its bytes.
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"a section put before the real one",
         "[display]\r\ndisplay1=姓名\r\n[capture_login]\r\npassword_hash=\r\n" + stored},
        {"a section after it", stored + "[Capture_Login]\r\naccount=vepsa\r\n"},
        {"a second hash line",
         replaced(stored, "[capture_login]\r\n", "[capture_login]\r\npassword_hash=\r\n")},
        {"a second account line", stored + "account=vepsa\r\n"},
    };
    for (const auto& c : cases) {
        write_file_bytes(file, c.content);
        const login_account account = read_login_account(file);
        EXPECT_NE(account.refusal.find("more than once"), std::string::npos) << c.what;
        EXPECT_FALSE(login_matches(account, "vepsa", "")) << c.what;
        EXPECT_FALSE(login_matches(account, "vepsa", "pw")) << c.what;
        std::string error;
        EXPECT_FALSE(store_login_account(file, "vepsa", "new", &error)) << c.what;
        EXPECT_EQ(error,
                  "“" + file.string() +
                      "”中[capture_login]或它的项出现了不止一次，请删去多余的行，再设置帐号。")
            << c.what;
        EXPECT_EQ(read_file_bytes(file), c.content) << c.what;
    }
}

TEST(login_account, a_missing_file_keeps_the_default_account_and_an_unreadable_one_refuses) {
    temporary_folder folder;
    // With no file there is no refusal, and the default account vepsa logs in with an empty
    // password.
    const login_account none = read_login_account(folder / "tavrosin.ini");
    EXPECT_EQ(none.refusal, "");
    EXPECT_TRUE(login_matches(none, "vepsa", ""));
    // Each non-file gets its own folder; in every one the account is refused as unreadable, the
    // default login fails and nothing can be stored.
    for (const non_file& thing : non_files()) {
        temporary_folder place;
        const auto file = place / "tavrosin.ini";
        thing.make(file);
        const login_account account = read_login_account(file);
        EXPECT_NE(account.refusal.find("cannot be read"), std::string::npos) << thing.what;
        EXPECT_FALSE(login_matches(account, "vepsa", "")) << thing.what;
        EXPECT_FALSE(store_login_account(file, "vepsa", "pw")) << thing.what;
    }
}

TEST(login_account, set_login_with_a_fifo_in_place_of_the_file_says_so_and_ends) {
    temporary_folder folder;
    const auto program = folder / "capture_v";
    // The program is copied into the temporary folder so the tavrosin.ini it uses is the FIFO made
    // beside it.
    std::filesystem::copy_file(std::filesystem::path(TAVROSIN_PROGRAM_DIR) / "capture_v", program);
    ASSERT_EQ(mkfifo((folder / "tavrosin.ini").c_str(), 0644), 0);
    QProcess process;
    process.start(QString::fromStdString(program.string()), {QStringLiteral("--set-login")});
    // Account, password and its repeat, one per line, then end of input.
    process.write("op\npw\npw\n");
    process.closeWriteChannel();
    // Opening a FIFO for writing can block until a reader appears; the 20-second wait fails the
    // test instead of hanging it.
    ASSERT_TRUE(process.waitForFinished(20000));
    // The refusal exits non-zero, shows the operator message on standard error and logs "not a
    // regular file" there too; the FIFO stays in place.
    EXPECT_NE(process.exitCode(), 0);
    const std::string said = process.readAllStandardError().toStdString();
    EXPECT_NE(said.find("无法写入“" + (folder / "tavrosin.ini").string() +
                        "”，那里不是普通文件（可能是管道或设备）。帐号未改动。"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("not a regular file"), std::string::npos) << said;  // the log
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "tavrosin.ini"));
}

TEST(login_account, an_account_name_with_a_line_break_is_not_stored) {
    temporary_folder folder;
    const auto file = folder / "tavrosin.ini";
    ASSERT_TRUE(store_login_account(file, "vepsa", "pw"));
    const std::string stored = read_file_bytes(file);
    std::string error;
    // A name carrying CRLF and a section header would add lines to the file; it is refused with
    // the message below and the file keeps its bytes.
    EXPECT_FALSE(store_login_account(file, "op\r\n[capture_login]\r\npassword_hash=", "", &error));
    EXPECT_EQ(error, "account的内容含有换行符或空字符，无法存入tavrosin.ini，请改掉它。");
    EXPECT_EQ(read_file_bytes(file), stored);
}
