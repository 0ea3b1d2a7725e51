#pragma once
// The libFuzzer entry of one target: the input as text, fed to one entry of FuzzEntries.h. A
// fuzz::Violation is left uncaught so that libFuzzer stops on it like on a crash and keeps the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEntries.h"

#define TOLLVANE_FUZZ_TARGET(entry)                                                                          \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {                                \
        entry(std::string(reinterpret_cast<const char*>(data), size));                                       \
        return 0;                                                                                            \
    }
