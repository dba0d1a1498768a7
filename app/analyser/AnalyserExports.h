#pragma once
// The window-free parts of the analyser screen's data exports: the default
// export names of a graph's buffer, the CSV file names of "Export to csv
// (all)", the note handed to the CSV job and the full-scale entry of the WAV
// export.
#include <string>
#include <vector>

namespace k2200 {
class DataBuffer;
class DataCellTypeParam;
struct DateTime;
struct Note;
} // namespace k2200

namespace analyser {

// The characters a typed export file name may not hold, and those of a folder
// name (the same and the dot).
inline constexpr const char* kRefusedFileNameChars = "/\\|?*<>:\"";
inline constexpr const char* kRefusedFolderNameChars = "/\\|?*<>:\".";
// The most characters of a typed export name or full-scale value.
inline constexpr int kExportNameLength = 49;

// The display name of the cell's data type without any character of the
// folder-name set.
std::string ExportTypeText(const k2200::DataCellTypeParam& cell);
// "%s_%03d" of the type text and the graph's 1-based position.
std::string MakeIndexedExportName(const k2200::DataBuffer& buffer, int position);
// "%s_%d_%s" of the type text, the position and the time of the buffer's
// current reading ("YYYY_MM_DD_hh_mm_ss_mmm").
std::string MakeTimedExportName(const k2200::DataBuffer& buffer, int position);

// The computer's name made usable in a file name.
std::string ExportHostName();
// host "_" channels "_" indexedName, the host and the channels text of the
// cell ("001", "001and002") made valid first; empty when the result is still
// no valid file name.
std::string CsvAllFileName(const std::string& host, const k2200::DataCellTypeParam& cell,
                           const std::string& indexedName);

// The texts of the notes stamped at time (all six fields), each cut of
// trailing white space, joined by single spaces; line ends become spaces.
std::string JoinExportNote(const std::vector<k2200::Note>& notes, const k2200::DateTime& time);

// The typed full scale as its absolute value; false (out unchanged) for text
// that is no finite number, and for zero, which no sample can be scaled by.
bool ParseFullScale(const std::string& text, double& out);
// The proposed full scale: the signal's largest magnitude rounded up to the
// steps 1, 1.5, 2, 2.5, 3, 4, 5, 6, 8 and 10 of its decade.
double ProposedFullScale(double largest);

} // namespace analyser
