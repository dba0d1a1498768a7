/*
 * Saves and loads a thermal image: a tag word, then an outer block holding a settings block and a
 * frame block, the latter with a time block and the float values. Write and Read carry this layout
 * and must stay in step; the file functions wrap them and return the stream's result code.
 * UpdateFactor bypasses both and overwrites four bytes at a fixed place, so it depends on what
 * Write puts in front of them.
 */
#include "core/records/ThermalImage.h"

#include <algorithm>

#include "core/numeric/NumericHelpers.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/streams/StreamFile.h"
#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

bool fail(Stream& stream, ResultCode code) {
    stream.lastResult = code;
    return false;
}

bool read_settings(Stream& stream, ThermalImageSettings& s) {
    // Resetting first means no field of an earlier image survives the read.
    s = ThermalImageSettings();
    BlockReader block;
    // The unit is kept as its raw record here, size word first, not as a block.
    return block.Open(stream) && block.ReadF32(s.factor) && block.ReadU32(s.setting_a) &&
           block.ReadU32(s.unit.size) && block.ReadU32(s.unit.id) && block.ReadU32(s.unit.prefix) &&
           block.ReadBytes(s.unit.userText, Unit::kUserTextSize) && block.ReadU32(s.unit.codePage) &&
           block.ReadBool(s.flag) && block.ReadF64(s.limit_low) && block.ReadF64(s.limit_high) &&
           block.ReadArray(s.words, 4) && block.Close();
}

// The count sits in the inner time block, while the values it describes follow in the surrounding
// frame block. The time block must therefore be closed before the values are read.
bool read_frame(Stream& stream, ThermalFrame& f) {
    BlockReader block;
    if (!block.Open(stream)) return false;
    if (block.HasMore()) {
        BlockReader time;
        if (!time.Open(stream) || !time.ReadI64(f.time) || !time.ReadU32(f.frame_word) || !time.ReadU32(f.count) ||
            !time.Close())
            return false;
    }
    // The count must fit the bytes its block holds, and the data too, before it
    // sizes anything.
    const int64_t position = stream.Tell();
    if (position < 0) return fail(stream, RC_READ);
    // The nearer of the block's end and the data's end is the limit, since a block may claim more
    // than the stream holds.
    const int64_t left = std::min(block.EndPosition(), stream.Size()) - position;
    // Widening before the multiplication keeps a large count from wrapping. A count of 1000 needs
    // 4000 bytes; with 3000 left it is refused before any allocation.
    if (static_cast<int64_t>(f.count) * 4 > left) return fail(stream, RC_SIZE_MISMATCH);
    f.values.assign(f.count, 0.0f);
    return block.ReadArray(f.values.data(), f.count) && block.Close();
}

} // namespace

// The limits count as equal when both are NaN; factor uses plain equality.
bool ThermalImageSettings::operator==(const ThermalImageSettings& o) const {
    return factor == o.factor && setting_a == o.setting_a && unit == o.unit && flag == o.flag &&
           equal_or_both_nan(limit_low, o.limit_low) && equal_or_both_nan(limit_high, o.limit_high) &&
           words[0] == o.words[0] && words[1] == o.words[1] && words[2] == o.words[2] && words[3] == o.words[3];
}

bool ThermalFrame::operator==(const ThermalFrame& o) const {
    return time == o.time && frame_word == o.frame_word && count == o.count && values == o.values;
}

bool ThermalImage::operator==(const ThermalImage& o) const {
    return settings == o.settings && frame == o.frame;
}

bool ThermalImage::Write(Stream& stream) {
    // The count is authoritative: the vector is cut or padded with zeros to match it, so
    // WriteArray never reads past its end. A count of 5 with 3 values stores two zeros. This
    // changes the object, so Write is not const.
    frame.values.resize(frame.count);
    const ThermalImageSettings& s = settings;
    uint8_t word[4];
    plat::store_le(word, tag);
    if (!stream.Write(word, 4)) return false;
    BlockWriter outer, block, image, time;
    // Each inner block is closed before the next one opens, and the outer one is closed last. The
    // chain stops at the first failing step.
    return outer.Open(stream, GetSerializedSize()) && block.Open(stream, ThermalImageSettings::kSerializedSize) &&
           block.WriteF32(s.factor) && block.WriteU32(s.setting_a) && block.WriteU32(Unit::kSerializedSize) &&
           block.WriteU32(s.unit.id) && block.WriteU32(s.unit.prefix) &&
           block.WriteRaw(s.unit.userText, Unit::kUserTextSize) && block.WriteU32(s.unit.codePage) &&
           block.WriteU8(s.flag) && block.WriteF64(s.limit_low) && block.WriteF64(s.limit_high) &&
           block.WriteArray(s.words, 4) && block.Close() && image.Open(stream, frame.GetSerializedSize()) &&
           time.Open(stream, ThermalFrame::kTimeBlockSize) && time.WriteI64(frame.time) &&
           time.WriteU32(frame.frame_word) && time.WriteU32(frame.count) && time.Close() &&
           image.WriteArray(frame.values.data(), frame.count) && image.Close() && outer.Close();
}

// The outer block must already be open. If it ends early, the missing settings or frame keep the
// values they had, which are the defaults when called from Read.
bool ThermalImage::ReadBlocks(BlockReader& outer) {
    Stream& stream = *outer.GetStream();
    if (outer.HasMore() && !read_settings(stream, settings)) return false;
    if (outer.HasMore() && !read_frame(stream, frame)) return false;
    return outer.Close();
}

bool ThermalImage::Read(Stream& stream) {
    uint8_t word[4];
    // A stream that ends before the tag keeps its own code, which sets it apart from one cut
    // inside the blocks.
    if (!stream.Read(word, 4)) return false;
    if (plat::load_le<uint32_t>(word) != kTag) return fail(stream, RC_BAD_VERSION);
    // Everything is read into a temporary, so a failure at any point leaves this object unchanged.
    ThermalImage read;
    BlockReader outer;
    if (!outer.Open(stream) || !read.ReadBlocks(outer)) {
        // The data ended after the tag, inside the blocks.
        if (stream.lastResult == RC_END_OF_DATA) stream.lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    *this = std::move(read);
    return true;
}

ResultCode ThermalImage::SaveToFile(const std::string& path) {
    StreamFile file;
    // Close is part of the chain, so an error that shows up only on closing is reported too.
    if (!file.Create(path) || !Write(file) || !file.Close()) return file.lastResult;
    return RC_OK;
}

ResultCode ThermalImage::LoadFromFile(const std::string& path) {
    StreamFile file;
    if (!file.OpenRead(path) || !Read(file)) return file.lastResult;
    return RC_OK;
}

// kept for the stored format: rewrites the factor field of a saved thermal image in place
ResultCode ThermalImage::UpdateFactor(const std::string& path) const {
    StreamFile file;
    if (!file.OpenReadWrite(path)) return file.lastResult;
    uint8_t word[4];
    // Checking the tag first keeps a file of another kind from being altered. A file too short for
    // a tag gets the same code.
    if (!file.Read(word, 4) || plat::load_le<uint32_t>(word) != kTag) return RC_BAD_VERSION;
    // Writing beyond the end would lengthen the file instead of replacing a stored factor.
    if (file.Size() < kFactorOffset + 4) return RC_SIZE_MISMATCH;
    plat::store_le(word, settings.factor);
    // Write puts three 4-byte words before the factor: the tag, the outer length and the settings
    // length. That places it at offset 12, which kFactorOffset must match.
    if (!file.Seek(kFactorOffset) || !file.Write(word, 4) || !file.Close()) return file.lastResult;
    return RC_OK;
}

} // namespace k2200
