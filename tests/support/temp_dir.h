#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it. Every test
// that writes files keeps them in one of these; ctest gives each test binary a temporary folder
// of its own and fails the run when anything is left in it. The folder is named after the
// running test, so a leftover says which test left it.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <stdlib.h>

namespace testing_support {

class TempDir {
public:
    // `name` (the running test's by default) goes into the folder's name.
    explicit TempDir(const std::string& name = testName()) {
        std::string pattern = (std::filesystem::temp_directory_path() / ("purrsuit-" + name + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    // Suite.Test, kept to the characters a file name may hold and short enough to leave room
    // for the files in it.
    static std::string testName() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "test";
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') c = '_';
        return name.substr(0, 60);
    }
    std::filesystem::path path_;
};

}  // namespace testing_support
