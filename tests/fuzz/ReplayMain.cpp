// Runs a fuzz target's entry on every file of the folders given, so that inputs the fuzzer
// found stay checked in ordinary test runs.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::filesystem::is_directory(argv[i]))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++count;
        }
    }
    // Also the empty input and a few fixed shapes, so a target without a corpus still runs.
    LLVMFuzzerTestOneInput(nullptr, 0);
    for (int len : {1, 2, 7, 64, 1024}) {
        std::vector<std::uint8_t> ones(len, 0xFF), zeros(len, 0);
        LLVMFuzzerTestOneInput(ones.data(), ones.size());
        LLVMFuzzerTestOneInput(zeros.data(), zeros.size());
    }
    std::printf("replayed %d inputs\n", count);
    return 0;
}
