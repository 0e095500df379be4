#pragma once
// The shared test files (real .mdb and .xls), read in place.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

inline std::filesystem::path fixture_path(const std::string& name) {
    return std::filesystem::path(TAVROSIN_FIXTURES) / std::filesystem::u8path(name);
}

// Skips the running test, saying why, when the fixture is absent.
#define REQUIRE_FIXTURE(name)                                                             \
    do {                                                                                  \
        if (!std::filesystem::exists(fixture_path(name)))                                 \
            GTEST_SKIP() << "fixture " << (name) << " absent from " << TAVROSIN_FIXTURES; \
    } while (0)
