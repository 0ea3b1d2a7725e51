#pragma once
// A fresh private folder under the system temp dir for one test, removed with everything in it at
// the end.
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

class TempDir {
public:
    // `prefix` names the folder (prefix-XXXXXX) so a leftover one tells which tests made it.
    explicit TempDir(const std::string& prefix) {
        const std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data()))
            throw std::system_error(errno, std::generic_category(), "cannot make test folder " + pattern);
        dir = buffer.data();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Dir() const { return dir; }
    std::filesystem::path operator/(const std::string& name) const { return dir / name; }

    // Names of the entries in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Entries in the folder whose name contains `fragment`, sorted.
    std::vector<std::filesystem::path> Matching(const std::string& fragment) const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().filename().string().find(fragment) != std::string::npos)
                found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    std::filesystem::path dir;
};

} // namespace testsupport
