/*
 * Converts a project with old fixed-size records into the current format, in a work folder beside
 * it, and swaps the two by renaming once everything succeeded. Run converts the project folder and
 * each direct subfolder that has its own script, and copies the other subfolders except the data
 * folder. ConvertDirectory rewrites the item records and passes the data of each measurement to
 * ConvertData, which picks the speed converter or the buffer-based one. The source is only read
 * until the final renames, so a failure or cancellation before them just deletes the work folder.
 */
#include "core/projects/ScriptConverter.h"

#include <fcntl.h>
#include <stdio.h>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/DataBufferOld.h"
#include "core/cells/RecordIndex.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "core/projects/OldProjectRecords.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/records/MeasHeader.h"
#include "core/sensors/Sensors.h"
#include "core/streams/StreamFileBuffered.h"
#include "core/units/UnitConversion.h"
#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

// RENAME_NOREPLACE makes the call fail when the target exists, so a folder that appeared since
// free_path chose the name is not overwritten. A file system that does not support the flag also
// gives false.
bool rename_new(const std::string& from, const std::string& to) {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

// Reads one old record header; false at the end of the file (end set) or on a
// short header (end clear).
bool read_old_header(Stream& in, MeasHeader& header, bool& end) {
    uint8_t raw[kOldHeaderSize];
    const int64_t start = in.Tell();
    end = false;
    if (!in.Read(raw, sizeof raw)) {
        // No bytes left at the start of a header is the normal end; a partly present header is an
        // error.
        end = start == in.Size();
        return false;
    }
    meas_header_from_old(raw, header);
    return true;
}

} // namespace

ScriptConverter::ScriptConverter(std::string directory, std::string name, ILongProcessListener* listener)
    : LongProcess(listener), directory_(std::move(directory)), name_(std::move(name)),
      dataConverter_(&ScriptConverter::ConvertThroughBuffers) {}

void ScriptConverter::Progress(uint64_t bytes) {
    if (Listener()) Listener()->AddDone(bytes);
}

ResultCode ScriptConverter::Run() {
    if (!is_safe_name(name_)) return RC_INVALID_NAME;
    const std::string source = path_join(directory_, name_);
    const size_t tmp = name_.find("_tmp");
    // Cuts the name behind an existing "_tmp" so that suffixes do not pile up: Mill gives
    // Mill_tmp, and Mill_tmp2 gives Mill_tmp as well.
    const std::string workBase = tmp == std::string::npos ? name_ + "_tmp" : name_.substr(0, tmp + 4);
    work_ = free_path(directory_, workBase);
    if (work_.empty() || prepare_dir(work_, nullptr) != RC_OK) return RC_LIST_DIR_MISSING;
    SizePass({source});

    bool ok = ConvertDirectory(source, work_);
    std::vector<DirEntry> entries;
    list_dir(entries, source, "*");
    sort_dir_entries(entries);
    for (const DirEntry& entry : entries) {
        if (Cancelled()) break;
        // The data folder is left out because ConvertDirectory writes its measurement files in the
        // new format; a plain copy would bring the old ones along.
        if (!is_dir_entry(entry) || entry.name == kDataDirName) continue;
        const std::string from = path_join(source, entry.name);
        const std::string to = path_join(work_, entry.name);
        if (path_exists(path_join(from, ProjectAnalyser::kScriptName))) {
            // A failure does not end the loop, so the log names further folders that fail too. The
            // flag stops the swap later.
            if (make_dir(to) != RC_OK || !ConvertDirectory(from, to)) ok = false;
        } else if (make_dir(to) != RC_OK || copy_directory(from, to, nullptr, nullptr) != RC_OK) {
            // Pictures, recordings and notices come along as they are.
            app_log().Logf(0, "Project conversion: folder %s not copied", from.c_str());
            ok = false;
        }
    }
    // Must be tested before the swap: a cancelled run leaves the work folder incomplete while ok
    // may still be true. Cancelling is reported as RC_OK, with the source unchanged.
    if (Cancelled()) {
        delete_dir_safe(work_);
        return RC_OK;
    }
    if (!ok || finish_dir(work_) != RC_OK) {
        app_log().Logf(0, "Project %s: conversion failed, left as it was", source.c_str());
        delete_dir_safe(work_);
        return RC_CANNOT_CONVERT;
    }
    const std::string back = free_path(directory_, name_ + "_back");
    // The source has to give up its name first, since rename_new refuses an existing target. Mill
    // becomes Mill_back, then Mill_tmp becomes Mill. The old project stays on disc under the back
    // name.
    if (back.empty() || !rename_new(source, back)) {
        remove_dir(work_, nullptr);
        return RC_CANNOT_CONVERT;
    }
    if (!rename_new(work_, source)) {
        // The source goes back to its name.
        rename_new(back, source);
        remove_dir(work_, nullptr);
        return RC_CANNOT_CONVERT;
    }
    return RC_OK;
}

bool ScriptConverter::ConvertDirectory(const std::string& source, const std::string& target) {
    const bool hasData = is_dir(data_dir(source));
    // The folder must exist before ConvertData creates files in it.
    if (hasData && make_dir(data_dir(target)) != RC_OK) return false;
    StreamFileBuffered in;
    if (!in.OpenRead(path_join(source, ProjectAnalyser::kScriptName))) return false;
    uint8_t head[8];
    if (!in.Read(head, sizeof head)) return false;
    const uint32_t version = plat::load_le<uint32_t>(head);
    const uint32_t variant = plat::load_le<uint32_t>(head + 4);
    // Only the fixed-record versions: a current file read as records is garbage.
    if (version != 3 && version != 4) return false;
    StreamFileBuffered out;
    if (!out.Create(path_join(target, ProjectAnalyser::kScriptName)) || !ProjectAnalyser::WriteHeader(out))
        return false;
    Progress(8);
    oldRecordSize_ = version == 3 && (variant == 0 || variant == 1) ? 274 : kOldItemRecordSize;

    bool ok = true;
    bool first = true;
    const int64_t size = in.Size();
    while (!Cancelled()) {
        uint8_t record[kOldItemRecordSize];
        const int64_t start = in.Tell();
        // Ending exactly on a record boundary is the regular end of the script; fewer bytes than a
        // record make the conversion fail.
        if (start == size) break;
        if (!in.Read(record, sizeof record)) {
            ok = false;  // a record cut short
            break;
        }
        const uint32_t kind = plat::load_le<uint32_t>(record + 58);
        // Records of kind 0 are dropped, except the first record, which is converted whatever its
        // kind. Dropped ones still count towards progress.
        if (!first && kind == 0) {
            Progress(oldRecordSize_);
            continue;
        }
        first = false;
        k2200_item item;
        const bool converted = item_from_old_record(record, item);
        const bool written = converted && item.Write(out);
        if (!written) {
            app_log().Logf(0, "Project conversion: item %u of %s not converted", item.id, source.c_str());
            // The loop goes on after a bad item so that the remaining ones are tried and logged;
            // the result is false all the same.
            ok = false;
        } else if (item.Kind() == kItemMeasurement && hasData) {
            if (!ConvertData(data_file_path(source, item.id), data_file_path(target, item.id), item)) {
                app_log().Logf(0, "Project conversion: data of item %u of %s not converted", item.id, source.c_str());
                ok = false;
            }
        }
        Progress(oldRecordSize_);
    }
    // Close comes first so that it runs even after an error, and its own failure also counts, as
    // buffered bytes may not have been written.
    return out.Close() && ok;
}

bool ScriptConverter::ConvertData(const std::string& oldFile, const std::string& newFile, const k2200_item& item) {
    StreamFileBuffered in;
    // A measurement that was never measured has no data file.
    if (!path_exists(oldFile)) return true;
    if (!in.OpenRead(oldFile)) return false;
    StreamFileBuffered out;
    if (!out.Create(newFile)) return false;
    const bool ok = item.Cell().typeParam.IsSpeed() ? ConvertSpeedData(in, out, item) : dataConverter_(in, out, item);
    return out.Close() && ok;
}

// For a speed measurement the value sits in the old header itself, and old headers follow one
// another with no data between them. Each becomes a record with one value of 8 bytes, a
// little-endian double. An empty file gives an empty result and success.
bool ScriptConverter::ConvertSpeedData(Stream& in, Stream& out, const k2200_item& item) {
    const DataCellTypeParam& params = item.Cell().typeParam;
    const Unit* cellUnit = params.GetUnit();
    const Sensors sensors;
    bool first = true;
    for (;;) {
        uint8_t raw[kOldHeaderSize];
        const int64_t start = in.Tell();
        if (!in.Read(raw, sizeof raw)) return start == in.Size();
        MeasHeader header;
        meas_header_from_old(raw, header);
        double speed = header.speed;
        if (cellUnit) {
            // The old unit is taken from the raw bytes. Only the stored value is converted to the
            // cell's unit; header.speed is written as it was read.
            const Unit from(plat::load_le<uint32_t>(raw + 49), plat::load_le<uint32_t>(raw + 53));
            speed = UnitConversion(from, *cellUnit, false).Convert(speed);
        }
        header.valueCount = 1;
        header.dataSize = 8;
        // Only the first record goes through WriteRecordHeader, which also receives the cell
        // parameters and sensors; later records write just their header.
        if (first) {
            if (WriteRecordHeader(out, header, params, sensors, nullptr) == 0) return false;
            first = false;
        } else if (!header.Write(out)) {
            return false;
        }
        uint8_t value[8];
        plat::store_le(value, speed);
        if (!out.Write(value, sizeof value)) return false;
    }
}

// Each record passes from the old array into the current buffer, which then writes it in the new
// format. A type for which either cannot be created fails the conversion of this item's data.
bool ScriptConverter::ConvertThroughBuffers(Stream& in, Stream& out, const k2200_item& item) {
    const DataCellTypeParam& params = item.Cell().typeParam;
    std::unique_ptr<DataBuffer> buffer = create_buffer_for_item(&item, nullptr);
    std::unique_ptr<DataBufferOld> old =
        create_old_array(static_cast<DataType>(params.type), static_cast<DataType>(params.type));
    if (!buffer || !old) return false;
    const int32_t length = params.GetDataLength();
    // A data length of zero or less is read as one value per record.
    const uint32_t count = length > 0 ? static_cast<uint32_t>(length) : 1u;
    bool first = true;
    for (;;) {
        MeasHeader header;
        bool end = false;
        if (!read_old_header(in, header, end)) return end;
        if (!old->ReadRecord(in, count)) return false;
        // The buffer has to be filled before the header is completed, because dataSize comes from
        // the buffer and the header goes out ahead of the data.
        buffer->FromOldArray(*old);
        header.valueCount = count;
        header.dataSize = buffer->GetRecordBytes(count);
        if (first) {
            if (WriteRecordHeader(out, header, params, buffer->LiveSensors(), nullptr) == 0) return false;
            first = false;
        } else if (!header.Write(out)) {
            return false;
        }
        if (buffer->WriteData(out) == 0) return false;
    }
}

} // namespace k2200
