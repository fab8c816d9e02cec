// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh private folder under /tmp for one test, named PREFIX-XXXXXX, removed with all it holds
// when it goes (`path` stays empty where none could be made). Header-only, no Qt.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

struct FreshFolder {
    explicit FreshFolder(const std::string& prefix)
    {
        std::string name = "/tmp/" + prefix + "-XXXXXX";
        if (::mkdtemp(name.data()))
            path = name;
    }
    ~FreshFolder()
    {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;
    std::filesystem::path path;
};

}  // namespace testsupport
