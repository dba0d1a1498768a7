// "from record": one stretch of the first channel of a recording's first block.
#include <algorithm>
#include <vector>

#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/recordings/ProjectRecorder.h"
#include "engine/generators/FileGenerators.h"
#include "engine/sources/BoardDataDecoder.h"
#include "settings/paths/AppPaths.h"

namespace {

// The decoded samples of the recording's first block, channel 1; empty when
// the recording cannot be opened or read or its sizes are refused.
std::vector<double> FirstBlockSamples(const std::string& name) {
    std::vector<double> out;
    if (!k2200::is_safe_name(name))
        return out;
    k2200::ProjectRecorder rec;
    if (rec.Open(AppPaths::RecorderDir(), name) != k2200::RC_OK || rec.OpenDataFile() != k2200::RC_OK)
        return out;
    const k2200::SignalSourceSetup& setup = rec.GetHeader().setup;
    const int64_t size = setup.GetBlockSize();
    // Stored sizes size nothing until they fit the frame layout and the file.
    if (setup.blockLength <= 0 || setup.blockLength > BoardDataDecoder::kMaxGroups ||
        setup.headLength != static_cast<int32_t>(BoardDataDecoder::kHeadLength) || size <= 0 ||
        size > rec.GetDataFileSize()) {
        k2200::app_log().Logf(0, "from record: recording %s refused (%d)", name.c_str(), k2200::RC_SIZE_MISMATCH);
        return out;
    }
    std::vector<uint8_t> block(static_cast<size_t>(size), 0);
    if (rec.ReadData(block.data(), static_cast<uint32_t>(size)) != k2200::RC_OK)
        return out;
    BoardDataDecoder decoder;
    if (!decoder.Init(setup, BoardDataDecoder::IsHeadFirstBlock(block.data(), block.size()), false, false) ||
        !decoder.DecodeFrame(block.data(), block.size()))
        return out;
    const double* samples = decoder.GetSamples(0);
    if (!samples || !setup.IsAcEnabled(0))
        return out;
    const uint32_t n = std::min(decoder.GetSamplesSoFar(), decoder.GetBlockSamples());
    out.assign(samples, samples + n);
    return out;
}

} // namespace

void GeneratorFromRecord::Start(double, Generator*) {
    index_ = 0;
    samples_.clear();
    const std::vector<double> block = FirstBlockSamples(name);
    // The stretch is kept inside the block: 0 <= sample1 <= sample2 <= length.
    const int64_t length = static_cast<int64_t>(block.size());
    const int64_t first = std::clamp<int64_t>(sample1, 0, length);
    const int64_t last = std::clamp<int64_t>(sample2, first, length);
    samples_.assign(block.begin() + first, block.begin() + last);
    period_ = static_cast<uint32_t>(samples_.size()) + static_cast<uint32_t>(std::max(delay, 0));
}
