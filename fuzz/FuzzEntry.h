#pragma once
// The entry points of a fuzz target, as libFuzzer calls them and as the replay program (FuzzReplay.cpp)
// does: LLVMFuzzerInitialize once before the first input, where a target defines it; LLVMFuzzerTestOneInput
// for every input.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
