/*
 * Writes decoded recording blocks as semicolon-separated text. Open writes the head and remembers
 * which channels are enabled, how DC values are scaled and whether there is a tacho column; Encode
 * relies on that state for every block. Both build their text in one shared buffer and write it
 * with a single call. A failure is remembered until Close reports it.
 */
#include "engine/recordings/EncoderCsv.h"

#include <cstdio>

#include "core/params/ValueTexts.h"
#include "core/recordings/SignalSourceSetup.h"
#include "engine/sources/BoardDataDecoder.h"
#include "processing/support/DcScaling.h"

namespace Tools {

namespace {

// "%g" keeps six significant digits, so 1234567 becomes "1.23457e+06;". Even the longest such
// number fits the 32 bytes.
void append_number(std::string& out, double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g;", v);
    out += buf;
}

} // namespace

std::string EncoderCsv::GetFileName(const std::string& base) { return base + ".csv"; }

k2200::ResultCode EncoderCsv::Open(const std::string& path, const k2200::SignalSourceSetup& settings) {
    // Everything kept from an earlier file is reset here, so the same encoder can be opened again.
    failed_ = false;
    if (!stream_.Create(path)) {
        failed_ = true;
        return k2200::ResultCode(26);
    }
    text_ = "fs:" + std::to_string(settings.settings.fs) + ";\r\n";
    ac_.clear();
    dc_.clear();
    // Indexed by channel number, not by position in dc_, so all four entries exist even when only
    // DC4 is enabled.
    dcTransforms_.assign(4, Linear());
    // The columns are named in the order AC, DC, TRIG, and Encode must emit its fields in the same
    // order. Names count from 1: channel 0 is "AC1".
    for (uint32_t c = 0; c < 4; ++c) {
        if (!settings.IsAcEnabled(c)) continue;
        ac_.push_back(c);
        text_ += "AC" + std::to_string(c + 1) + "[" + k2200::UnitToText(settings.sensors[c].GetUnit()) + "];";
    }
    for (uint32_t c = 0; c < 4; ++c) {
        if (!settings.IsDcEnabled(c)) continue;
        dc_.push_back(c);
        const k2200::ChannelSettings& dc = settings.dcChannels[c];
        text_ += "DC" + std::to_string(c + 1) + "[" + k2200::UnitToText(dc.unit) + "];";
        // The board's millivolts in the sensor's unit, as the measurement converts them.
        Linear& t = dcTransforms_[c];
        GetDcScaling(nullptr, dc.unit, dc.sensitivity, dc.offset, t.factor, t.offset);
    }
    trigger_ = settings.settings.HasTacho();
    if (trigger_) text_ += "TRIG;";
    text_ += "\r\n";
    if (!stream_.Write(text_.data(), uint32_t(text_.size()))) {
        failed_ = true;
        return k2200::ResultCode(24);
    }
    return k2200::RC_OK;
}

k2200::ResultCode EncoderCsv::Encode(const BoardDataDecoder& block) {
    // A block has one value per DC channel, so its text is made once and repeated in every row.
    // With AC1, DC1 and a tacho, a row reads "0.5;20;1;".
    std::string dcText;
    for (uint32_t c : dc_) append_number(dcText, block.GetDcValue(c) * dcTransforms_[c].factor + dcTransforms_[c].offset);
    const uint32_t n = block.GetBlockSamples();
    const uint8_t* marks = block.GetTachoBits();
    text_.clear();
    for (uint32_t i = 0; i < n; ++i) {
        for (uint32_t c : ac_) append_number(text_, block.GetSamples(c)[i]);
        text_ += dcText;
        if (trigger_) text_ += marks[i] ? "1;" : "0;";
        text_ += "\r\n";
    }
    if (!stream_.Write(text_.data(), uint32_t(text_.size()))) {
        failed_ = true;
        return k2200::ResultCode(24);
    }
    return k2200::RC_OK;
}

bool EncoderCsv::Close() {
    // A stream that is not open is not closed again; the result still tells of an earlier failure.
    if (stream_.IsOpen() && !stream_.Close()) failed_ = true;
    return failed_;
}

} // namespace Tools
