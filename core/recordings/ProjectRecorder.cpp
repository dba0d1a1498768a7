/*
 * Keeps a recording folder together with an in-memory header, a tail and two streams. Open reads
 * the header and, if there is one, the tail, and sets the open flag that BeginRecording and the
 * data and preview openers ask for. To record, BeginRecording writes the header and creates the
 * files, WriteData and WritePreview add to them, and WriteTail closes both streams and stores the
 * tail. To replay, OpenDataFile and OpenPreviewFile use the same two streams for reading, with
 * block and entry sizes taken from the header. The static methods work from directory and name and
 * need no open recorder.
 */
#include "core/recordings/ProjectRecorder.h"

#include <sys/stat.h>

#include <cmath>
#include <vector>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/streams/StreamFileBuffered.h"
#include "core/time/FileTime.h"
#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

// The recording folder of a name that may be joined; empty otherwise.
std::string recording_path(const std::string& directory, const std::string& name) {
    return is_safe_name(name) ? path_join(directory, name) : std::string();
}

std::string file_in(const std::string& recording, const char* file) { return path_join(recording, file); }

// lstat examines the link itself where stat would follow it to its target. A path that cannot be
// examined counts as no link, and the operation that follows reports its own error.
bool is_link(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A stream that ran out of bytes inside a stored record: damaged, not ended.
ResultCode damaged_or(ResultCode code) { return code == RC_END_OF_DATA ? RC_SIZE_MISMATCH : code; }

} // namespace

ProjectRecorder::~ProjectRecorder() {
    CloseStreams();
    ResetProject();
}

// ---- opening and closing ----

void ProjectRecorder::CloseStreams() {
    data_.Close();
    preview_.Close();
}

void ProjectRecorder::Close() {
    CloseStreams();
    SetOpen(false);
    Project::SetLocation(std::string(), std::string());
}

// no program calls this: recorders get their place through Open and WriteHeaderFile
ResultCode ProjectRecorder::SetRecordingPath(const std::string& directory, const std::string& name) {
    if (!is_safe_name(name)) return RC_INVALID_NAME;
    Project::SetLocation(directory, name);
    return RC_OK;
}

// Close comes first, so a failed Open leaves the recorder closed and without a location. The
// header is read into a local and assigned only on success, which keeps the previous header_
// intact when the file is missing or damaged.
ResultCode ProjectRecorder::Open(const std::string& directory, const std::string& name) {
    Close();
    if (!is_safe_name(name)) return RC_INVALID_NAME;
    const std::string path = path_join(directory, name);
    if (is_file(path)) return RC_OLD_VERSION;
    RecordingHeader header;
    if (const ResultCode rc = ReadHeaderFile(directory, name, header); rc != RC_OK) return rc;
    header_ = header;
    Project::SetLocation(directory, name);
    SetOpen(true);
    // The tail is reset before the read and again after a failed one, so neither the previous
    // recording's tail nor a half-read one remains.
    tail_ = RecordingTail();
    StreamFileBuffered tail;
    if (tail.OpenRead(file_in(path, kTailFile)) && !tail_.Read(tail)) tail_ = RecordingTail();
    return RC_OK;
}

ResultCode ProjectRecorder::ReadHeaderFile(const std::string& directory, const std::string& name,
                                           RecordingHeader& header) {
    const std::string path = recording_path(directory, name);
    if (path.empty()) return RC_INVALID_NAME;
    StreamFileBuffered in;
    if (!in.OpenRead(file_in(path, kHeaderFile))) return in.lastResult;
    uint8_t version[4];
    if (!in.Read(version, 4)) return damaged_or(in.lastResult);
    if (plat::load_le<uint32_t>(version) != RecordingHeader::kVersion) return RC_BAD_VERSION;
    // A failed read may already have changed header, so a caller that must keep its own passes a
    // local, as Open does.
    if (!header.Read(in)) return damaged_or(in.lastResult);
    return RC_OK;
}

ResultCode ProjectRecorder::WriteHeaderFile(const std::string& directory, const std::string& name,
                                            const RecordingHeader& header) {
    const std::string path = recording_path(directory, name);
    if (path.empty()) return RC_INVALID_NAME;
    // Writing needs a header that can be modified, because it refreshes the sensors; the copy
    // keeps that away from the caller's const object. WriteHeader passes header_ itself instead.
    RecordingHeader copy = header;
    StreamFileBuffered out;
    uint8_t version[4];
    plat::store_le(version, RecordingHeader::kVersion);
    if (!out.Create(file_in(path, kHeaderFile)) || !out.Write(version, 4) || !copy.Write(out) || !out.Close())
        return out.lastResult;
    return RC_OK;
}

ResultCode ProjectRecorder::WriteHeader() {
    if (GetDirectory().empty() || GetName().empty()) return RC_NOTHING_TO_WORK_ON;
    const std::string path = GetPath();
    if (!path_exists(path))
        if (const ResultCode rc = make_dirs(path); rc != RC_OK) return rc;
    RecordingHeader& header = header_;
    const std::string file = file_in(path, kHeaderFile);
    StreamFileBuffered out;
    uint8_t version[4];
    plat::store_le(version, RecordingHeader::kVersion);
    // Written from the recorder's own header so the sensors' refresh stays.
    if (!out.Create(file) || !out.Write(version, 4) || !header.Write(out) || !out.Close()) return out.lastResult;
    return RC_OK;
}

// ---- recordings as folders ----

ResultCode ProjectRecorder::CreateRecording(const std::string& directory, const std::string& name) {
    const std::string path = recording_path(directory, name);
    if (path.empty()) return RC_INVALID_NAME;
    // make_dirs creates the last folder exclusively: a name taken meanwhile is 9.
    if (const ResultCode rc = make_dirs(path); rc != RC_OK) return rc;
    const ResultCode rc = WriteHeaderFile(directory, name, default_recording_header());
    // make_dirs succeeded just above, so the folder is this call's own and removing it cannot take
    // away an existing recording.
    if (rc != RC_OK) remove_dir(path, nullptr);
    return rc;
}

// no program calls this: recordings are copied whole, not started from another's header
ResultCode ProjectRecorder::CreateFromHeader(const std::string& directory, const std::string& newName,
                                             const std::string& sourceName) {
    if (!is_safe_name(newName) || !is_safe_name(sourceName)) return RC_INVALID_NAME;
    ProjectRecorder source;
    if (const ResultCode rc = source.Open(directory, sourceName); rc != RC_OK) return rc;
    const std::string path = path_join(directory, newName);
    if (const ResultCode rc = make_dirs(path); rc != RC_OK) return rc;
    const ResultCode rc = WriteHeaderFile(directory, newName, source.GetHeader());
    if (rc != RC_OK) remove_dir(path, nullptr);
    return rc;
}

ResultCode ProjectRecorder::DeleteRecording(const std::string& directory, const std::string& name) {
    const std::string path = recording_path(directory, name);
    if (path.empty()) return RC_INVALID_NAME;
    // The folder removal is tried first; only when it fails is the path tried as a plain file. If
    // both fail, the caller gets the folder's error, not the file's.
    const ResultCode rc = remove_dir(path, nullptr);
    if (rc != RC_OK && remove_file(path, nullptr) == RC_OK) return RC_OK;
    return rc;
}

ResultCode ProjectRecorder::ClearKeepHeader(const std::string& directory, const std::string& name) {
    const std::string path = recording_path(directory, name);
    if (path.empty()) return RC_INVALID_NAME;
    if (is_link(path)) {
        app_log().Logf(0, "ProjectRecorder::ClearKeepHeader: %s is a symbolic link, not cleared", path.c_str());
        return RC_WRITE;
    }
    return clear_directory_except(path, kHeaderFile, nullptr, nullptr);
}

std::string ProjectRecorder::GetNoticesPath(const std::string& directory, const std::string& name) {
    const std::string path = recording_path(directory, name);
    return path.empty() ? path : file_in(path, kNoticesFile);
}

std::string ProjectRecorder::GetNoticesPath() const { return FilePath(kNoticesFile); }

bool ProjectRecorder::HasNotices(const std::string& directory, const std::string& name) {
    const std::string path = GetNoticesPath(directory, name);
    return !path.empty() && path_exists(path);
}

bool ProjectRecorder::HasDataFile(const std::string& directory, const std::string& name) {
    const std::string path = recording_path(directory, name);
    return !path.empty() && file_size(file_in(path, kDataFile)) > 0;
}

std::string ProjectRecorder::FilePath(const char* file) const {
    const std::string path = GetPath();
    return path.empty() ? path : file_in(path, file);
}

// ---- writing ----

ResultCode ProjectRecorder::BeginRecording(const SignalSourceSetup& setup, plat::FileTime startTime, int32_t bias) {
    // The streams are closed even when the recorder is not open. The setup is copied whole, then
    // its start time and bias are replaced by the arguments. The header goes to disk before "data"
    // is created, so the blocks that follow have a header to be decoded with; a later failure
    // leaves the files made so far.
    CloseStreams();
    if (!IsOpen()) return RC_NOTHING_DONE;
    header_.setup = setup;
    header_.setup.startTime = startTime;
    header_.setup.bias = bias;
    header_.recorded = header_.configured;
    if (const ResultCode rc = WriteHeader(); rc != RC_OK) return rc;
    if (!data_.Create(FilePath(kDataFile))) return data_.lastResult;
    if (!preview_.Create(FilePath(kPreviewFile))) return preview_.lastResult;
    // A default tail replaces one left from an earlier recording in the same folder, so an
    // interrupted recording does not show an outdated tail.
    StreamFileBuffered tail;
    if (!tail.Create(FilePath(kTailFile)) || !RecordingTail().Write(tail) || !tail.Close()) return tail.lastResult;
    return RC_OK;
}

ResultCode ProjectRecorder::BeginRecording(const SignalSourceSetup& setup) {
    plat::FileTime now = 0;
    int32_t bias = 0;
    get_local_filetime_and_bias(now, bias);
    return BeginRecording(setup, now, bias);
}

bool ProjectRecorder::WriteData(const void* bytes, uint32_t n) { return data_.IsOpen() && data_.Write(bytes, n); }

bool ProjectRecorder::WritePreview(const void* bytes, uint32_t n) {
    return preview_.IsOpen() && preview_.Write(bytes, n);
}

// Ends a recording: the streams go first, so WriteData and WritePreview return false afterwards.
// The tail stays in tail_ even when no location is set or the file cannot be written; a failed
// write appears only in the log.
void ProjectRecorder::WriteTail(const RecordingTail& tail) {
    CloseStreams();
    tail_ = tail;
    const std::string file = FilePath(kTailFile);
    if (file.empty()) return;
    StreamFileBuffered out;
    if (!out.Create(file) || !tail_.Write(out) || !out.Close())
        app_log().Logf(0, "ProjectRecorder::WriteTail: %s not written (%d)", file.c_str(), int(out.lastResult));
}

// ---- reading ----

ResultCode ProjectRecorder::OpenDataFile() {
    data_.Close();
    if (!IsOpen()) return RC_NOTHING_DONE;
    return data_.OpenRead(FilePath(kDataFile)) ? RC_OK : data_.lastResult;
}

ResultCode ProjectRecorder::OpenPreviewFile() {
    preview_.Close();
    if (!IsOpen()) return RC_NOTHING_DONE;
    return preview_.OpenRead(FilePath(kPreviewFile)) ? RC_OK : preview_.lastResult;
}

ResultCode ProjectRecorder::ReadData(void* bytes, uint32_t n) {
    if (!data_.IsOpen()) return data_.lastResult;
    return data_.Read(bytes, n) ? RC_OK : data_.lastResult;
}

bool ProjectRecorder::ReadPreview(void* bytes, uint32_t n) { return preview_.IsOpen() && preview_.Read(bytes, n); }

namespace {

bool seek_entry(StreamFile& stream, int64_t i, int64_t size) {
    int64_t position = 0;
    // The checked multiplication refuses an index whose byte position does not fit 64 bits instead
    // of seeking to a wrapped one. Entry 3 with entries of 24 bytes lies at 72; a position beyond
    // the file's end is left to Seek.
    if (i < 0 || __builtin_mul_overflow(i, size, &position)) return false;
    return stream.IsOpen() && stream.Seek(position);
}

} // namespace

bool ProjectRecorder::SeekBlock(int64_t i) { return seek_entry(data_, i, header_.setup.GetBlockSize()); }

bool ProjectRecorder::SeekPreview(int64_t i) { return seek_entry(preview_, i, GetPreviewEntrySize()); }

void ProjectRecorder::Flush() {
    if (data_.Descriptor() >= 0) data_.Flush();
    if (preview_.Descriptor() >= 0) preview_.Flush();
}

// ---- sizes and times ----

bool ProjectRecorder::GetDataPath(std::string& out) const {
    out = IsOpen() ? FilePath(kDataFile) : std::string();
    return !out.empty();
}

bool ProjectRecorder::GetPreviewPath(std::string& out) const {
    out = IsOpen() ? FilePath(kPreviewFile) : std::string();
    return !out.empty();
}

int64_t ProjectRecorder::GetDataFileSize() const {
    return IsOpen() ? static_cast<int64_t>(file_size(FilePath(kDataFile))) : 0;
}

int64_t ProjectRecorder::GetPreviewFileSize() const {
    return IsOpen() ? static_cast<int64_t>(file_size(FilePath(kPreviewFile))) : 0;
}

int64_t ProjectRecorder::GetBlockCount() const {
    const int64_t size = header_.setup.GetBlockSize();
    // The division drops an incomplete last block: 10000 bytes with blocks of 4096 count as 2.
    return size > 0 ? GetDataFileSize() / size : 0;
}

int64_t ProjectRecorder::GetPreviewEntryCount() const {
    const int64_t size = GetPreviewEntrySize();
    return size > 0 ? GetPreviewFileSize() / size : 0;
}

uint64_t ProjectRecorder::GetDuration() const {
    return static_cast<uint64_t>(GetBlockCount()) * GetBlockDuration();
}

plat::FileTime ProjectRecorder::GetBlockTime(int64_t i) const {
    // The product is formed unsigned, where overflow wraps instead of being undefined; converted
    // back, i = -1 gives one block duration before the start.
    return filetime_plus(GetStartTime(), static_cast<int64_t>(static_cast<uint64_t>(i) * GetBlockDuration()));
}

int64_t ProjectRecorder::GetCurrentBlock() {
    const int64_t size = header_.setup.GetBlockSize();
    if (data_.Descriptor() < 0 || size <= 0 || data_.Size() <= 0) return 0;
    const int64_t position = data_.Tell();
    return position > 0 ? position / size : 0;
}

plat::FileTime ProjectRecorder::GetCurrentTime() { return GetBlockTime(GetCurrentBlock()); }

bool ProjectRecorder::IsValidHead(const uint8_t* head) {
    if (head[0] != 'Q' || head[1] != 'R' || head[2] != '7') return false;
    uint8_t x = 0;
    // With "QR7" followed by twelve zero bytes the XOR is 0x51 ^ 0x52 ^ 0x37 = 0x34, which byte 15
    // must then hold.
    for (int i = 0; i < 15; ++i) x ^= head[i];
    return x == head[15];
}

bool ProjectRecorder::IsHeadAtStart() {
    const int64_t size = header_.setup.GetBlockSize();
    if (data_.Descriptor() < 0 || size < int64_t{kHeadSize}) return false;
    const int64_t start = data_.Tell();
    // Only the two ends of the block are needed; its size comes from the header
    // and is checked against the file before anything is read.
    if (start < 0 || data_.Size() - start < size) return false;
    uint8_t first[kHeadSize], last[kHeadSize];
    if (!data_.Read(first, kHeadSize) || !data_.Seek(start + size - kHeadSize) || !data_.Read(last, kHeadSize))
        return false;
    // A valid head in the last 16 bytes overrules one at the start, so a block with both gives
    // false. After both reads the stream stands at start + size, which is the next block.
    return !IsValidHead(last) && IsValidHead(first);
}

// ---- header and tail ----

bool ProjectRecorder::SetHeader(const RecordingHeader* header) {
    if (!header) return false;
    header_ = *header;
    return true;
}

// no program calls this: one of the header's setters; the set-up is written with the whole header
bool ProjectRecorder::SetSetup(const SignalSourceSetup* setup) {
    if (!setup) return false;
    header_.setup = *setup;
    return true;
}

// The settings go to requested and leave setup.settings alone. Like the other setters this changes
// memory only, until WriteHeader or BeginRecording stores the header.
bool ProjectRecorder::SetSignalSourceSettings(const SignalSourceSettings* settings) {
    if (!settings) return false;
    header_.requested = *settings;
    return true;
}

bool ProjectRecorder::SetRecordSettings(const RecordSettings* settings) {
    if (!settings) return false;
    header_.configured = *settings;
    return true;
}

// ---- tacho ----

namespace {

// The tacho value into the first 4 bytes of every whole preview entry.
ResultCode write_preview_tacho(const std::string& file, uint32_t entrySize, float value, bool wholeOnly) {
    StreamFile preview;
    if (!preview.OpenReadWrite(file)) return preview.lastResult;
    const int64_t size = preview.Size();
    if (entrySize == 0) return RC_OK;
    // With wholeOnly a trailing partial entry refuses the file before any write. Without it the
    // loop skips that remainder: 50 bytes with entries of 24 are written at 0 and 24, and the last
    // 2 bytes stay.
    if (wholeOnly && size % entrySize != 0) return RC_MISSING;
    uint8_t bytes[4];
    plat::store_le(bytes, value);
    for (int64_t position = 0; position + int64_t{entrySize} <= size; position += entrySize)
        if (!preview.Seek(position) || !preview.Write(bytes, 4)) return preview.lastResult;
    return preview.Close() ? RC_OK : preview.lastResult;
}

} // namespace

// kept for the stored format: the tacho slot of a recording's preview entries
ResultCode ProjectRecorder::SetPreviewTacho(float value) {
    if (!IsOpen()) return RC_NOTHING_DONE;
    // Without a tacho the entry has no tacho slot and starts with a measured value, which the
    // write would overwrite.
    if (!header_.setup.HasTacho()) return RC_OK;
    return write_preview_tacho(FilePath(kPreviewFile), GetPreviewEntrySize(), value, true);
}

ResultCode ProjectRecorder::SetSyntheticTacho(double frequency, float& actualFrequency) {
    const SignalSourceSetup& setup = header_.setup;
    // Refused before "data" is touched: a period of 0 samples would never move
    // through the file.
    if (!std::isfinite(frequency) || !(frequency > 0.0)) return RC_INVALID_ARGUMENT;
    // With Fs 65536 and 1000 Hz the quotient 65.536 rounds to n = 66, and the actual frequency is
    // 65536 / 66, about 992.97 Hz. Above twice Fs the quotient rounds to 0 and is refused; the
    // upper bound keeps the conversion to an integer and the sums with n below within 64 bits.
    const double samples = std::round(setup.GetFs() / frequency);
    if (!(samples >= 1.0) || samples >= 9.0e18) return RC_INVALID_ARGUMENT;
    const auto n = static_cast<uint64_t>(samples);
    actualFrequency = static_cast<float>(setup.GetFs() / samples);
    if (!IsOpen()) return RC_NOTHING_DONE;

    StreamFile data;
    if (!data.OpenReadWrite(FilePath(kDataFile))) return data.lastResult;
    const int64_t fileSize = data.Size();
    const int64_t blockSize = setup.GetBlockSize();
    const int64_t frames = setup.blockLength;
    const int64_t frameSize = setup.GetFrameSize();
    // Only whole blocks, each read in full: its size from the header must be
    // within the file before it sizes the buffer.
    if (blockSize <= int64_t{kHeadSize} || blockSize > INT32_MAX || frames <= 0 || fileSize <= 0 ||
        fileSize % blockSize != 0)
        return RC_MISSING;
    const int64_t blocks = fileSize / blockSize;

    std::vector<uint8_t> block(static_cast<size_t>(blockSize));
    // The first block is read ahead of the loop because it decides for all blocks whether the
    // frames start after a 16-byte head or at byte 0. The loop therefore rewrites block 0 from the
    // buffer without reading it again.
    if (!data.Read(block.data(), static_cast<uint32_t>(blockSize))) return data.lastResult;
    const int64_t head = !IsValidHead(block.data() + blockSize - kHeadSize) && IsValidHead(block.data())
                             ? int64_t{kHeadSize}
                             : 0;

    uint64_t frame = 0;  // frames from the start of the recording
    for (int64_t b = 0; b < blocks; ++b) {
        const int64_t start = b * blockSize;
        if (b > 0 && (!data.Seek(start) || !data.Read(block.data(), static_cast<uint32_t>(blockSize))))
            return data.lastResult;
        for (int64_t j = 0; j < frames; ++j, ++frame) {
            // The pulses that fall on the frame's eight samples, bit 7 first.
            const uint64_t first = frame * 8;
            // Rounds first up to a multiple of n. With n = 66, frame 8 covers samples 64 to 71:
            // (64 + 65) / 66 * 66 = 66, so the pulse sits 2 samples in and sets 0x80 >> 2 = 0x20.
            // With n = 3, frame 0 has pulses at 0, 3 and 6, giving 0x92. Counting frame across
            // blocks keeps the spacing unbroken at block borders.
            uint64_t pulse = (first + n - 1) / n * n;
            uint8_t bits = 0;
            for (; pulse < first + 8; pulse += n) bits |= uint8_t(0x80u >> (pulse - first));
            // The tacho bits are the last byte of each frame; the other bytes go back as they were
            // read.
            block[static_cast<size_t>(head + j * frameSize + frameSize - 1)] = bits;
        }
        if (!data.Seek(start) || !data.Write(block.data(), static_cast<uint32_t>(blockSize)))
            return data.lastResult;
    }
    if (!data.Close()) return data.lastResult;

    // A preview that cannot be rewritten keeps its values.
    if (setup.HasTacho())
        write_preview_tacho(FilePath(kPreviewFile), GetPreviewEntrySize(), actualFrequency, false);
    return RC_OK;
}

} // namespace k2200
