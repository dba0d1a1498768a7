/*
 * Loads, looks up and writes the settings of the queue and of the regulator, kept in one
 * process-wide object. LoadOnlineCfg fills the queue values and the default regulator record;
 * loadIds then builds one record per bracketed section, each starting as a copy of those defaults,
 * and FindParams picks the record for an id. Because the defaults are copied, loadIds has to run
 * after LoadOnlineCfg: later changes to the defaults do not reach records already built. Saving
 * writes the queue values and the defaults, not the records of id lists.
 */
#include "online/queue/OnlineQueueCfg.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <locale>
#include <sstream>

#include "core/log/Logger.h"
#include "core/text/NumberText.h"
#include "core/text/TextFile.h"
#include "system/config/Config.h"

namespace k2200 {

namespace {

// A section name is found only when both of its brackets lie in the same piece of this length.
constexpr size_t kLineChunk = 1023;

// A value as a stream extraction of its type reads it: leading blanks
// skipped, the number up to the first other character; a flag is 0 or 1. A
// missing key, an empty text or a failed extraction keeps the value.
template <class T>
void read_cfg_value(const Tools::Config& file, const std::string& section, const std::string& key, T& value) {
    const std::string* text = file.FindValue(section, key);
    if (!text || text->empty()) return;
    std::istringstream in(*text);
    // The classic locale fixes "." as the decimal point and allows no digit grouping, whatever
    // global locale the process has set.
    in.imbue(std::locale::classic());
    // Extraction goes to a temporary because a failed one may still write to its target: "abc"
    // read as a number stores 0. With the temporary, "12abc" gives 12 and "abc" leaves the old
    // value.
    T read{};
    if (in >> read) value = read;
}

// Chosen over the template for text settings. The whole text is taken, inner blanks included,
// where a stream would stop at the first blank; a key present with an empty text does replace the
// value.
void read_cfg_value(const Tools::Config& file, const std::string& section, const std::string& key,
                std::string& value) {
    if (const std::string* text = file.FindValue(section, key)) value = *text;
}

void read_queue(const Tools::Config& file, OnlineQueueCfg& cfg) {
    const std::string s = "Queue";
    read_cfg_value(file, s, "use queue", cfg.useQueue);
    read_cfg_value(file, s, "use opc", cfg.useOpc);
    read_cfg_value(file, s, "optimal packet", cfg.optimalPacket);
    read_cfg_value(file, s, "memory packets", cfg.memoryPackets);
    read_cfg_value(file, s, "file packets", cfg.filePackets);
    read_cfg_value(file, s, "reporting interval [sec]", cfg.reportingIntervalSec);
}

// Overlays the section's keys on what p already holds, so the caller must put the fallback values
// in p first. Key texts must stay equal to those in write_regulator, or a saved setting is not
// found at the next load.
void read_regulator(const Tools::Config& file, const std::string& s, RegulatorParams& p) {
    read_cfg_value(file, s, "all readings", p.allReadings);
    read_cfg_value(file, s, "check heads", p.checkHeads);
    read_cfg_value(file, s, "short dynamic max samples", p.shortDynamicMaxSamples);
    read_cfg_value(file, s, "statics interval save", p.staticsIntervalSave);
    read_cfg_value(file, s, "short dynamics interval save", p.shortDynamicsIntervalSave);
    read_cfg_value(file, s, "long dynamics interval save", p.longDynamicsIntervalSave);
    read_cfg_value(file, s, "adaptive", p.adaptive);
    read_cfg_value(file, s, "interval check changes", p.intervalCheckChanges);
    read_cfg_value(file, s, "interval check runups", p.intervalCheckRunups);
    read_cfg_value(file, s, "min", p.min);
    read_cfg_value(file, s, "rel", p.rel);
    read_cfg_value(file, s, "abs", p.abs);
    read_cfg_value(file, s, "n max abs", p.nMaxAbs);
    read_cfg_value(file, s, "n max rel", p.nMaxRel);
    read_cfg_value(file, s, "n min rel", p.nMinRel);
    read_cfg_value(file, s, "signs rel", p.signsRel);
    read_cfg_value(file, s, "runups max", p.runupsMax);
    read_cfg_value(file, s, "runups min", p.runupsMin);
    read_cfg_value(file, s, "log", p.log);
    read_cfg_value(file, s, "log lines", p.logLines);
    read_cfg_value(file, s, "param", p.param);
    read_cfg_value(file, s, "summary interval [sec]", p.summaryIntervalSec);
    read_cfg_value(file, s, "delay after min [sec]", p.delayAfterMinSec);
    // The key's spelling is part of the file format and is the same on the writing side; changing
    // it would orphan the value in existing files.
    read_cfg_value(file, s, "always save first after condtion", p.alwaysSaveFirstAfterCondition);
    read_cfg_value(file, s, "min interval [sec]", p.minIntervalSec);
}

std::string cfg_real_text(double value) { return format_number(value, 3, true, false, false); }

void write_regulator(Tools::Config& file, const RegulatorParams& p) {
    const std::string s = "Regulator";
    // Flags are written as digits because the reader extracts a bool without boolalpha: the text
    // "true" would fail there and leave the previous value.
    const auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
    file.SetValue(s, "all readings", flag(p.allReadings));
    file.SetValue(s, "short dynamic max samples", std::to_string(p.shortDynamicMaxSamples));
    file.SetValue(s, "statics interval save", std::to_string(p.staticsIntervalSave));
    file.SetValue(s, "short dynamics interval save", std::to_string(p.shortDynamicsIntervalSave));
    file.SetValue(s, "long dynamics interval save", std::to_string(p.longDynamicsIntervalSave));
    file.SetValue(s, "adaptive", flag(p.adaptive));
    file.SetValue(s, "interval check changes", std::to_string(p.intervalCheckChanges));
    file.SetValue(s, "interval check runups", std::to_string(p.intervalCheckRunups));
    file.SetValue(s, "min", p.min);
    file.SetValue(s, "rel", p.rel);
    file.SetValue(s, "abs", p.abs);
    file.SetValue(s, "n max abs", std::to_string(p.nMaxAbs));
    file.SetValue(s, "n max rel", cfg_real_text(p.nMaxRel));
    file.SetValue(s, "n min rel", cfg_real_text(p.nMinRel));
    file.SetValue(s, "signs rel", cfg_real_text(p.signsRel));
    file.SetValue(s, "runups max", std::to_string(p.runupsMax));
    file.SetValue(s, "runups min", std::to_string(p.runupsMin));
    file.SetValue(s, "log", std::to_string(p.log));
    file.SetValue(s, "log lines", std::to_string(p.logLines));
    file.SetValue(s, "param", std::to_string(p.param));
    file.SetValue(s, "summary interval [sec]", std::to_string(p.summaryIntervalSec));
    file.SetValue(s, "delay after min [sec]", std::to_string(p.delayAfterMinSec));
    file.SetValue(s, "always save first after condtion", flag(p.alwaysSaveFirstAfterCondition));
    file.SetValue(s, "min interval [sec]", std::to_string(p.minIntervalSec));
}

// Blank, tab, line feed, vertical tab, form feed and carriage return, tested by value: independent
// of the locale and defined for negative char values too.
bool is_ini_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

// The object is made at the first call, which the language makes thread-safe, and every later call
// returns the same one.
OnlineQueueCfg& online_queue_cfg() {
    static OnlineQueueCfg cfg;
    return cfg;
}

// Turns a comma list into ids, in order and with duplicates kept. Empty pieces are skipped, but a
// piece without digits counts as 0: "3, 17,,x" gives 3, 17, 0.
std::vector<int32_t> ParseRegulatorIds(const std::string& sectionName) {
    std::vector<int32_t> ids;
    size_t start = 0;
    // The equal case lets a trailing comma or an empty name run one last pass with an empty piece;
    // start then passes the size and the loop ends.
    while (start <= sectionName.size()) {
        size_t comma = sectionName.find(',', start);
        if (comma == std::string::npos) comma = sectionName.size();
        const std::string piece = sectionName.substr(start, comma - start);
        start = comma + 1;
        if (piece.empty()) continue;
        // Lenient: blanks, a sign, digits up to the first other character.
        size_t i = 0;
        while (i < piece.size() && is_ini_blank(piece[i])) ++i;
        bool negative = false;
        if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
        int64_t value = 0;
        for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
            value = value * 10 + (piece[i] - '0');
            // The cap is one above INT32_MAX so that a minus sign can still reach INT32_MIN:
            // "-2147483648" stays exact, while "99999999999" stops at 2147483648 and the clamp
            // below makes it 2147483647.
            if (value > INT32_MAX) value = INT32_MAX + int64_t(1);  // saturates, never overflows
        }
        if (negative) value = -value;
        ids.push_back(static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
    }
    return ids;
}

// Returns the text between the first "[" and the next "]", wherever they stand in the line: "
// [5,6] ; note" gives "5,6". An empty result stands for both "no section" and "[]", and loadIds
// skips either.
std::string RegulatorSectionName(const std::string& line) {
    size_t first = 0, last = line.size();
    while (first < last && is_ini_blank(line[first])) ++first;
    while (last > first && is_ini_blank(line[last - 1])) --last;
    const size_t open = line.find('[', first);
    if (open == std::string::npos || open >= last) return {};
    const size_t close = line.find(']', open + 1);
    if (close == std::string::npos || close >= last) return {};
    return line.substr(open + 1, close - open - 1);
}

void OnlineQueueCfg::LoadOnlineCfg(const std::string& path) {
    // SetDefaults replaces the whole object, so the id records are moved aside and put back; they
    // keep the parameters they were built with. Members that read_queue does not read, such as
    // filesOnly, return to their defaults and must be set after this call.
    std::vector<Entry> kept = std::move(entries);
    SetDefaults();
    entries = std::move(kept);
    const Tools::Config file(path);
    read_queue(file, *this);
    read_regulator(file, "Regulator", defaults);
}

// no program calls this: the engine reads online.cfg whole; the section-only form stays beside it
void OnlineQueueCfg::LoadRegulatorDefaults(const std::string& path) {
    // Without a reset beforehand, keys absent from the file keep their current values.
    const Tools::Config file(path);
    read_regulator(file, "Regulator", defaults);
}

void OnlineQueueCfg::loadIds(const std::string& path) {
    // Cleared before the file is opened, so after a failure no records remain and every id gets
    // the defaults. References handed out earlier by FindParams into a record end here.
    entries.clear();
    TextFile text;
    std::vector<std::string> lines;
    errno = 0;
    if (!text.OpenRead(path) || !text.ReadLines(lines) || lines.empty()) {
        // An empty file can end up here with errno still 0; the message then uses ENOENT instead
        // of reporting success.
        const int error = errno ? errno : ENOENT;
        app_log().Logf(0, "OnlineQueueCfg::loadIds: file %s not opened (%s)", path.c_str(), std::strerror(error));
        return;
    }
    text.Close();
    app_log().Logf(0, "OnlineQueueCfg::loadIds: file %s opened", path.c_str());
    // The file is read twice: the raw lines give the section names in their order, this object
    // gives the values under each name.
    const Tools::Config file(path);
    for (const std::string& whole : lines) {
        // Lines are taken in pieces of at most 1023 characters.
        for (size_t at = 0; at < whole.size(); at += kLineChunk) {
            const std::string name = RegulatorSectionName(whole.substr(at, kLineChunk));
            if (name.empty()) continue;
            Entry entry;
            entry.ids = ParseRegulatorIds(name);
            for (int32_t id : entry.ids)
                app_log().Logf(0, "OnlineQueueCfg::loadIds: id %d found in section %s", id, name.c_str());
            // The copy must come before the read: a section "[3,17]" that sets only "log lines"
            // gives both ids one shared record that differs from the defaults in that value alone.
            entry.params = defaults;
            read_regulator(file, name, entry.params);
            entries.push_back(std::move(entry));
        }
    }
}

// An id listed in several sections gets the record of the earliest one in the file. The result
// refers into this object, so a later load can change or end it.
const RegulatorParams& OnlineQueueCfg::FindParams(int32_t id) const {
    for (const Entry& entry : entries)
        for (int32_t candidate : entry.ids)
            if (candidate == id) return entry.params;
    return defaults;
}

bool OnlineQueueCfg::SaveOnlineCfg(const std::string& path) const {
    Tools::Config file(path);
    const std::string s = "Queue";
    file.SetValue(s, "use queue", std::to_string(useQueue));
    file.SetValue(s, "use opc", std::to_string(useOpc));
    file.SetValue(s, "optimal packet", std::to_string(optimalPacket));
    file.SetValue(s, "memory packets", std::to_string(memoryPackets));
    file.SetValue(s, "file packets", std::to_string(filePackets));
    file.SetValue(s, "reporting interval [sec]", std::to_string(reportingIntervalSec));
    write_regulator(file, defaults);
    // The values set above are only handed to the file object; the result of this call tells the
    // caller whether saving worked.
    return file.Save();
}

// no program calls this: the engine writes online.cfg whole; the section-only form stays beside it
bool OnlineQueueCfg::SaveRegulatorDefaults(const std::string& path) const {
    Tools::Config file(path);
    write_regulator(file, defaults);
    return file.Save();
}

} // namespace k2200
