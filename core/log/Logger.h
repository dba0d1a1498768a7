#pragma once
// A rotating text log: numbered files "<base>_(<n>)<ext>" (the next one after a
// count of lines or kMaxFileBytes), a time stamp in front
// of every line, a level on every message against a threshold, UTF-8 text with
// CR LF line ends, a flush after every line, and a pause of one hour before a
// file that failed to open is tried again (after a failed write the next line
// tries again: a full disk frees up). Lines that could not be written are counted,
// and the next line written is preceded by one saying how many were lost and
// why. One global instance is the
// application log (app_log()); further instances keep the separate logs.
//
// Lock order: a logger's own lock, then the application log's lock (a logger
// reports its failures there), then the forwarding sink's lock.
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/Time.h"

namespace k2200 {

class Logger {
public:
    // Longest formatted message, in UTF-16 code units (the plain forms have no limit).
    static constexpr size_t kMaxFormatted = 4095;
    // Pause after an attempt to open a file before the next attempt.
    static constexpr uint32_t kRetryPauseMs = 3'600'000;
    // A file also rolls over once it holds this many bytes, whatever its line
    // count: a file set never takes more than its files times this and a line.
    static constexpr uint64_t kMaxFileBytes = 64ull << 20;

    Logger();
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Prepares the file set of the path ("logs/app.log" gives logs/app_(1).log ...):
    // continues in the most recently modified file after its existing lines and
    // creates the folder. Opens nothing yet: the first line does. Never throws for
    // folder or file problems; they are reported by the first line. An empty tag
    // becomes the file name of the path without folder and extension.
    // Call while no other thread writes to this logger.
    void Open(const std::string& path, int32_t maxLines, int32_t maxFiles, bool forward = false,
              const std::string& tag = {});
    // Files that every logger of the process opens from now on are made (and
    // kept) readable by their owner and group only, as a service's logs are:
    // a program's logs tell what its peers sent.
    static void SetOwnerOnlyFiles(bool ownerOnly);

    // The plain text as one stamped line when the level is enabled (-1: the
    // default level). Percent signs are not interpreted; any length.
    void Log(int32_t level, std::string_view text);
    // A printf-style message ("%s" takes UTF-8) when the level is enabled; the
    // level is tested before formatting, and a longer message keeps its first
    // kMaxFormatted UTF-16 code units.
    void Logf(int32_t level, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
    // Logf's line followed, when data is not null, by one space and each of the
    // length bytes as "%02x " (a frame's bytes beside its verdict).
    void LogHex(int32_t level, const void* data, size_t length, const char* fmt, ...)
        __attribute__((format(printf, 5, 6)));
    // One stamped line, whatever the levels.
    void Write(std::string_view text);
    // One line without time stamp, whatever the levels (tables).
    void WriteUnstamped(std::string_view text);
    // "<text> Err <errno>, <system text>" at level 0, with the calling thread's errno.
    void LogWinError(std::string_view text);

    // Whether a message of the level would be written; without the lock, so
    // callers may skip building expensive arguments.
    bool IsEnabled(int32_t level) const;
    // The same under the lock.
    bool IsLevelEnabled(int32_t level) const;
    int32_t GetLevel() const;
    void SetThreshold(int32_t threshold);
    void SetDefaultLevel(int32_t level);

    // Set while no other thread writes to this logger.
    void SetNoMilliseconds();
    // The first line of every new or empty file; a line feed is appended when missing.
    void SetHeader(std::string_view header);
    // Every line opens, writes and closes the file, without the retry pause.
    void SetCloseAfterWrite();
    // Closes the file; the next line reopens it at once.
    void CloseFile();

    // The name of file n; empty when the logger has no base.
    std::string FileName(int32_t n) const;
    // State for diagnostics and tests; read while no other thread writes.
    const std::string& CurrentFilePath() const { return currentPath_; }
    int32_t LineCount() const { return lineCount_; }
    int32_t CurrentIndex() const { return currentIndex_; }
    const std::string& Tag() const { return tag_; }
    const std::string& ErrorText() const { return errorText_; }
    const std::string& LogFolder() const { return folder_; }

private:
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    int32_t Effective(int32_t level) const;
    void Stamp();
    void RotateIfFull();
    void Flush();
    bool OpenCurrent(const char* mode);
    // One formatted line (Logf), with the bytes in hex after it when data is set.
    void WriteFormatted(int32_t level, const void* data, size_t length, const char* fmt, va_list args);
    bool WriteBytes(std::string_view text);
    void WriteHeaderIfEmpty();
    void Report(bool opening, int err);
    // Counts the pending line as lost.
    void Lose() { ++lostLines_; }
    // Writes the line about lost lines, if any; false when that write failed.
    bool WriteLostLine();
    void Forward();
    void Close() { file_.reset(); }

    std::string folder_;
    std::string base_;
    std::string extension_;
    std::string currentPath_;
    int32_t maxLines_ = 0;
    int32_t maxFiles_ = 0;
    bool forward_ = false;
    std::string tag_;
    int32_t lineCount_ = 0;
    uint64_t fileBytes_ = 0; // in the current file, as found at its open and written since
    int32_t currentIndex_ = 0;
    bool closeAfterWrite_ = false;
    bool noMilliseconds_ = false;
    std::string pending_;
    std::string errorText_;
    std::atomic<int32_t> threshold_{0};
    std::atomic<int32_t> defaultLevel_{0};
    std::unique_ptr<std::FILE, FileCloser> file_;
    mutable std::mutex lock_;
    uint32_t lastOpenTick_ = 0;
    bool openAttempted_ = false;
    std::string header_;
    // errno of the last failed open and write; whether the current line failed.
    int openErrno_ = 0;
    int writeErrno_ = 0;
    bool reported_ = false;
    // Whether the file was closed by a failed write (no pause then).
    bool writeFailed_ = false;
    // Lines not written since the last line that was, and why the first went.
    uint64_t lostLines_ = 0;
    std::string lostReason_;
};

// "<count> log lines lost (<reason>)": the line a log writes first once it
// can write again.
std::string LostLogLinesText(uint64_t count, std::string_view reason);

// The application log. It is never destroyed, so that destructors of other
// statics may still log at exit; every line is flushed, so nothing is lost.
Logger& app_log();

// On the application log at level 0: "<text>: <errno> (<system text>)", with
// "Last error" for an empty text.
void LogLastError(std::string_view text);
void LogError(int code, std::string_view text);

// Replaces the text with the local time "YYYY/MM/DD hh:mm:ss.mmm;" (without
// ".mmm" when asked).
void FormatLogTimestamp(std::string& out, bool withoutMilliseconds);
// A FILETIME as calendar fields, no time-zone conversion: "YYYY/MM/DD hh:mm:ss"
// followed by ".mmm" unless asked without.
std::string FormatFileTimeText(plat::FileTime time, bool withoutMilliseconds);

} // namespace k2200
