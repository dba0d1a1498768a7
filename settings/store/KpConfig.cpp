/*
 * Converts the bench configuration to and from "key=value" text, either as one comma-separated
 * message or as the lines of a sectioned file. Input is first split into key maps; the Read
 * functions then extend a dotted prefix group by group until a visitor reaches the single fields,
 * and the Write functions take the same path to produce lines. Since both directions use one
 * visitor per group, a key is spelled in one place. Only a message gives the configuration a new
 * stamp, which CopyIfChanged compares; the file neither stores nor changes it.
 */
#include "settings/store/KpConfig.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "core/exceptions/TextConversionError.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/text/NumberText.h"
#include "core/text/TextFile.h"
#include "platform/Time.h"
#include "settings/paths/AppPaths.h"
#include "system/text/TextLines.h"

namespace k2200 {

namespace {

// An empty prefix adds no dot: "" and "fsc" give "fsc", while "meas.board" and "fsc" give
// "meas.board.fsc". This lets the same group code serve both text forms.
std::string KpKey(const std::string& prefix, const char* name) {
    return prefix.empty() ? std::string(name) : prefix + "." + name;
}

// Null means the key is absent, which differs from a key present with an empty value. The pointer
// refers into the map and is valid only while that entry exists.
const std::string* KpFind(const KeyMap& map, const std::string& prefix, const char* name) {
    const auto it = map.find(KpKey(prefix, name));
    return it == map.end() ? nullptr : &it->second;
}

// The leading integer of the value (blanks skipped, optional sign); nothing
// when there is none.
bool KpReadInteger(const std::string& text, int64_t& value) {
    try {
        value = text_to_int64(std::string_view(text));
        return true;
    } catch (const Exceptions::TextConversionError&) {
        return false;
    }
}

// An empty value counts here, so "unit=" clears the field, whereas leaving the key out keeps it.
void KpRead(const KeyMap& map, const std::string& prefix, const char* name, std::string& field) {
    if (const std::string* value = KpFind(map, prefix, name)) field = *value;
}

// The number is read as 64 bits and checked before it is narrowed: 3000000000 is refused and the
// field kept, instead of wrapping to a negative value.
void KpRead(const KeyMap& map, const std::string& prefix, const char* name, int32_t& field) {
    int64_t v = 0;
    if (const std::string* value = KpFind(map, prefix, name);
        value && KpReadInteger(*value, v) && v >= std::numeric_limits<int32_t>::min() &&
        v <= std::numeric_limits<int32_t>::max())
        field = static_cast<int32_t>(v);
}

// The upper limit follows the field's type: for a uint8_t 255 is taken and 256 refused, and a
// negative number is refused for either width.
template <class Unsigned>
void KpReadUnsigned(const KeyMap& map, const std::string& prefix, const char* name, Unsigned& field) {
    int64_t v = 0;
    if (const std::string* value = KpFind(map, prefix, name);
        value && KpReadInteger(*value, v) && v >= 0 && static_cast<uint64_t>(v) <= std::numeric_limits<Unsigned>::max())
        field = static_cast<Unsigned>(v);
}

void KpRead(const KeyMap& map, const std::string& prefix, const char* name, uint32_t& field) {
    KpReadUnsigned(map, prefix, name, field);
}
// KpReader passes fields by non-const reference, and a uint8_t cannot bind to an int32_t
// reference, so each field type in the groups needs its own overload.
void KpRead(const KeyMap& map, const std::string& prefix, const char* name, uint8_t& field) {
    KpReadUnsigned(map, prefix, name, field);
}

void KpRead(const KeyMap& map, const std::string& prefix, const char* name, bool& field) {
    int64_t v = 0;
    if (const std::string* value = KpFind(map, prefix, name); value && KpReadInteger(*value, v) && (v == 0 || v == 1))
        field = v == 1;
}

void KpRead(const KeyMap& map, const std::string& prefix, const char* name, double& field) {
    const std::string* value = KpFind(map, prefix, name);
    if (!value) return;
    try {
        const double v = text_to_double(std::string_view(*value));
        // An infinity or NaN is dropped without an exception, leaving the field as it was.
        if (std::isfinite(v)) field = v;
    } catch (const Exceptions::TextConversionError&) {
    }
}

std::string KpText(const std::string& value) { return value; }
std::string KpText(int64_t value) { return std::to_string(value); }
std::string KpText(bool value) { return value ? "1" : "0"; }
// Keeps six significant digits, so a value can change slightly on its way through the file:
// 0.123456789 is written as 0.123457, and 1234567 as 1.23457e+06.
std::string KpText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    // to_chars writes no terminating zero, so the end has to come from result.ptr.
    return std::string(buffer, result.ptr);
}

// The remaining integer types are cast to int64_t because an int32_t or uint8_t argument would be
// ambiguous between the KpText overloads. It also makes channel 1 come out as the digit "1", not
// as a character.
template <class T>
void KpWrite(KpLines& lines, const std::string& prefix, const std::string& separator, const char* name, const T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double> || std::is_same_v<T, std::string>)
        lines.push_back(KpKey(prefix, name) + separator + KpText(value));
    else
        lines.push_back(KpKey(prefix, name) + separator + KpText(static_cast<int64_t>(value)));
}

std::string KpInner(const std::string& prefix, const char* name) { return KpKey(prefix, name); }

// A file the bench names is read or appended to by the instrument: only a
// plain name, taken in the data folder.
void ConfineToDataFolder(KeyMap& map, const char* key) {
    const auto it = map.find(key);
    // An empty value passes through unjoined, so it can still clear the field; joined, it would
    // name the folder itself.
    if (it == map.end() || it->second.empty()) return;
    if (is_safe_name(it->second)) {
        it->second = path_join(AppPaths::DataDir(), it->second);
        return;
    }
    app_log().Logf(0, "Bench configuration: %s ignored, not a plain file name (%s)", key, it->second.c_str());
    // Once erased, the key looks absent and the reader keeps the field's earlier value. The log
    // call must come first because it still uses the entry.
    map.erase(it);
}

// Each group's keys in their one order: the readers and writers both walk them.
template <class Group, class Visit>
void VisitSensor(Group& g, Visit&& v) {
    // Group is deduced as const from the writers and as non-const from the readers, so one list
    // serves both. Renaming a key here stops it matching existing files and messages.
    v("file", g.file);
    v("sensitivity", g.sensitivity);
    v("unit", g.unit);
}
template <class Group, class Visit>
void VisitBoard(Group& g, Visit&& v) {
    v("fsc", g.fsc);
    v("channel", g.channel);
    v("icp", g.icp);
    v("turnOffHipass", g.turnOffHipass);
}
template <class Group, class Visit>
void VisitFilters(Group& g, Visit&& v) {
    v("useDcCanceler", g.useDcCanceler);
    v("useFir", g.useFir);
    v("hp", g.hp);
    v("lp", g.lp);
    v("useEnvelope", g.useEnvelope);
}
template <class Group, class Visit>
void VisitProc(Group& g, Visit&& v) {
    v("settlingLen", g.settlingLen);
    v("measLen", g.measLen);
    v("measCnt", g.measCnt);
    // This field is an int32_t, unlike the other use... switches, so any number in range is kept,
    // not just 0 or 1.
    v("useSettlingHann", g.useSettlingHann);
    v("viewPeriods", g.viewPeriods);
}
template <class Group, class Visit>
void VisitView(Group& g, Visit&& v) {
    v("view", g.view);
    v("exportCsv", g.exportCsv);
    v("csvPath", g.csvPath);
}
template <class Group, class Visit>
void VisitOutput(Group& g, Visit&& v) {
    v("value", g.value);
    v("unit", g.unit);
    v("tolerance", g.tolerance);
    v("maxDvt", g.maxDvt);
}
template <class Group, class Visit>
void VisitConnection(Group& g, Visit&& v) {
    v("descriptor", g.descriptor);
    v("baud", g.baud);
}

// The returned lambda holds references to the map and prefix, so it must not outlive them; the
// callers use it up within one visitor call.
auto KpReader(const KeyMap& map, const std::string& prefix) {
    return [&map, &prefix](const char* name, auto& field) { KpRead(map, prefix, name, field); };
}
auto KpWriter(KpLines& lines, const std::string& prefix, const std::string& separator) {
    return [&lines, &prefix, &separator](const char* name, const auto& field) {
        KpWrite(lines, prefix, separator, name, field);
    };
}

} // namespace

bool KpConfig::CopyIfChanged(const KpConfig& source, KpConfig& destination) {
    // Any difference counts, not just a higher stamp, since stamps can wrap. Contents are not
    // compared: edits made without a new stamp are not copied.
    if (source.stamp == destination.stamp) return false;
    destination = source;
    return true;
}

void AddKeyValue(KeyMap& map, std::string_view item, std::string_view separator) {
    std::vector<std::string> pieces;
    utils::Tokenize(item, separator, pieces);
    // An item without any piece, such as a blank line, adds nothing to the map.
    if (pieces.empty()) return;
    // Pieces after the second are dropped: "a=b=c" stores "b" under "a".
    map[pieces[0]] = pieces.size() > 1 ? pieces[1] : std::string();
}

void ReadSensorGroup(const KeyMap& map, const std::string& prefix, KpSensorSettings& group) {
    VisitSensor(group, KpReader(map, prefix));
}

void ReadBoardGroup(const KeyMap& map, const std::string& prefix, KpBoardSettings& group) {
    VisitBoard(group, KpReader(map, prefix));
}

void ReadFilterGroup(const KeyMap& map, const std::string& prefix, KpFilterSettings& group) {
    VisitFilters(group, KpReader(map, prefix));
}

void ReadProcGroup(const KeyMap& map, const std::string& prefix, KpProcSettings& group) {
    VisitProc(group, KpReader(map, prefix));
}

// With prefix "meas" the sensor file is looked up as "meas.sensor.file"; with the empty prefix
// used for the file's device section it is "sensor.file".
void ReadMeasGroup(const KeyMap& map, const std::string& prefix, KpChannelSettings& group) {
    ReadSensorGroup(map, KpInner(prefix, "sensor"), group.sensor);
    ReadBoardGroup(map, KpInner(prefix, "board"), group.board);
    ReadFilterGroup(map, KpInner(prefix, "filters"), group.filters);
    ReadProcGroup(map, KpInner(prefix, "proc"), group.proc);
}

void ReadViewGroup(const KeyMap& map, const std::string& prefix, KpViewSettings& group) {
    VisitView(group, KpReader(map, prefix));
}

void ReadOutputGroup(const KeyMap& map, const std::string& prefix, KpOutputSettings& group) {
    VisitOutput(group, KpReader(map, prefix));
}

void ReadConnectionGroup(const KeyMap& map, const std::string& prefix, KpConnection& group) {
    VisitConnection(group, KpReader(map, prefix));
}

// No connection group is read here, so a message cannot change the port descriptor or baud rate;
// such keys are simply not looked up.
void ReadConfigMessage(const KeyMap& map, const std::string& prefix, KpConfig& config) {
    ReadMeasGroup(map, KpInner(prefix, "meas"), config.meas);
    ReadViewGroup(map, KpInner(prefix, "qr7"), config.qr7);
    ReadOutputGroup(map, KpInner(prefix, "output"), config.output);
}

void WriteSensorGroup(KpLines& lines, const std::string& prefix, const std::string& separator,
                 const KpSensorSettings& group) {
    VisitSensor(group, KpWriter(lines, prefix, separator));
}

void WriteBoardGroup(KpLines& lines, const std::string& prefix, const std::string& separator,
                const KpBoardSettings& group) {
    VisitBoard(group, KpWriter(lines, prefix, separator));
}

void WriteFilterGroup(KpLines& lines, const std::string& prefix, const std::string& separator,
                 const KpFilterSettings& group) {
    VisitFilters(group, KpWriter(lines, prefix, separator));
}

void WriteProcGroup(KpLines& lines, const std::string& prefix, const std::string& separator,
               const KpProcSettings& group) {
    VisitProc(group, KpWriter(lines, prefix, separator));
}

// The nesting has to mirror ReadMeasGroup, or written keys would not be found again.
void WriteMeasGroup(KpLines& lines, const std::string& prefix, const std::string& separator,
                    const KpChannelSettings& group) {
    WriteSensorGroup(lines, KpInner(prefix, "sensor"), separator, group.sensor);
    WriteBoardGroup(lines, KpInner(prefix, "board"), separator, group.board);
    WriteFilterGroup(lines, KpInner(prefix, "filters"), separator, group.filters);
    WriteProcGroup(lines, KpInner(prefix, "proc"), separator, group.proc);
}

void WriteViewGroup(KpLines& lines, const std::string& prefix, const std::string& separator,
               const KpViewSettings& group) {
    VisitView(group, KpWriter(lines, prefix, separator));
}

void WriteOutputGroup(KpLines& lines, const std::string& prefix, const std::string& separator,
                 const KpOutputSettings& group) {
    VisitOutput(group, KpWriter(lines, prefix, separator));
}

void WriteConnectionGroup(KpLines& lines, const std::string& prefix, const std::string& separator,
                     const KpConnection& group) {
    VisitConnection(group, KpWriter(lines, prefix, separator));
}

int32_t NewKpStamp() {
    static std::atomic<int32_t> last{0};
    const auto tick = static_cast<int32_t>(plat::tick_count());
    // A failed exchange below reloads previous with the latest stamp, so the next turn computes
    // from that one and two threads cannot both return the same step.
    int32_t previous = last.load();
    int32_t next = 0;
    do {
        // The tick count until the stamps have run ahead of it (several in
        // one millisecond), then one more than the last: never one given
        // before, across the counter's wrap too.
        const bool ahead = static_cast<int32_t>(static_cast<uint32_t>(tick) - static_cast<uint32_t>(previous)) <= 0;
        // With the last stamp at 5000, a call at tick 5000 gives 5001 and another gives 5002; a
        // call at tick 6000 gives 6000 again. The addition is unsigned because a signed one would
        // overflow at the largest int32_t.
        next = ahead ? static_cast<int32_t>(static_cast<uint32_t>(previous) + 1u) : tick;
        if (next == 0) next = 1; // 0 is the stamp of a configuration never set
    } while (!last.compare_exchange_weak(previous, next));
    return next;
}

void ParseConfigMessage(std::string_view text, KpConfig& config) {
    // The stamp changes even if no key in the text proves usable, so the receiver still sees a new
    // configuration.
    config.stamp = NewKpStamp();
    std::vector<std::string> items;
    // Commas separate items before any "=" is considered, so a value cannot contain one.
    utils::Tokenize(text, ",", items);
    KeyMap map;
    for (const std::string& item : items) AddKeyValue(map, item, "=");
    // Has to run before ReadConfigMessage, which copies the map's strings into the fields. The
    // keys are written out in full because the message is read with an empty prefix.
    ConfineToDataFolder(map, "meas.sensor.file");
    ConfineToDataFolder(map, "qr7.csvPath");
    ReadConfigMessage(map, {}, config);
}

void ReadCalibCfgLines(const std::vector<std::string>& lines, KpConnection& connection, KpConfig& config) {
    std::map<std::string, KeyMap> sections;
    // Lines before the first heading go into an unnamed section that is not read afterwards. The
    // pointer stays valid as sections are added, since a std::map does not move its elements.
    KeyMap* section = &sections[std::string()];
    for (const std::string& line : lines) {
        // A heading needs at least one character between the brackets, so "[]" is treated as an
        // item. The map key keeps the brackets, and a repeated heading continues its earlier
        // section.
        if (line.size() >= 3 && line.front() == '[' && line.back() == ']') {
            section = &sections[line];
            continue;
        }
        AddKeyValue(*section, line, "=");
    }
    // For a section the file lacks, operator[] creates an empty map, and every field of that group
    // stays unchanged.
    ReadConnectionGroup(sections["[connection]"], {}, connection);
    ReadMeasGroup(sections["[device]"], {}, config.meas);
    ReadOutputGroup(sections["[output]"], {}, config.output);
    ReadViewGroup(sections["[qr7]"], {}, config.qr7);
}

KpLines CalibCfgLines(const KpConnection& connection, const KpConfig& config) {
    KpLines lines;
    // The headings must match the section names looked up in ReadCalibCfgLines, brackets included.
    lines.push_back("[connection]");
    WriteConnectionGroup(lines, {}, "=", connection);
    lines.push_back("[device]");
    WriteMeasGroup(lines, {}, "=", config.meas);
    lines.push_back("[output]");
    WriteOutputGroup(lines, {}, "=", config.output);
    lines.push_back("[qr7]");
    WriteViewGroup(lines, {}, "=", config.qr7);
    return lines;
}

bool ReadCalibCfg(const std::string& path, KpConnection& connection, KpConfig& config) {
    std::vector<std::string> lines;
    // Returns before anything is parsed, so both objects are untouched on failure.
    if (!ReadTextLines(path, lines)) return false;
    ReadCalibCfgLines(lines, connection, config);
    return true;
}

bool WriteCalibCfg(const std::string& path, const KpConnection& connection, const KpConfig& config) {
    return WriteTextLines(path, CalibCfgLines(connection, config));
}

} // namespace k2200
