#pragma once
// Rewrites an analyser project of the older fixed-record format into the
// current formats: the item file as item blocks of version 5, the measured
// data files in the current record layout. The work goes into a folder
// "<name>_tmp" (made unique) marked with "error.qr7" while it is filled; only
// a complete conversion takes the project's name, and the source then stays
// beside it as "<name>_back" (made unique). A failing or cancelled run leaves
// the source as it was and removes the work folder.
#include <cstdint>
#include <functional>
#include <string>

#include "core/files/LongProcess.h"

namespace k2200 {

class Stream;
class k2200_item;

class ScriptConverter : public LongProcess {
public:
    // Converts the old records of a (non-speed) cell's data file: in is
    // positioned at the first record, out at the start of the new file. True
    // when every record converted.
    using DataConverter = std::function<bool(Stream& in, Stream& out, const k2200_item& item)>;

    ScriptConverter(std::string directory, std::string name, ILongProcessListener* listener);

    // 0 done or cancelled (the source untouched when cancelled); 12 for a name
    // that is not one safe entry; 14 the work folder could not be prepared; 22
    // when any folder, item or data file failed to convert or the result could
    // not be finished and put in place (the source then stays as it was).
    ResultCode Run() override;

    // The data of cells other than speed cells goes through the cell's data
    // buffer by default (old-layout array in, current record out).
    void SetDataConverter(DataConverter converter) { dataConverter_ = std::move(converter); }
    // The default data conversion.
    static bool ConvertThroughBuffers(Stream& in, Stream& out, const k2200_item& item);
    // Speed cells: each old record becomes a record of one 8-byte speed value,
    // converted from the record's unit into the cell's.
    static bool ConvertSpeedData(Stream& in, Stream& out, const k2200_item& item);

    const std::string& WorkPath() const { return work_; }
    uint32_t OldRecordSize() const { return oldRecordSize_; }

private:
    bool ConvertDirectory(const std::string& source, const std::string& target);
    bool ConvertData(const std::string& oldFile, const std::string& newFile, const k2200_item& item);
    void Progress(uint64_t bytes);

    std::string directory_;
    std::string name_;
    std::string work_;
    uint32_t oldRecordSize_ = 1024;
    DataConverter dataConverter_;
};

} // namespace k2200
