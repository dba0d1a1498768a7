// Opens a recording folder whose "header" and "tail" files come from the
// input: uint32 n, then n bytes of "header", the rest is "tail". When the
// recording opens, raw blocks of the geometry its header claims are written
// and read back block by block, the head position is found and the synthetic
// tacho is laid over them; the header must write and read back to the same
// bytes.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/recordings/ProjectRecorder.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ByteOrder.h"

namespace {

std::vector<uint8_t> header_bytes(const k2200::RecordingHeader& header) {
    k2200::RecordingHeader copy = header;
    std::vector<uint8_t> bytes;
    k2200::StreamMem out;
    out.OpenVector(&bytes);
    if (!copy.Write(out)) fuzz::fail("a header that was read does not write");
    return bytes;
}

void exercise(k2200::ProjectRecorder& rec) {
    const k2200::SignalSourceSetup& setup = rec.GetHeader().setup;
    const int64_t blockSize = setup.GetBlockSize();
    (void)rec.GetDuration();
    (void)rec.GetBlockTime(3);
    // Keep the files small: a damaged header may claim huge blocks.
    if (blockSize <= 0 || blockSize > (1 << 16)) return;
    const std::string folder = rec.GetPath();
    std::vector<uint8_t> data(static_cast<size_t>(3 * blockSize), 0x11);
    fuzz::write_input(data.data(), data.size(), "rec/data");
    std::vector<uint8_t> preview(3 * rec.GetPreviewEntrySize() + 1, 0x22);
    fuzz::write_input(preview.data(), preview.size(), "rec/preview");

    if (rec.GetBlockCount() != 3) fuzz::fail("three whole blocks not counted");
    if (rec.OpenDataFile() != k2200::RC_OK) fuzz::fail("the data file does not open");
    (void)rec.IsHeadAtStart();
    std::vector<uint8_t> block(static_cast<size_t>(blockSize));
    for (int64_t i = 2; i >= 0; --i) {
        if (!rec.SeekBlock(i)) fuzz::fail("a block cannot be reached");
        if (rec.ReadData(block.data(), static_cast<uint32_t>(blockSize)) != k2200::RC_OK)
            fuzz::fail("a whole block cannot be read");
        if (rec.GetCurrentBlock() != i + 1) fuzz::fail("the current block is wrong");
    }
    rec.CloseDataFile();
    float actual = 0;
    (void)rec.SetSyntheticTacho(25.0, actual);
    (void)rec.SetPreviewTacho(1.0f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size < 4) return 0;
    const uint32_t claimed = plat::load_le<uint32_t>(data);
    const size_t headerSize = claimed < size - 4 ? claimed : size - 4;
    std::error_code ec;
    const std::string folder = fuzz::work_dir() + "/rec";
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    fuzz::write_input(data + 4, headerSize, "rec/header");
    if (size - 4 > headerSize) fuzz::write_input(data + 4 + headerSize, size - 4 - headerSize, "rec/tail");

    k2200::ProjectRecorder rec;
    if (rec.Open(fuzz::work_dir(), "rec") != k2200::RC_OK) return 0;
    const std::vector<uint8_t> first = header_bytes(rec.GetHeader());
    if (k2200::ProjectRecorder::WriteHeaderFile(fuzz::work_dir(), "rec", rec.GetHeader()) != k2200::RC_OK)
        fuzz::fail("a header that was read does not write to its file");
    k2200::RecordingHeader back;
    if (k2200::ProjectRecorder::ReadHeaderFile(fuzz::work_dir(), "rec", back) != k2200::RC_OK)
        fuzz::fail("a written header file does not read back");
    if (header_bytes(back) != first) fuzz::fail("a written header reads back different");
    exercise(rec);
    return 0;
}
