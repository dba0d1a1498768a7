// Text records imported into a buffer's data file: each text file of a folder
// becomes one record. First line "date:YYYY-MM-DD hh:mm:ss.mmm" (the rest of
// the line free), second line column titles, then one row per value: the
// abscissa and the values of the columns separated by ";".
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/buffers/DataBuffer.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/records/ItemNaming.h"
#include "core/text/Format.h"

namespace k2200 {

namespace {

// A field as standard stream extraction reads it: leading blanks skipped, the
// longest number at the start; 0 when there is none.
double parse_field(const std::string& field) {
    std::istringstream in(field);
    double v = 0.0;
    if (!(in >> v)) return 0.0;
    return v;
}

bool parse_group(const std::string& text, int minimum, int maximum, uint16_t& out) {
    int v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end || v < minimum || v > maximum) return false;
    out = static_cast<uint16_t>(v);
    return true;
}

// The record time of a first line: 0 without a date; false for a date that
// is not a valid UTC time (month 13, 29 February of a common year, hour 24).
bool parse_date_line(const std::string& line, plat::FileTime& time) {
    static const std::regex pattern(R"(date:(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})\.(\d{3}))");
    time = 0;
    std::smatch m;
    if (!std::regex_search(line, m, pattern)) return true;
    plat::SystemTime st;
    if (!parse_group(m[1].str(), 1601, 9999, st.year) || !parse_group(m[2].str(), 1, 12, st.month) ||
        !parse_group(m[3].str(), 1, 31, st.day) || !parse_group(m[4].str(), 0, 23, st.hour) ||
        !parse_group(m[5].str(), 0, 59, st.minute) || !parse_group(m[6].str(), 0, 59, st.second) ||
        !parse_group(m[7].str(), 0, 999, st.milliseconds))
        return false;
    return plat::systemtime_to_filetime(st, time);
}

void strip_cr(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

} // namespace

// no program calls this: no screen offers the text record import
void DataBuffer::ImportTextFiles(const std::string& destFolder, const std::string& sourceFolder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(fs::path(sourceFolder), ec);
    if (ec) {
        app_log().Log(0, format("Text import: cannot list %s: %s", sourceFolder.c_str(), ec.message().c_str()));
        return;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        // Folders, links and devices are no records.
        std::error_code typeError;
        if (it->symlink_status(typeError).type() != fs::file_type::regular) continue;
        names.push_back(it->path().filename().string());
    }
    // Name order by bytes: "B.txt" before "a.txt".
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        try {
            ImportTextFile(destFolder, sourceFolder, name);
        } catch (const std::exception& e) {
            app_log().Log(0, format("Text import: %s skipped: %s", name.c_str(), e.what()));
        }
    }
}

bool DataBuffer::ImportTextFile(const std::string& destFolder, const std::string& sourceFolder,
                                const std::string& name) {
    if (!is_safe_name(name)) {
        app_log().Log(0, format("Text import: refused file name \"%s\"", name.c_str()));
        return false;
    }
    const std::string dataFolder = path_join(destFolder, kDataDirName);
    if (!ensure_dir(dataFolder)) {
        app_log().Log(0, format("Text import: cannot make %s", dataFolder.c_str()));
        return false;
    }
    const std::string path = path_join(sourceFolder, name);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        app_log().Log(0, format("Text import: cannot read %s", path.c_str()));
        return false;
    }

    MeasHeader h;
    h.itemId = item.id;
    const uint32_t* avg = CellParams().GetAvgNum();
    h.avgCount = avg ? *avg : 0;
    h.valueCount = header.valueCount;
    h.recordWord127 = 1;

    std::string line;
    std::getline(in, line);
    strip_cr(line);
    plat::FileTime time = 0;
    if (!parse_date_line(line, time)) {
        app_log().Log(0, format("Text import: %s skipped: invalid date in \"%s\"", name.c_str(), line.c_str()));
        return false;
    }
    h.timeStamp = time;
    h.startTime = time;

    // The live record takes the rows; optional arrays of a shown record go.
    PointAtLive();
    ClearData();
    const uint32_t n = h.valueCount;
    Allocate(n);
    const size_t firstArrays = valueArrays.size();
    const size_t columns = firstArrays + secondArrays.size();
    auto column = [&](size_t j) { return j < firstArrays ? valueArrays[j] : secondArrays[j - firstArrays]; };
    const size_t rows = size_t(n) + firstIndex;
    for (size_t j = 0; j < columns; ++j)
        if (double* a = column(j)) std::fill(a, a + rows, 0.0);

    std::getline(in, line);  // column titles
    for (size_t i = 0; i < rows && std::getline(in, line); ++i) {
        strip_cr(line);
        std::istringstream fields(line);
        std::string field;
        std::getline(fields, field, ';');  // the abscissa
        for (size_t j = 0; j < columns && std::getline(fields, field, ';'); ++j)
            if (double* a = column(j)) a[i] = parse_field(field);
    }

    StoreRecord(h, true, true);
    return SaveCurrentRecord(dataFolder, time, destFolder);
}

} // namespace k2200
