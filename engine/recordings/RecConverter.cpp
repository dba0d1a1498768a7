/*
 * Rebuilds an old single-file recording as a directory with header, data and preview files. Run
 * prepares a marked work directory, translates the settings record into header_, lets ConvertData
 * copy the blocks, and only then swaps the names. ConvertData finds the first block and sets up
 * the scales, channel order and tacho state, which ConvertBlock uses to compute one preview entry
 * per block. The old file is only read until the final renames, so a cancelled or failed
 * conversion leaves it in place.
 */
#include "engine/recordings/RecConverter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/files/FileSystem.h"
#include "core/recordings/OldRecordingHeader.h"
#include "core/recordings/ProjectRecorder.h"
#include "core/recordings/SampleEncoder.h"
#include "core/time/FileTimeCheck.h"
#include "platform/ByteOrder.h"

namespace {

// Bytes of the head at the start of each old block; the samples follow it.
constexpr uint32_t kHead = 16;

} // namespace

RecConverter::RecConverter(std::string directory, std::string name, k2200::ILongProcessListener* listener)
    : LongProcess(listener), directory_(std::move(directory)), name_(std::move(name)) {}

k2200::ResultCode RecConverter::Run() {
    const std::string oldPath = directory_ + "/" + name_;
    // A name that already holds "_tmp" is cut there, so "rec_tmp03" gives the base "rec" and the
    // suffixes do not pile up.
    std::string base = name_;
    if (const size_t at = base.find("_tmp"); at != std::string::npos) base.erase(at);
    work_ = k2200::unique_name(directory_, base + "_tmp");
    if (work_.empty() || k2200::make_dirs(work_) != k2200::RC_OK ||
        k2200::create_marker_file(work_, kMarker) != k2200::RC_OK)
        return k2200::ResultCode(14);
    if (listener_) {
        listener_->Reset(k2200::file_size(oldPath));
        listener_->OnProgress();
    }

    // Starts as true so that each condition below that is not met counts as a failure; only the
    // result of ConvertData can clear it.
    bool failed = true;
    bool writeError = false;
    {
        // The streams live in this inner scope so that they are gone before the work directory is
        // removed or renamed.
        k2200::StreamFile old;
        k2200::StreamFile header;
        uint8_t word[4] = {};
        uint32_t version = 0;
        if (old.OpenRead(oldPath) && old.Read(word, 4)) version = plat::load_le<uint32_t>(word);
        const size_t recordSize = k2200::old_recording_header_size(version);
        // The version word is part of the settings record, so the record is read again from the
        // first byte.
        old.Seek(0);
        if (recordSize != 0 && header.Create(work_ + "/" + k2200::ProjectRecorder::kHeaderFile)) {
            std::vector<uint8_t> record(recordSize);
            bool converted = false;
            if (old.Read(record.data(), uint32_t(recordSize))) {
                if (version == 2) {
                    converted = k2200::convert_recording_header_v2(record.data(), recordSize,
                                                                   k2200::GetFileTimeOfPath(oldPath), header_);
                    // For version 2 the block search starts at byte 183, whatever the record size;
                    // for the later versions it starts where reading the record ended.
                    old.Seek(183);
                } else {
                    converted = version == 3 ? k2200::convert_recording_header_v3(record.data(), recordSize, header_)
                                             : k2200::convert_recording_header_v4(record.data(), recordSize, header_);
                }
            }
            // The buffer that held the old version now carries the new one, which must stand ahead
            // of the header's fields.
            plat::store_le(word, k2200::RecordingHeader::kVersion);
            if (converted && header.Write(word, 4) && header_.Write(header)) {
                if (listener_) listener_->AddDone(version == 2 ? 183 : recordSize);
                k2200::StreamFile data, preview;
                if (data.Create(work_ + "/" + k2200::ProjectRecorder::kDataFile) &&
                    preview.Create(work_ + "/" + k2200::ProjectRecorder::kPreviewFile)) {
                    const DataResult r = ConvertData(old, data, preview);
                    failed = r != DataResult::Ok;
                    writeError = r == DataResult::WriteError;
                    // A close that fails counts as a write error even when all blocks went
                    // through, since the files may be incomplete.
                    if (!data.Close() || !preview.Close()) {
                        failed = true;
                        writeError = true;
                    }
                }
            }
        }
    }
    // Tested before the failure flag: a cancelled job ends with success, and its half-built
    // directory is removed.
    if (Cancelled()) {
        k2200::remove_path(work_, nullptr);
        return k2200::RC_OK;
    }
    if (failed) return k2200::ResultCode(writeError ? 24 : 22);
    // The marker goes only when the content is complete, and before the rename, so the finished
    // recording does not carry it.
    if (k2200::delete_marker_file(work_, kMarker) != k2200::RC_OK) return k2200::ResultCode(22);

    backup_ = k2200::unique_name(directory_, name_ + "_back");
    // The old name must be free before the work directory can take it, hence two renames: "rec"
    // moves to its backup name, then the work directory becomes "rec".
    if (backup_.empty() || !k2200::move_file(nullptr, oldPath, backup_)) return k2200::ResultCode(24);
    if (!k2200::move_file(nullptr, work_, oldPath)) {
        // The old file takes its name again: the recording never vanishes.
        k2200::move_file(nullptr, backup_, oldPath);
        return k2200::ResultCode(24);
    }
    return k2200::RC_OK;
}

// Ok also covers a file without a valid head and one whose blocks end early: what was converted up
// to that point is kept. Failed means the channel map does not fit the settings.
RecConverter::DataResult RecConverter::ConvertData(k2200::StreamFile& old, k2200::StreamFile& data,
                                                   k2200::StreamFile& preview) {
    const k2200::SignalSourceSetup& setup = header_.setup;
    const int64_t blockSize = setup.GetBlockSize();
    const int64_t start = old.Tell();
    const int64_t size = old.Size();
    // A block the file cannot hold is never allocated: nothing to convert.
    if (blockSize <= int64_t(kHead) || start < 0 || size < 0 || blockSize > size - start) return DataResult::Ok;

    // The first valid head within windows of three blocks.
    const size_t window = size_t(std::min<int64_t>(3 * blockSize, size - start));
    std::vector<uint8_t> scan(window);
    int64_t found = -1;
    for (int64_t at = start; found < 0;) {
        const size_t n = size_t(std::min<int64_t>(int64_t(window), size - at));
        // Ends the search at the end of the file. With blocks of 1000 bytes and 10000 bytes to
        // search, three windows of 3000 and one of 1000 are read; then n is 0 and the loop stops.
        if (n < kHead || !old.Seek(at) || !old.Read(scan.data(), uint32_t(n))) return DataResult::Ok;
        // The bound keeps all 16 bytes of a candidate head inside the bytes just read.
        for (size_t i = 0; i + kHead <= n; ++i)
            if (k2200::ProjectRecorder::IsValidHead(scan.data() + i)) {
                found = at + int64_t(i);
                break;
            }
        at += int64_t(n);
    }
    if (!old.Seek(found)) return DataResult::Ok;

    // Set up once for the whole file, because the speed measurement carries on from block to
    // block.
    tacho_.Init(setup.settings.fs, setup.tacho.pulsesPerRevolution, 1.0, setup.tacho.lowestSpeed, 8, 10);
    // The slots are the tacho speed if there is one, one value per enabled DC channel, then a
    // minimum and maximum per enabled AC channel. A tacho, one DC and two AC channels make 1 + 1 +
    // 4 = 6 values.
    preview_.assign(setup.GetPreviewValueCount(), 0.0f);
    for (uint32_t c = 0; c < 4; ++c) {
        const double sensitivity = setup.sensors[c].GetSensitivity();
        // A sensitivity of 0 gives scale 0 instead of a division by zero. With gain 1 and
        // sensitivity 1, code 4194304 becomes 6900.
        acScale_[c] = sensitivity != 0.0 ? setup.acGains[c] * 13800.0 / 8388608.0 / sensitivity : 0.0;
    }
    // The samples' channel order: each enabled channel once, as the settings
    // map them; a map that does not name every enabled channel once cannot be walked.
    order_.clear();
    // With channels 0 and 2 enabled, the codes 2, 0, 2, -1 give the order 2, 0: the repeat and the
    // negative code are passed over.
    for (const int32_t c : setup.acCodes)
        if (c >= 0 && c < 4 && setup.IsAcEnabled(uint32_t(c)) &&
            std::find(order_.begin(), order_.end(), uint32_t(c)) == order_.end())
            order_.push_back(uint32_t(c));
    if (order_.size() != setup.GetAcCount()) return DataResult::Failed;
    block_.assign(size_t(blockSize), 0);
    std::vector<uint8_t> entry(preview_.size() * 4);
    while (!Cancelled()) {
        // A short last block or a block without a valid head ends the copy without an error, and
        // nothing of it is written.
        if (!old.Read(block_.data(), uint32_t(blockSize)) || !ConvertBlock()) break;
        for (size_t i = 0; i < preview_.size(); ++i) plat::store_le(entry.data() + 4 * i, preview_[i]);
        // The block is copied unchanged and gets exactly one preview entry, so entry n describes
        // block n.
        if (!data.Write(block_.data(), uint32_t(blockSize)) || !preview.Write(entry.data(), uint32_t(entry.size())))
            return DataResult::WriteError;
        if (listener_) listener_->AddDone(uint64_t(blockSize));
    }
    return DataResult::Ok;
}

bool RecConverter::ConvertBlock() {
    const k2200::SignalSourceSetup& setup = header_.setup;
    if (!k2200::ProjectRecorder::IsValidHead(block_.data())) return false;
    // Slot 0 is kept for the tacho speed, which is filled in the sample loop below.
    size_t slot = setup.settings.HasTacho() ? 1 : 0;
    // DC: the head's big-endian words.
    for (uint32_t c = 0; c < 4; ++c) {
        if (!setup.IsDcEnabled(c)) continue;
        // Channel c has its word at head bytes 7 + 2c and 8 + 2c, so channel 2 uses 11 and 12. The
        // cast to int16_t restores the sign: FF FE is -2.
        const int16_t w = int16_t(uint16_t(block_[7 + 2 * c] << 8 | block_[8 + 2 * c]));
        // The board's millivolts, as a recording's own preview holds them:
        // the preview's reader converts them into the sensor's unit.
        preview_[slot++] = float(w) * 0.73547363f;
    }
    std::array<size_t, 4> acSlot{};
    for (uint32_t c = 0; c < 4; ++c) {
        if (!setup.IsAcEnabled(c)) continue;
        acSlot[c] = slot;
        // The extremes start reversed, so the first sample replaces both.
        preview_[slot++] = FLT_MAX;
        preview_[slot++] = -FLT_MAX;
    }
    const uint32_t groups = uint32_t(setup.blockLength);
    const uint8_t* p = block_.data() + kHead;
    for (uint32_t g = 0; g < groups; ++g) {
        // The tacho byte follows the group's 8 samples of 3 bytes per channel, at offset 48 with
        // two channels. It is fetched first because p moves on with each sample.
        const uint8_t tachoByte = p[24 * setup.GetAcCount()];
        for (uint32_t s = 0; s < 8; ++s) {
            for (const uint32_t c : order_) {
                const float v = float(k2200::decode_pcm_code(p, 3) * acScale_[c]);
                p += 3;
                preview_[acSlot[c]] = std::min(preview_[acSlot[c]], v);
                preview_[acSlot[c] + 1] = std::max(preview_[acSlot[c] + 1], v);
            }
            if (setup.settings.HasTacho()) {
                bool counted = false;
                tacho_.ProcessSample(((tachoByte >> s) & 1u) != 0, counted);
                // Bit s belongs to sample s, lowest bit first. The slot is overwritten each time,
                // so the speed after the block's last sample stays.
                preview_[0] = float(tacho_.GetSpeed());
            }
        }
        // p now stands on the tacho byte; stepping over it leads to the next group.
        ++p;
    }
    return true;
}
