/*
 * Turns the two linked items of a project into one small binary file and back. Load and Save
 * handle the folder and the disk and pass the byte layout to Read and Write, which work on any
 * stream. Save adds a summary taken from the same items, written only once the main file is in
 * place.
 */
#include "modules/zev/ProjectFile.h"

#include "core/cells/DataCellTypeParam.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/streams/StreamFileBuffered.h"
#include "core/streams/StreamMem.h"
#include "platform/ByteOrder.h"
#include "platform/Time.h"

namespace zev {

using k2200::ResultCode;

void ProjectFile::ResetItems() {
    k2200::make_default_measplace_item(place);
    place.id = 1;
    place.parentId = 0;
    k2200::make_default_measurement_item(measurement);
    measurement.id = 2;
    // Repeats the place's id set above, which hangs the measurement below it; the two numbers must
    // change together.
    measurement.parentId = 1;
    measurement.Cell().typeParam.SetType(k2200::DataType::Fresp, 0, true);
}

ResultCode ProjectFile::Read(k2200::Stream& stream) {
    ResetItems();
    // The place may already be filled when the measurement fails, so both items are reset again,
    // not left half loaded.
    auto failed = [&](ResultCode rc) {
        ResetItems();
        return rc;
    };
    uint8_t head[8];
    // A stream that ends early is reported as a size mismatch, here and for the items below; other
    // stream errors pass through unchanged.
    if (!stream.Read(head, 8))
        return failed(stream.lastResult == k2200::RC_END_OF_DATA ? k2200::RC_SIZE_MISMATCH : stream.lastResult);
    // Only the first four bytes are interpreted; the second word is read to move past it and its
    // value is ignored.
    const uint32_t version = plat::load_le<uint32_t>(head);
    if (version == 3 || version == 4) return failed(k2200::RC_OLD_VERSION);
    if (version != 5 && version != 6) return failed(k2200::RC_BAD_VERSION);
    if (!place.Read(stream) || !measurement.Read(stream))
        return failed(stream.lastResult == k2200::RC_END_OF_DATA ? k2200::RC_SIZE_MISMATCH : stream.lastResult);
    return k2200::RC_OK;
}

ResultCode ProjectFile::Write(k2200::Stream& stream) const {
    uint8_t head[8];
    plat::store_le(head, kVersion);
    plat::store_le(head + 4, uint32_t{0});
    if (!stream.Write(head, 8) || !place.Write(stream) || !measurement.Write(stream)) return stream.lastResult;
    return k2200::RC_OK;
}

ResultCode ProjectFile::Load(const std::string& folder) {
    const std::string path = k2200::path_join(folder, kFileName);
    k2200::restore_safe_copy(path);
    k2200::StreamFileBuffered file;
    if (!file.OpenRead(path)) return file.lastResult;
    return Read(file);
}

ResultCode ProjectFile::Save(const std::string& folder) const {
    std::vector<uint8_t> bytes;
    k2200::StreamMem memory;
    memory.OpenVector(&bytes);
    // Serialising into memory first means that an item that fails to write returns before the file
    // on disk is touched.
    if (const ResultCode rc = Write(memory); rc != k2200::RC_OK) return rc;
    const std::string path = k2200::path_join(folder, kFileName);
    if (const ResultCode rc =
            k2200::write_file_safe(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        rc != k2200::RC_OK)
        return rc;
    k2200::ProjectSummary info;
    info.flags = measurement.Cell().status;
    info.rootKind = place.Kind();
    info.time = plat::filetime_now();
    return k2200::ProjectAnalyser::WriteInfo(folder, info) ? k2200::RC_OK : k2200::RC_WRITE;
}

} // namespace zev
