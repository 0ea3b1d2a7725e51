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
#include "support/TempDir.h"

namespace services_test {

namespace fs = std::filesystem;

// Each service test's own data folder.
struct TempDir : testsupport::TempDir {
    TempDir() : testsupport::TempDir("tollvane-services") {}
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
