#pragma once
// The capture program's one login account: a name (default "vepsa") and a password kept only as
// an Argon2id hash in tavrosin.ini, in a section no other writer touches.

#include <filesystem>
#include <string>

struct login_account {
    std::string name;
    std::string password_hash;  // empty: no password configured, the password is the empty text
};

login_account read_login_account(const std::filesystem::path& configuration_file);

// Hashes the password and stores both; false, with the reason in error, when the file could not
// be written (the old file stays whole).
bool store_login_account(const std::filesystem::path& configuration_file, const std::string& name,
                         const std::string& password, std::string* error = nullptr);

// Byte for byte on the name; the password against its hash.
bool login_matches(const login_account& account, const std::string& name,
                   const std::string& password);
