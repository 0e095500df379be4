/*
 * Reads, checks, stores and verifies the single login in the [capture_login] section, using
 * libsodium's Argon2 password strings. read_login_account fills refusal when the file is
 * unreadable, the section or its keys repeat, or the hash fails password_hash_refusal.
 * login_matches honours that refusal before comparing anything. store_login_account hashes with
 * the same interactive costs that password_hash_refusal measures against.
 */
#include "capture/core/login_account.h"

#include <sodium.h>

#include <QLoggingCategory>
#include <cstdint>

#include "platform/configuration_file.h"

Q_LOGGING_CATEGORY(login_log, "tavrosin.login")

namespace {
constexpr const char* section = "capture_login";

// The costs store_login_account writes, and how far above them a stored hash may go.
constexpr std::uint64_t written_passes = crypto_pwhash_OPSLIMIT_INTERACTIVE;
// The hash string states memory in KiB, while the libsodium limit is in bytes, hence the division.
constexpr std::uint64_t written_memory_kib = crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024;
constexpr std::uint64_t cost_margin = 2;

// Reads "name=digits" at the front of text and what follows it; false when it is not there.
bool take_number(std::string_view& text, std::string_view name, std::uint64_t& number) {
    // The name must be followed directly by "=". For example, with name "m" and text
    // "m=65536,t=2", number becomes 65536 and text is left at ",t=2".
    if (!text.starts_with(name) || text.size() <= name.size() || text[name.size()] != '=')
        return false;
    text.remove_prefix(name.size() + 1);
    std::size_t digits = 0;
    number = 0;
    // At most 12 digits are read, which keeps number far from overflow. A 13th digit makes the
    // final check fail, so an over-long number is rejected rather than cut short.
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && digits < 12)
        number = number * 10 + static_cast<std::uint64_t>(text[digits++] - '0');
    text.remove_prefix(digits);
    return digits > 0 && (text.empty() || text.front() < '0' || text.front() > '9');
}

// A second section of the name, or a second line of a key, would leave the first one standing:
// that need not be the one --set-login wrote.
bool login_section_repeated(const ini_contents& configuration) {
    return configuration.section_count(section) > 1 ||
           configuration.key_count(section, "account") > 1 ||
           configuration.key_count(section, "password_hash") > 1;
}

// Consumes expected only on a match; on a mismatch text is unchanged, which lets the caller try
// "$argon2id$" and then "$argon2i$".
bool take(std::string_view& text, std::string_view expected) {
    if (!text.starts_with(expected)) return false;
    text.remove_prefix(expected.size());
    return true;
}

}  // namespace

std::string password_hash_refusal(std::string_view hash) {
    const std::string not_ours =
        "password_hash is not an Argon2 hash as capture_v --set-login writes it";
    // crypto_pwhash_STRBYTES counts the terminating byte, so a text of that length or more cannot
    // fit the buffer libsodium writes into.
    if (hash.size() >= crypto_pwhash_STRBYTES) return not_ours + " (too long)";
    std::string_view rest = hash;
    if (!take(rest, "$argon2id$") && !take(rest, "$argon2i$")) return not_ours;
    std::uint64_t version = 0, memory = 0, passes = 0, lanes = 0;
    // The version part is optional. It is parsed only when "v=" follows the prefix, and must then
    // end in "$".
    if (rest.starts_with("v=") && (!take_number(rest, "v", version) || !take(rest, "$")))
        return not_ours;
    if (!take_number(rest, "m", memory) || !take(rest, ",") || !take_number(rest, "t", passes) ||
        !take(rest, ",") || !take_number(rest, "p", lanes) || !take(rest, "$"))
        return not_ours;
    // Because of cost_margin, a hash with up to twice the written memory and passes is still
    // accepted. Any lane count other than 1 is refused whatever the costs.
    if (memory > cost_margin * written_memory_kib || passes > cost_margin * written_passes ||
        lanes != 1)
        return "password_hash asks for m=" + std::to_string(memory) +
               " KiB, t=" + std::to_string(passes) + ", p=" + std::to_string(lanes) +
               "; capture_v --set-login writes m=" + std::to_string(written_memory_kib) +
               ", t=" + std::to_string(written_passes) +
               ", p=1 and no more than twice those costs is accepted";
    return {};
}

login_account read_login_account(const std::filesystem::path& configuration_file) {
    file_failure failure;
    const ini_contents configuration = ini_contents::read(configuration_file, &failure);
    // A missing file yields these defaults and no refusal, since only file_status::unreadable is
    // refused.
    login_account account{configuration.value(section, "account", "vepsa"),
                          configuration.value(section, "password_hash", ""),
                          {}};
    const std::string where = configuration_file.string() + ": ";
    // The checks run in this order and only the first applicable reason is kept; the hash is
    // checked only when one is set.
    if (configuration.status() == file_status::unreadable)
        account.refusal = where + "the file cannot be read (" + failure.detail + ")";
    else if (login_section_repeated(configuration))
        account.refusal = where + "[capture_login] or one of its keys stands more than once";
    else if (!account.password_hash.empty())
        if (const std::string why = password_hash_refusal(account.password_hash); !why.empty())
            account.refusal = where + why;
    return account;
}

bool store_login_account(const std::filesystem::path& configuration_file, const std::string& name,
                         const std::string& password, std::string* error) {
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    // A file that cannot be read reads as empty here: the write below then says why.
    if (login_section_repeated(ini_contents::read(configuration_file)))
        return fail("“" + configuration_file.string() +
                    "”中[capture_login]或它的项出现了不止一次，请删去多余的行，再设置帐号。");
    // sodium_init must succeed before crypto_pwhash_str is called; a negative result means the
    // library could not start.
    if (sodium_init() < 0) return fail("密码库 libsodium 无法启动。");
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), written_passes,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return fail("内存不足，无法为密码计算散列值。");
    // Both keys go through one write_configuration_entries call, which also fills error on
    // failure.
    return write_configuration_entries(
        configuration_file, {{section, "password_hash", hash}, {section, "account", name}}, error);
}

bool login_matches(const login_account& account, const std::string& name,
                   const std::string& password) {
    if (!account.refusal.empty()) {
        qCWarning(login_log).noquote()
            << "login refused:" << QString::fromStdString(account.refusal);
        return false;
    }
    // The name is compared before any hashing, so a wrong name returns at once without paying the
    // Argon2 cost.
    if (name != account.name) return false;
    if (account.password_hash.empty()) return password.empty();
    if (sodium_init() < 0) return false;
    // Verification takes the algorithm, costs and salt from the stored string itself, which is why
    // read_login_account bounds them beforehand through password_hash_refusal.
    return crypto_pwhash_str_verify(account.password_hash.c_str(), password.data(),
                                    password.size()) == 0;
}
