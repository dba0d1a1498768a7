#pragma once
// A recording: a directory (its name inside a parent directory) that holds
// the raw sample blocks of one signal source with everything needed to decode
// and replay them:
//   "header"      uint32 5, then the RecordingHeader block
//   "data"        raw blocks back to back, SignalSourceSetup::GetBlockSize each
//   "preview"     one entry per block: tacho + 2 x AC + DC 4-byte values, the
//                 tacho value first when the tacho is enabled
//   "tail"        the RecordingTail block (optional)
//   "notices.txt" notes (optional)
// ProjectRecorder creates, opens, writes and reads such directories; one
// thread uses an instance at a time. Results are the shared codes (0 success).
//
// Recording names pass is_safe_name before they are joined to a directory
// (12 otherwise). Deleting or clearing a recording never follows a symbolic
// link, and creating one never takes over a name that exists (9).
#include <cstdint>
#include <string>

#include "core/projects/Project.h"
#include "core/recordings/RecordingHeader.h"
#include "core/streams/StreamFile.h"
#include "platform/ResultCodes.h"
#include "platform/Time.h"

namespace k2200 {

class ProjectRecorder : public Project {
public:
    static constexpr const char* kHeaderFile = "header";
    static constexpr const char* kDataFile = "data";
    static constexpr const char* kPreviewFile = "preview";
    static constexpr const char* kTailFile = "tail";
    static constexpr const char* kNoticesFile = "notices.txt";
    static constexpr uint32_t kHeadSize = 16;

    ProjectRecorder() = default;
    ~ProjectRecorder() override;
    ProjectRecorder(const ProjectRecorder&) = delete;
    ProjectRecorder& operator=(const ProjectRecorder&) = delete;

    // Closes first. 12 for an unsafe name, 4 when the recording path is a plain
    // file, the error of reading "header"; then open with the tail read when
    // there is one (a missing or damaged tail leaves the default). Opens
    // neither "data" nor "preview".
    virtual ResultCode Open(const std::string& directory, const std::string& name);
    // 18 without directory or name; creates the recording directory with its
    // parents when missing, then writes "header".
    virtual ResultCode WriteHeader();
    // Closes both streams, clears the open flag, empties directory and name;
    // header and tail keep their content.
    virtual void Close();

    // Directory and name for WriteHeader on a recorder that is not opened; 12
    // for an unsafe name.
    ResultCode SetRecordingPath(const std::string& directory, const std::string& name);

    // ---- files of a recording, without opening it ----
    // Reads "header": 26 when it cannot be opened, 3 for a version other than
    // 5, 20 for a damaged block, 12 for an unsafe name.
    static ResultCode ReadHeaderFile(const std::string& directory, const std::string& name,
                                     RecordingHeader& header);
    // Creates or truncates "header" and writes version and block; the
    // directory must exist.
    static ResultCode WriteHeaderFile(const std::string& directory, const std::string& name,
                                      const RecordingHeader& header);
    // 9 when the name exists; makes the directory and writes the default
    // header, removing the directory again when that fails.
    static ResultCode CreateRecording(const std::string& directory, const std::string& name);
    // A new recording newName whose header is a copy of sourceName's: the
    // error of opening the source, 9 when newName exists.
    static ResultCode CreateFromHeader(const std::string& directory, const std::string& newName,
                                       const std::string& sourceName);
    // Removes the directory with its content (a link goes itself, never what
    // it points to); a plain file of that name is deleted instead.
    static ResultCode DeleteRecording(const std::string& directory, const std::string& name);
    // Deletes everything inside the recording except "header"; 24 (or the
    // mapped system error) on failure, also for a recording path that is a
    // symbolic link.
    static ResultCode ClearKeepHeader(const std::string& directory, const std::string& name);
    static bool HasNotices(const std::string& directory, const std::string& name);
    // Empty for an unsafe name.
    static std::string GetNoticesPath(const std::string& directory, const std::string& name);
    std::string GetNoticesPath() const;
    // "data" of that recording holds more than 0 bytes.
    static bool HasDataFile(const std::string& directory, const std::string& name);

    // ---- writing ----
    // Closes both streams; 13 when not open. Stores the setup with the start
    // time (local) and bias (minutes), copies the configured record settings
    // over the recorded ones, writes the header, creates "data" and "preview"
    // and writes a default tail; the first error.
    ResultCode BeginRecording(const SignalSourceSetup& setup, plat::FileTime startTime, int32_t bias);
    // The same at the current local time and its bias.
    ResultCode BeginRecording(const SignalSourceSetup& setup);
    bool WriteData(const void* bytes, uint32_t n);
    bool WritePreview(const void* bytes, uint32_t n);
    // Closes both streams, stores the tail and writes "tail".
    void WriteTail(const RecordingTail& tail);

    // ---- reading ----
    // Close that stream; 13 when not open; opens the file read-only (26).
    ResultCode OpenDataFile();
    ResultCode OpenPreviewFile();
    ResultCode ReadData(void* bytes, uint32_t n);
    bool ReadPreview(void* bytes, uint32_t n);
    bool SeekBlock(int64_t i);
    bool SeekPreview(int64_t i);
    void CloseDataFile() { data_.Close(); }
    void ClosePreviewFile() { preview_.Close(); }
    // Commits both streams to the disk.
    void Flush();

    // ---- sizes and times ----
    bool GetDataPath(std::string& out) const;
    bool GetPreviewPath(std::string& out) const;
    int64_t GetDataFileSize() const;      // 0 when not open or unreadable
    int64_t GetPreviewFileSize() const;
    int64_t GetBlockCount() const;        // whole blocks; 0 when not open or the block size is 0
    int64_t GetPreviewEntryCount() const;
    uint32_t GetPreviewValueCount() const { return header_.setup.GetPreviewValueCount(); }
    uint32_t GetPreviewEntrySize() const { return header_.setup.GetPreviewEntrySize(); }
    bool HasData() const { return IsOpen() && GetDataFileSize() > 0; }
    uint64_t GetBlockDuration() const { return header_.setup.GetBlockDuration(); }
    uint64_t GetDuration() const;
    uint64_t GetDurationOfBlocks(uint64_t n) const { return n * GetBlockDuration(); }
    plat::FileTime GetStartTime() const { return header_.setup.startTime; }
    plat::FileTime GetBlockTime(int64_t i) const;
    // Data stream position / block size; 0 when the stream is closed, empty or
    // the block size is 0.
    int64_t GetCurrentBlock();
    plat::FileTime GetCurrentTime();
    // Reads one block at the data stream's position (which moves on): true when
    // its last 16 bytes are not a valid head and its first 16 bytes are; false
    // when the block cannot be read.
    bool IsHeadAtStart();

    // ---- header and tail ----
    const RecordingHeader& GetHeader() const { return header_; }
    const RecordingTail& GetTail() const { return tail_; }
    // Copies into the header (record settings: the configured ones); false for
    // none.
    bool SetHeader(const RecordingHeader* header);
    bool SetSetup(const SignalSourceSetup* setup);
    bool SetSignalSourceSettings(const SignalSourceSettings* settings);
    bool SetRecordSettings(const RecordSettings* settings);

    // Replaces the tacho bits of "data" by a pulse every n = round(Fs / f)
    // samples, the first at sample 0, every other bit 0; the actual frequency Fs
    // / n goes to actualFrequency and, with the tacho enabled, into the tacho
    // slot of every preview entry. 28 for f not above 0, not finite or giving n
    // = 0, before "data" is touched; 13 when not open; 19 when "data" is not a
    // whole number of blocks (nothing is changed then); the stream's error.
    ResultCode SetSyntheticTacho(double frequency, float& actualFrequency);
    // With the tacho enabled: the value into the tacho slot of every preview
    // entry; 19 when "preview" does not end on an entry boundary.
    ResultCode SetPreviewTacho(float value);

    // A head: sign "QR7" and byte 15 the XOR of bytes 0-14.
    static bool IsValidHead(const uint8_t* head);

private:
    std::string FilePath(const char* file) const;
    void CloseStreams();

    RecordingHeader header_;
    RecordingTail tail_;
    StreamFile data_;
    StreamFile preview_;
};

} // namespace k2200
