#include "capture/core/login_account.h"

#include <sodium.h>

#include "platform/ini_file.h"

namespace {
constexpr const char* section = "capture_login";
}

login_account read_login_account(const std::filesystem::path& configuration_file) {
    return {read_ini_value(configuration_file, section, "account", "vepsa"),
            read_ini_value(configuration_file, section, "password_hash", "")};
}

bool store_login_account(const std::filesystem::path& configuration_file, const std::string& name,
                         const std::string& password, std::string* error) {
    if (sodium_init() < 0) {
        if (error) *error = "libsodium cannot start";
        return false;
    }
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        if (error) *error = "not enough memory to hash the password";
        return false;
    }
    // Should the second write fail, the new password stands under the old name; the operator is
    // told and runs the command again.
    return write_ini_value(configuration_file, section, "password_hash", hash, error) &&
           write_ini_value(configuration_file, section, "account", name, error);
}

bool login_matches(const login_account& account, const std::string& name,
                   const std::string& password) {
    if (name != account.name) return false;
    if (account.password_hash.empty()) return password.empty();
    if (sodium_init() < 0) return false;
    return crypto_pwhash_str_verify(account.password_hash.c_str(), password.data(),
                                    password.size()) == 0;
}
