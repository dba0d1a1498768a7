/*
 * Exports the current record of a time signal or an orbit as two-channel WAV. The free functions
 * decide whether a buffer qualifies; Init then stores the job and Run does it. Run copies samples
 * and marks under the buffer's lock, releases it, and passes the copies to WriteWav, once for a
 * time signal and up to twice for an orbit. WriteWav sends the header and then one interleaved
 * block through the codec that Init built, so Init has to come before Run.
 */
#include "modules/export/WavConvertor.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include "core/buffers/SignalBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/streams/StreamFile.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/units/Unit.h"

namespace {

k2200::DataType type_of(const k2200::DataBuffer* b) { return b->CellParams().GetEffectiveType(); }

} // namespace

bool BufferHasData(const k2200::DataBuffer* b) { return b && b->hasData; }

// Tests the type and the class together, because Run picks the arrays by dynamic_cast but the
// number of files by type; a buffer where the two disagree is refused here.
bool BufferIsTimeSignal(const k2200::DataBuffer* b) {
    if (!b) return false;
    const k2200::DataType t = type_of(b);
    if (t == k2200::DataType::Orbit) return dynamic_cast<const k2200::DataBufferOrbit*>(b) != nullptr;
    return (t == k2200::DataType::Time || t == k2200::DataType::DemodTime) &&
           dynamic_cast<const k2200::DataBufferTime*>(b) != nullptr;
}

bool CanExportWav(const k2200::DataBuffer* b) { return BufferHasData(b) && BufferIsTimeSignal(b); }

bool BufferHasRecords(const k2200::DataBuffer* b) { return b && b->Index().Count() > 0; }

// The minimum can have the larger magnitude: a signal from -3 to 2 gives 3.
double GetSignalAbsMax(const k2200::DataBuffer* b) {
    return b ? std::max(std::fabs(b->GetMin()), std::fabs(b->GetMax())) : 0.0;
}

WavConvertor::WavConvertor() = default;

// The buffer is only pointed to, so it must live until Run has ended. A null buffer or empty path
// is accepted here and makes Run write nothing.
bool WavConvertor::Init(k2200::DataBuffer* buffer, const std::string& path, double fullScale, int32_t format) {
    buffer_ = buffer;
    path_ = path;
    codec_ = WavSampleCodec(fullScale, format);
    return true;
}

std::string WavConvertor::SuffixedPath(const std::string& path, const std::string& suffix) {
    const size_t slash = path.find_last_of("/\\");
    // A dot counts only after the first character of the file name, so "dir/run.wav" gives
    // "dir/run_A.wav", while "/a.b/run" has its last dot in the folder and gives "/a.b/run_A".
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && dot > nameStart) return path.substr(0, dot) + suffix + path.substr(dot);
    return path + suffix;
}

// samples must hold count values; marks may be null, which writes every mark as unset.
bool WavConvertor::WriteWav(const std::string& path, const double* samples, const uint8_t* marks, uint32_t count,
                            const k2200::DataCellTypeParam& cell) {
    k2200::StreamFile out;
    bool ok = out.Create(path);
    if (ok) {
        const k2200::Unit* unit = cell.GetUnit();
        const std::vector<WavChannelInfo> info = {WavChannelInfo(codec_.GetFullScale(), 1.0, unit ? *unit : k2200::kMV),
                                                  WavChannelInfo(1.0, 1.0, k2200::kVolt)};
        const uint32_t bytes = uint32_t(codec_.GetBytesPerSample());
        WavHeader header;
        // A negative sampling rate becomes 0 before the cast, which would otherwise turn it into a
        // huge unsigned number. The data size must equal that of the block written below: 1000
        // samples of 2 bytes make 4000 bytes.
        header.Init(uint32_t(std::max(0, cell.GetFs())), count * 2 * bytes, info, codec_);
        ok = header.Write(out);
        if (ok) {
            std::vector<uint8_t> data(size_t(count) * 2 * bytes);
            bool clip = false;
            uint8_t* p = data.data();
            for (uint32_t i = 0; i < count; ++i) {
                codec_.Encode(samples[i], p, clip);
                // Only bit 0 of a flag byte is the mark. It follows its sample directly: with 2
                // bytes per sample, pair i starts at byte 4i and its mark at 4i + 2.
                codec_.EncodeMark(marks && (marks[i] & 1u), p + bytes);
                p += 2 * bytes;
            }
            ok = out.Write(data.data(), uint32_t(data.size()));
        }
    }
    if (!ok) Ask(k2200::InterfaceErrorToText(24), 0x21, std::strerror(errno));
    // Close stands first so that the file is closed after a failed write too; the other order
    // would skip it.
    return out.Close() && ok;
}

void WavConvertor::Run() {
    if (CanExportWav(buffer_) && !path_.empty()) {
        // The current record, copied under the buffer's lock.
        std::vector<double> a, b;
        std::vector<uint8_t> marks;
        k2200::DataType type;
        {
            std::lock_guard lock(buffer_->Mutex());
            type = type_of(buffer_);
            const uint32_t n = buffer_->ValueCount();
            if (const auto* t = dynamic_cast<const k2200::DataBufferTime*>(buffer_)) {
                if (t->Samples()) a.assign(t->Samples(), t->Samples() + n);
                if (t->Flags()) marks.assign(t->Flags(), t->Flags() + n);
            } else if (const auto* o = dynamic_cast<const k2200::DataBufferOrbit*>(buffer_)) {
                if (o->X()) a.assign(o->X(), o->X() + n);
                if (o->Y()) b.assign(o->Y(), o->Y() + n);
                if (o->Flags()) marks.assign(o->Flags(), o->Flags() + n);
            }
        }
        // Gives each sample a mark: a record without flags gets zeros.
        marks.resize(a.size(), 0);
        const k2200::DataCellTypeParam& cell = buffer_->CellParams();
        if (type == k2200::DataType::Time || type == k2200::DataType::DemodTime) {
            SetTotal(1);
            SetDone(0);
            if (WriteWav(path_, a.data(), marks.data(), uint32_t(a.size()), cell)) SetDone(1);
        } else if (type == k2200::DataType::Orbit) {
            SetTotal(2);
            SetDone(0);
            // Both orbit files get the same length; missing Y values are written as 0.
            b.resize(a.size(), 0.0);
            if (WriteWav(SuffixedPath(path_, "_A"), a.data(), marks.data(), uint32_t(a.size()), cell)) {
                SetDone(1);
                // The second file is tried only after the first succeeded, so the done count stops
                // at the last file written whole.
                if (WriteWav(SuffixedPath(path_, "_B"), b.data(), marks.data(), uint32_t(b.size()), cell)) SetDone(2);
            }
        }
    }
    // Reached on every normal path, also when there was nothing to export.
    std::this_thread::sleep_for(std::chrono::milliseconds(endPauseMs));
}
