#pragma once
// Envelope text files: a lower and an upper limit curve that a graph compares
// with its measured curve. The reader keeps a list of files with a current one,
// loads the current file into channels 1 (lower) and 2 (upper) of a view, one
// value per grid point, and tests channel 0 against them.
//
// File: narrow text, lines ended by LF or CR LF. Line 1 is a header and is
// ignored; every further line holds "x;lower;upper" (further fields ignored),
// with x growing from line to line once placed on the grid.
#include <cfloat>
#include <cstdint>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "core/signals/SignalView.h"
#include "platform/ResultCodes.h"

namespace k2200 {

class SignalFileReader {
public:
    // The values that stand for "no limit".
    static constexpr double kNoLower = -DBL_MAX;
    static constexpr double kNoUpper = DBL_MAX;
    // The highest grid index a data line may place a value at (beyond the
    // minimum points), so that one x value cannot demand gigabytes of gap.
    static constexpr int64_t kMaxPoints = int64_t{1} << 22;

    SignalFileReader() = default;

    // The view whose channels 1 and 2 receive the envelope and whose channel 0
    // is tested; not owned, it must outlive its use here.
    void SetView(SignalView* view) { view_ = view; }
    SignalView* View() const { return view_; }
    void SetFiles(std::vector<std::string> files) { files_ = std::move(files); }
    const std::vector<std::string>& Files() const { return files_; }
    // x distance of two grid points, in the file's x unit.
    void SetStep(double step) { step_ = step; }
    double Step() const { return step_; }
    // The number of points the envelope channels hold at least after a load.
    void SetMinimumPoints(int32_t count) { minimumPoints_ = count; }
    int32_t MinimumPoints() const { return minimumPoints_; }
    void SetCurrent(uint32_t index) { current_ = index; }
    uint32_t Current() const { return current_; }

    // The current file; empty when the index is beyond the list.
    std::string CurrentName() const;
    // The next file; after the last one the first.
    void Next();

    // Loads the current file: 26 when it cannot be opened, otherwise the code of
    // Load. The file counts as loaded only for 0.
    ResultCode LoadCurrent();
    // Loads the given file the same way; the loaded state is not changed.
    ResultCode LoadFile(const std::string& path);
    // Reads an envelope: 0, 29 without a header line, 27 for a line that cannot
    // be read or does not advance on the grid (ErrorLine tells the line), 20 for
    // a line beyond the grid's reach, 25 when the reading stopped before the end,
    // 28 without a view. After a failure the channels hold what was read before
    // the failing line.
    ResultCode Load(std::istream& input);

    // Without a loaded file: true, and the list is untouched. Otherwise one bit
    // per value of channel 1, set where lower <= signal <= upper; a point that
    // channel 0 or 2 lacks counts as outside. True when every bit is set.
    bool Check(std::vector<bool>& inside) const;

    bool IsLoaded() const { return loaded_; }
    // The number of lines read when a format error was found.
    int32_t ErrorLine() const { return errorLine_; }

private:
    // Reads the file line by line and the fields of a line up to ";".
    class LineReader {
    public:
        explicit LineReader(std::istream& input) : input_(input) {}
        // The next line, with ";" appended so the last field ends like the others.
        bool NextLine();
        // The next field of the line as a number; a missing field or one that
        // is no number clears the good flag.
        void ReadField(double& value);
        bool Good() const { return good_; }
        int32_t Count() const { return count_; }

    private:
        std::istream& input_;
        std::string line_;
        std::istringstream fields_;
        int32_t count_ = 0;
        bool good_ = false;
    };

    ResultCode Open(const std::string& path);

    std::vector<std::string> files_;
    SignalView* view_ = nullptr;
    double step_ = 1.0;
    int32_t minimumPoints_ = 0;
    uint32_t current_ = 0;
    bool loaded_ = false;
    int32_t errorLine_ = 0;
};

} // namespace k2200
