// Copies a span of blocks between two recordings as the recorder's "Save
// selection as" does, from a source recording whose files come from the
// input: uint32 n, n bytes of "header", uint16 first and uint16 last block,
// uint16 m, m bytes of "preview", the rest is "data". A copy that reports
// success must hold exactly the span's blocks and preview entries, byte for
// byte; any copy must leave the source's files as they were.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/recorder/RecordEditing.h"
#include "core/recordings/ProjectRecorder.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ByteOrder.h"

namespace {

struct Reader {
    const uint8_t* p;
    size_t left;
    template <class T>
    T Take() {
        if (left < sizeof(T)) {
            left = 0;
            return T{};
        }
        const T v = plat::load_le<T>(p);
        p += sizeof(T);
        left -= sizeof(T);
        return v;
    }
    std::vector<uint8_t> Bytes(size_t n) {
        n = n < left ? n : left;
        std::vector<uint8_t> out(p, p + n);
        p += n;
        left -= n;
        return out;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    Reader in{data, size};
    const std::vector<uint8_t> header = in.Bytes(in.Take<uint32_t>());
    const int64_t first = in.Take<uint16_t>();
    const int64_t last = in.Take<uint16_t>();
    const std::vector<uint8_t> preview = in.Bytes(in.Take<uint16_t>());
    const std::vector<uint8_t> raw = in.Bytes(in.left);

    std::error_code ec;
    const std::string& dir = fuzz::work_dir();
    std::filesystem::remove_all(dir + "/src", ec);
    std::filesystem::remove_all(dir + "/dst", ec);
    std::filesystem::create_directories(dir + "/src", ec);
    fuzz::write_input(header.data(), header.size(), "src/header");
    fuzz::write_input(preview.data(), preview.size(), "src/preview");
    fuzz::write_input(raw.data(), raw.size(), "src/data");

    k2200::ProjectRecorder source;
    if (source.Open(dir, "src") != k2200::RC_OK) return 0;
    // Keep the work small: a damaged header may claim huge blocks.
    const int64_t blockSize = source.GetHeader().setup.GetBlockSize();
    if (blockSize <= 0 || blockSize > (1 << 16)) return 0;
    if (k2200::ProjectRecorder::CreateRecording(dir, "dst") != k2200::RC_OK) fuzz::fail("the target is not made");
    k2200::ProjectRecorder target;
    if (target.Open(dir, "dst") != k2200::RC_OK) fuzz::fail("the target does not open");
    const bool copied = CopyRecordBlocks(source, target, first, last);
    target.Close();

    if (fuzz::read_file(dir + "/src/data") != std::string(raw.begin(), raw.end()) ||
        fuzz::read_file(dir + "/src/preview") != std::string(preview.begin(), preview.end()))
        fuzz::fail("the source changed");
    if (!copied) return 0;
    if (last < first) fuzz::fail("an empty span was reported copied");
    const size_t count = size_t(last - first + 1);
    const std::string got = fuzz::read_file(dir + "/dst/data");
    const size_t block = size_t(blockSize);
    if (got.size() != count * block) fuzz::fail("the copy holds other than the span's blocks");
    if (got != std::string(raw.begin() + long(first) * long(block), raw.begin() + long(first + count) * long(block)))
        fuzz::fail("the copied blocks differ from the source's");
    const size_t entry = source.GetPreviewEntrySize();
    const std::string entries = fuzz::read_file(dir + "/dst/preview");
    if (entries.size() != count * entry ||
        entries != std::string(preview.begin() + long(first) * long(entry),
                               preview.begin() + long(first + count) * long(entry)))
        fuzz::fail("the copied preview differs from the source's");
    return 0;
}
