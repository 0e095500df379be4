#pragma once
// The capture program's one login account: a name (default "vepsa") and a password kept only as
// an Argon2id hash in tavrosin.ini, in a section no other writer touches.

#include <filesystem>
#include <string>
#include <string_view>

struct login_account {
    std::string name;
    std::string password_hash;  // empty: no password configured, the password is the empty text
    // Why no password logs in: the file exists but cannot be read, holds the section or one of
    // its keys twice, or the hash is not one this program would write. Empty when it stands.
    std::string refusal;
};

login_account read_login_account(const std::filesystem::path& configuration_file);

// Why a stored hash is refused: no Argon2 hash, or one whose costs exceed what
// store_login_account writes by more than a small margin (verifying it would hold the window up
// for as long as its costs say). Empty when it may be verified.
std::string password_hash_refusal(std::string_view hash);

// Hashes the password and stores both in one write; false, with the reason in Chinese in error,
// when the file could not be written (it then stays as it was) or holds the section or its keys
// twice.
bool store_login_account(const std::filesystem::path& configuration_file, const std::string& name,
                         const std::string& password, std::string* error = nullptr);

// Byte for byte on the name; the password against its hash. A refused account matches nothing,
// and the refusal goes to the log (stderr) at every attempt.
bool login_matches(const login_account& account, const std::string& name,
                   const std::string& password);
