#pragma once
// A line-oriented file that only grows, for records that must reach the disk before the change they
// describe is made (a crash check's ledger). Opening drops a last line that a crash cut short.
//   AppendOnlyFile f;  if (f.Open(path, error)) f.Append("pay amount=5\n", true);
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class AppendOnlyFile {
public:
    AppendOnlyFile() = default;
    ~AppendOnlyFile();
    AppendOnlyFile(const AppendOnlyFile&) = delete;
    AppendOnlyFile& operator=(const AppendOnlyFile&) = delete;

    // Opens or creates `file` (its folder must exist) for appending. A trailing part after the last
    // newline is a line that was being written when the program died; it is cut off, so the next line
    // starts clean. A new file's folder entry is synced too. False with `error` naming the file.
    bool Open(const std::filesystem::path& file, std::string& error);
    void Close();
    bool IsOpen() const { return fd >= 0; }

    // Appends `text` in one write; with `sync`, returns only once it is on the disk. False (and the
    // reason in LastError) when the write or the sync failed.
    bool Append(std::string_view text, bool sync);
    const std::string& LastError() const { return lastError; }

private:
    int fd = -1;
    std::filesystem::path path;
    std::string lastError;
};

} // namespace engine
