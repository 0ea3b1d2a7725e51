#pragma once
// Helpers for the service tests: a private data folder, whole-file reads, and a world whose frames
// advance in exact binary steps with the main-thread dispatcher hooked in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/services/Services.h"

namespace services_test {

namespace fs = std::filesystem;

// A fresh folder under the system temp dir, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tollvane-services-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) std::abort();
        dir = buffer.data();
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& Dir() const { return dir; }
    fs::path operator/(const std::string& name) const { return dir / name; }

private:
    fs::path dir;
};

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::vector<std::string> ReadLines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// One frame is 1/8 s of real time, exact in binary, so latencies land on known frames.
constexpr float FRAME = 0.125f;

class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override { engine::Services::Dispatcher().Attach(world); }
    void TearDown() override { engine::Services::Dispatcher().Detach(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(FRAME);
    }
    // Steps whole frames until `seconds` of real time have passed.
    void Run(double seconds) { Frames(static_cast<int>(seconds / FRAME + 0.5)); }

    engine::World world;
};

} // namespace services_test
