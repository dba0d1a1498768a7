#pragma once
// Converts an old single-file recording (versions 2-4: a settings record and
// raw blocks with their heads first) into a recording directory. The new
// directory is built beside the old file under a work name (name + "_tmpNN",
// marked by "error.qr7" while incomplete); the preview entries the old form
// lacked are computed from the blocks. At the end the old file becomes
// name + "_backNN" and the work directory takes the name.
//
// Results: 0 done or cancelled (the work directory then goes); 14 the work
// directory or its marker cannot be made; 22 the file cannot be converted;
// 24 a write inside the data failed or the final renames failed (the work
// directory stays with its marker, or the old file is moved back, so the
// recording never vanishes while the job reports success).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/files/LongProcess.h"
#include "core/recordings/RecordingHeader.h"
#include "core/streams/StreamFile.h"
#include "processing/tacho/TachoProcessor.h"

class RecConverter final : public k2200::LongProcess {
public:
    static constexpr const char* kMarker = "error.qr7";

    // listener may be null.
    RecConverter(std::string directory, std::string name, k2200::ILongProcessListener* listener);
    k2200::ResultCode Run() override;

    const std::string& WorkDirectory() const { return work_; }
    const std::string& BackupPath() const { return backup_; }

private:
    enum class DataResult { Ok, Failed, WriteError };
    DataResult ConvertData(k2200::StreamFile& old, k2200::StreamFile& data, k2200::StreamFile& preview);
    bool ConvertBlock();

    std::string directory_;
    std::string name_;
    std::string work_;
    std::string backup_;
    k2200::RecordingHeader header_;
    std::vector<uint8_t> block_;
    std::vector<float> preview_;
    std::vector<uint32_t> order_;
    std::array<double, 4> acScale_{};
    SignalAnalysis::TachoProcessor tacho_;
};
