// Fuzzes the recording reader: any bytes are either refused with one line
// and nothing read, or read into a recording that writes back as the very
// same bytes, its runs adding up to its summary's ticks. Each input is tried
// twice, the second time with its last four bytes made its checksum, so the
// fuzzer's changes reach the summary's checks behind it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sim/recording.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void readonce(const std::uint8_t* data, std::size_t size) {
    const Readrecording got = decoderecording(data, size);
    if (!got.fault.empty()) {
        check(got.fault.find('\n') == std::string::npos);
        check(got.recording.runs.empty());
        return;
    }
    std::uint64_t ticks = 0;
    for (const Tickrun& run : got.recording.runs) {
        check(run.count >= 1 && run.code <= lasttickcode);
        ticks += run.count;
    }
    check(ticks == got.recording.summary.ticks && ticks <= mostticks);
    check(encoderecording(got.recording) == std::vector<std::uint8_t>(data, data + size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readonce(data, size);
    if (size < 4) return 0;
    std::vector<std::uint8_t> sealed(data, data + size);
    const std::uint32_t crc = crc32(0, sealed.data(), size - 4);
    for (int i = 0; i < 4; ++i) sealed[size - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    readonce(sealed.data(), sealed.size());
    return 0;
}
