// Seeds of the text and JSON targets, written by the program's own writers
// into the fuzz work folder and read back as bytes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/json/Json.h"
#include "core/json/JsonFile.h"
#include "core/limits/AlarmParams.h"
#include "core/limits/LimitsParams.h"
#include "core/limits/LimitsSetup.h"
#include "core/notes/NotesFile.h"
#include "core/params/SpeedSourceParam.h"
#include "core/params/ValueTexts.h"
#include "core/streams/BlockWriter.h"
#include "core/streams/StreamMem.h"
#include "core/params/catalogue/ParamDstCounts.h"
#include "core/params/catalogue/ParamDstEnums.h"
#include "core/params/catalogue/ParamDstReals.h"
#include "core/params/catalogue/ParamDstSwitches.h"
#include "core/text/NumberText.h"
#include "core/text/TextFile.h"
#include "core/sensors/SensorDescription.h"
#include "core/units/Unit.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/seeds/Seeds.h"
#include "platform/Encoding.h"
#include "system/config/Config.h"
#include "system/utils/Duration.h"
#include "system/utils/WirelessDeviceFiles.h"

namespace {

// Turns a file that one of the writers has just made into seed bytes. Makers reuse paths, so a
// file has to be read here before the next write to the same path replaces it.
std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators work on the stream's buffer and leave the stream's own state alone, so what
    // this test catches is the failbit of a failed open. An empty file passes and gives an empty
    // vector.
    if (!in.eof() && !in) fuzz::fail("a seed file cannot be read");
    return bytes;
}

// A folder of its own under the work folder for one seed's files.
std::string seed_folder(const std::string& name) {
    const std::string folder = fuzz::work_dir() + "/" + name;
    // Files of an earlier run stay in the folder. A maker whose writer might pick up old contents
    // has to delete its file first, as ini_file does.
    std::filesystem::create_directories(folder);
    return folder;
}

// Goes through the string writer with no file involved, so json_text can seed the same document
// from both JSON writers.
std::string compact(const Json::Value& value) {
    std::string text;
    k2200::json_to_string(value, text);
    return text;
}

std::vector<uint8_t> saved(const Json::Value& value) {
    // The callers share this one path; that works because the bytes are read back before the
    // function returns.
    const std::string path = seed_folder("json") + "/saved.json";
    if (k2200::json_save_file(path, value) != k2200::RC_OK) fuzz::fail("a JSON seed cannot be saved");
    return file_bytes(path);
}

// Sets three fields and leaves the rest at the defaults of SensorDescription; the caller changes
// those it needs.
k2200::SensorDescription sensor(const char* name, float sensitivity, k2200::Unit unit) {
    k2200::SensorDescription d;
    d.name = name;
    d.sensitivity = sensitivity;
    d.unit = unit;
    return d;
}

// A text as the text-file writer writes it: UTF-16 little-endian after its mark.
std::vector<uint8_t> unicode_file(const std::string& text) {
    const std::string path = seed_folder("text") + "/unicode.txt";
    k2200::TextFile file;
    if (!file.OpenWrite(path) || !file.WriteUnicode(text)) fuzz::fail("a text seed cannot be written");
    // Closed before reading back, so no text can still sit in a write buffer.
    file.Close();
    return file_bytes(path);
}

} // namespace

K2200_SEEDS(json_text) {
    Json::Value document(Json::objectValue);
    document["name"] = "Pumpe 3 – Lager";
    document["count"] = 42;
    // This is 2^64 - 1, the largest unsigned 64-bit value and beyond the signed range. The cast
    // selects the unsigned 64-bit constructor.
    document["big"] = Json::UInt64(18446744073709551615u);
    document["negative"] = -7;
    document["ratio"] = 0.125;
    document["ok"] = true;
    // A default-constructed value is JSON null.
    document["nothing"] = Json::Value();
    Json::Value list(Json::arrayValue);
    list.append(1.5);
    list.append("two");
    list.append(Json::Value(Json::objectValue));
    document["list"] = list;
    seeds.Add("document_saved", saved(document));
    seeds.Add("document_compact", compact(document));
    // JSON has no number for NaN or the infinities, so this seed holds whatever the saver puts in
    // their place.
    Json::Value special(Json::arrayValue);
    special.append(std::numeric_limits<double>::quiet_NaN());
    special.append(std::numeric_limits<double>::infinity());
    special.append(-std::numeric_limits<double>::infinity());
    seeds.Add("nonfinite_floats_saved", saved(special));
    // Standard JSON has no comments; this text has both the line and the block form.
    seeds.Add("comment", std::string("// settings\n{\"a\": 1 /* one */}\n"));
}

K2200_SEEDS(sensor_list_json) {
    k2200::SensorList list;
    list.emplace("Accelerometer DE", sensor("Accelerometer DE", 100.0f, k2200::kG));
    k2200::SensorDescription wireless = sensor("Wireless 7", 10.2f, k2200::kMmPerS);
    wireless.icp = true;
    wireless.offset = -2.5f;
    wireless.sourceType = 2;
    wireless.sourceSerial = 123456;
    wireless.sourceChannel = 3;
    wireless.sourceSensitivity = 0.5f;
    // The map key repeats the name in the record, as for the first sensor.
    list.emplace(wireless.name, wireless);
    const std::string folder = seed_folder("sensors");
    utils::WriteSensorsList(folder, list);
    seeds.Add("two_sensors", file_bytes(folder + "/" + utils::kSensorsListFile));
    // Writes to the same file as the first list, whose bytes are already in the seed set.
    utils::WriteSensorsList(folder, k2200::SensorList());
    seeds.Add("empty", file_bytes(folder + "/" + utils::kSensorsListFile));
}

K2200_SEEDS(wireless_device_list) {
    const std::string folder = seed_folder("wendle");
    // An ordinary number, the largest unsigned 32-bit value and zero.
    utils::WriteWendleCommonParams(folder, {123456, 4294967295u, 0});
    seeds.Add("three_devices", file_bytes(folder + "/" + utils::kWendleConfigFile));
    utils::WriteWendleCommonParams(folder, {});
    seeds.Add("none", file_bytes(folder + "/" + utils::kWendleConfigFile));
}

K2200_SEEDS(notes_file) {
    const std::string folder = seed_folder("notes");
    const std::string path = folder + "/notes.json";
    k2200::NotesWriter writer;
    // The first note has one-digit date and time parts, an umlaut and a line break inside its
    // text; the second falls on the last second of a day.
    std::vector<k2200::Note> notes{
        {{2023, 11, 5, 8, 3, 9}, "Lager NDE: Geräusch\nnachschmieren"},
        {{1999, 1, 31, 23, 59, 59}, "second note"},
    };
    if (!writer.Save(path, notes)) fuzz::fail("the notes seed cannot be saved");
    seeds.Add("json_two_notes", file_bytes(path));
    if (!writer.Save(path, {})) fuzz::fail("the notes seed cannot be saved");
    seeds.Add("json_none", file_bytes(path));

    // The older form is UTF-16 text with its mark, as the text-file writer writes it.
    const std::string older = folder + "/older.txt";
    k2200::TextFile text;
    // Text without a date comes first, then three date forms: day first with dots, year first with
    // slashes, and month first with a 12-hour clock. Read that way they are 5, 6 and 7 November
    // 2023, the last at 13:15.
    if (!text.OpenWrite(older) ||
        !text.WriteUnicode("text before any date\r\n05.11.2023 08:03:09\r\nfirst note\r\nline two\r\n"
                           "2023/11/06 10:00:00\r\nsecond\r\n11/07/2023 1:15:00 p.m.\r\nthird — ü\r\n"))
        fuzz::fail("the older notes seed cannot be written");
    text.Close();
    seeds.Add("older_three_forms", file_bytes(older));
}

K2200_SEEDS(speed_source) {
    // Runs over the table of kinds, so a kind added there gets its JSON and block seeds without a
    // change here.
    for (const auto& [kind, name] : k2200::speed_source_kind_names()) {
        std::unique_ptr<k2200::SpeedSourceParam> setting = k2200::SpeedSourceParam::Create(kind);
        // The more specific type is tested first. A dynamic_cast to a base class also succeeds for
        // derived objects, so in the reverse order a derived kind could end in the wrong branch.
        if (auto* line = dynamic_cast<k2200::SpeedSourceSpectrumWithLineFreqParam*>(setting.get())) {
            line->channel = 2;
            line->minimumPeakRms = 0.01;
            line->lineFreqCoef = 0.5;
            auto nested = std::make_unique<k2200::SpeedSourceValueParam>();
            nested->value = 1480.0;
            // Ownership of the nested source moves into the line setting; nested is empty
            // afterwards.
            line->SetNested(std::move(nested));
        } else if (auto* spectrum = dynamic_cast<k2200::SpeedSourceSpectrumParam*>(setting.get())) {
            spectrum->channel = 1;
            spectrum->minimumSpeed = 5.0;
            spectrum->maximumSpeed = std::numeric_limits<double>::infinity();
            spectrum->minimumPeakRms = 0.2;
        } else if (auto* dc = dynamic_cast<k2200::SpeedSourceDcParam*>(setting.get())) {
            dc->channel = 3;
        }
        // A kind that matched none of the casts is written with the values Create gave it.
        Json::Value json;
        k2200::SpeedSourceParam::ToJson(json, setting.get());
        // Makes a name fit for a file: blanks become underscores, then a leading "spectrum", eight
        // letters long, is exchanged. A name "spectrum a b" would give "spectrum_a_b" and then
        // "fft_peak_a_b".
        std::string label = name;
        for (char& c : label)
            if (c == ' ') c = '_';
        // Seed names say "fft_peak" for the kinds that read the speed from an FFT peak.
        if (label.rfind("spectrum", 0) == 0) label = "fft_peak" + label.substr(8);
        seeds.Add(label, saved(json));

        // The stored form: the speed-source block inside a record's block.
        std::vector<uint8_t> bytes;
        // The stream writes into bytes through a pointer, so bytes is declared first and outlives
        // it.
        k2200::StreamMem out;
        out.OpenVector(&bytes);
        k2200::BlockWriter outer;
        // The outer block is given its length before the inner one is written, so BlockSize and
        // WriteBlock have to see the same unchanged setting. The chain stops at the first step
        // that fails.
        if (!outer.Open(out, 4 + k2200::SpeedSourceParam::BlockSize(setting.get())) ||
            !k2200::SpeedSourceParam::WriteBlock(outer, setting.get()) || !outer.Close())
            fuzz::fail("a speed-source seed cannot be written");
        seeds.Add(label + "_block", bytes);
    }
}

K2200_SEEDS(limits_document) {
    using namespace k2200::Ex;
    Json::Value levels;
    MakeDefaultAlarmLevels(levels);
    seeds.Add("alarm_levels", saved(levels));

    Json::Value user(Json::objectValue);
    ParamLimitsType().WriteTo(user, Json::Value("user"));
    ParamLimUnit().WriteTo(user, ParamLimUnit::ToJson(k2200::kMmPerS));
    user["alarm_ids"] = Json::Value(Json::arrayValue);
    user["alarm_ids"].append(1);
    // Uses the default levels made above, and the same alarm goes with the three limits below.
    const ParamAlarm alarm(levels);
    LimitsSetup::InsertLimit(user, "2.8", alarm);
    LimitsSetup::InsertLimit(user, "7.1", alarm);
    // Inserted last although its value lies between the other two, so the order of insertion
    // differs from the order of size.
    LimitsSetup::InsertLimit(user, "4.5", alarm);
    seeds.Add("user_three_limits", saved(user));

    Json::Value iso(Json::objectValue);
    ParamLimitsType().WriteTo(iso, Json::Value("iso10816"));
    ParamMachineGroup().WriteTo(iso, Json::Value(2u));
    ParamMachineFoundation().WriteTo(iso, Json::Value("flexible"));
    seeds.Add("iso10816", saved(iso));

    Json::Value brolt(Json::objectValue);
    ParamLimitsType().WriteTo(brolt, Json::Value("brolt"));
    ParamBroltLimitsCoef().WriteTo(brolt, Json::Value(1.5));
    seeds.Add("brolt", saved(brolt));
}

K2200_SEEDS(ini_file) {
    const std::string path = seed_folder("ini") + "/settings.ini";
    // seed_folder keeps old files, and entries of an earlier run could otherwise find their way
    // into the saved seed.
    std::filesystem::remove(path);
    {
        // The inner scope ends the life of config before the file is read.
        Tools::Config config(path);
        config.SetValue("General", "Language", "Deutsch");
        config.SetValue("General", "Units", "metric");
        config.SetValue("Paths", "Data", "/home/user/Messungen – Halle 2");
        // The key contains square brackets, the characters that also enclose section names.
        config.SetValue("Measurement", "Fmax [Hz]", "1000");
        config.SetValue("Measurement", "Lines", "1600");
        if (!config.Save()) fuzz::fail("the settings seed cannot be saved");
    }
    seeds.Add("saved", file_bytes(path));
    // Written by an editor: UTF-8 with its own mark, blanks around names, LF only.
    seeds.Add("editor_utf8", std::string("\xEF\xBB\xBF[General]\n  Language = English \nno key here\n"
                                         "[ Paths ]\nData=C:\\\\Daten\\n=empty key\n"));
}

K2200_SEEDS(text_file) {
    // The clef lies outside the 16-bit range and takes a surrogate pair in UTF-16. Line ends are
    // mixed, one line is empty and one has blanks at both ends.
    const std::string text = "Zeile 1: Grüße\r\nline 2 — ½ ✓ 𝄞\r\n\r\n  trimmed  \n";
    seeds.Add("utf16_little_endian", unicode_file(text));
    std::vector<uint8_t> big = unicode_file(text);
    // Swaps the two bytes of each 16-bit unit, the mark included: FF FE becomes FE FF, which
    // announces big-endian text. Writing the bound as i + 1 avoids the wrap-around that size() - 1
    // would have on an empty vector.
    for (size_t i = 0; i + 1 < big.size(); i += 2) std::swap(big[i], big[i + 1]);
    seeds.Add("utf16_big_endian", big);
    seeds.Add("utf8", text);
    // The euro sign and the curly quotes are in code page 1252 but not in Latin-1, so the seed
    // tells the two apart.
    seeds.Add("cp1252", *plat::utf8_to_codepage("Grüße, 20 €, “quoted”\r\n", 1252));
    seeds.Add("cp1251", *plat::utf8_to_codepage("Привет, мир\r\n", 1251));
    // Code page 932 stores these characters as two bytes each.
    seeds.Add("cp932", *plat::utf8_to_codepage("振動計測\r\n", 932));
}

// Envelope files have no writer in the program: written as the format describes them.
K2200_SEEDS(envelope_file) {
    seeds.Add("three_points", std::string("x;lower;upper\n0;-1;1\n1;-2;2\n2;-1.5;1.5\n"));
    // The x values jump from 4.25 back to -7, one row has a fourth field, and two numbers use
    // exponents, 1e-3 and 2E1.
    seeds.Add("gap_crlf_extra_fields", std::string("Hz;min;max\r\n0.5;0;10;note\r\n4.25;1e-3;2E1\r\n-7;3;4\r\n"));
    // Ends without a line break and has no data rows.
    seeds.Add("header_only", std::string("x;lower;upper"));
}

K2200_SEEDS(number_text) {
    seeds.Add("int", k2200::ValueToText(int32_t{-12345}));
    // The largest unsigned 32-bit value; the braces fix the argument type and reject a narrowing
    // value.
    seeds.Add("uint_max", k2200::ValueToText(uint32_t{4294967295u}));
    seeds.Add("float_text", k2200::FloatToText(3.14159f));
    seeds.Add("fixed", k2200::double_to_text(-0.125));
    seeds.Add("speed", k2200::format_number(1480.0, 3, true, false, false));
    seeds.Add("engineering", k2200::format_number(1.2345e-7, 4, true, true, true));
    seeds.Add("large", k2200::format_number(6.02214076e23, 9, false, true, false));
    seeds.Add("nan", k2200::format_number(std::numeric_limits<double>::quiet_NaN(), 3, true, false, false));
    seeds.Add("minus_inf", k2200::format_number(-std::numeric_limits<double>::infinity(), 3, true, false, false));
    // Rounded to the nearest at one digit these leave the range of the normal doubles.
    seeds.Add("above_smallest_normal", std::string("2.3e-308"));
    // The largest finite double, negated. At one digit it becomes -2e308, which no double can
    // hold, just as 2.3e-308 becomes 2e-308, below the smallest normal double of about 2.225e-308.
    seeds.Add("next_to_largest", std::string("-1.7976931348623157e308"));
    // Numbers too large for their type, said as the bound they pass.
    seeds.Add("twelve_nines", std::string("999999999999"));
    seeds.Add("below_int64", std::string("-99999999999999999999999"));
    // Above the largest float, about 3.4e38, but well within a double.
    seeds.Add("beyond_float", std::string("1e39"));
    // Texts the C library reads as not finite, refused by every reader.
    seeds.Add("infinity_word", std::string(" +Infinity"));
    // Well-formed digits, but above the largest double of about 1.8e308.
    seeds.Add("beyond_double", std::string("1e999"));
    seeds.Add("nan_payload", std::string("-nan(0x1)"));
}

K2200_SEEDS(duration_text) {
    seeds.Add("hh_mm_ss", utils::Duration(1, 30, 15, 0).ToText(false, false));
    seeds.Add("mm_ss", utils::DurationToText(90'000));
    // 1000 takes four digits where the first seed needs one.
    seeds.Add("long", utils::Duration(1000, 0, 0, 0).ToText(false, false));
}

K2200_SEEDS(param_text) {
    // 27 is past the 26 letters of the alphabet, so one letter is not enough to name it.
    uint32_t group = 27;
    // The parameter objects here receive the address of a local variable, which therefore has to
    // outlive them.
    seeds.Add("group_letters", k2200::ParamDstGroup(&group, 30).GetStoredText());
    auto detect = k2200::DetectTypes::Crest;
    k2200::ParamDstDetectType detectParam(&detect);
    seeds.Add("enum_stored", detectParam.GetStoredText());
    seeds.Add("enum_shown", detectParam.GetValueText());
    float multiplier = 2.5f;
    seeds.Add("real", k2200::ParamDstMultiplier(&multiplier, k2200::NumberFormat{}).GetStoredText());
    bool on = true;
    seeds.Add("on", k2200::ParamDstTrigControl(&on, 1).GetStoredText());
    // The same switch value as in the seed above, worded by another parameter type.
    seeds.Add("yes", k2200::ParamDstFullSpectrum(&on, 1).GetStoredText());
    // 5400 seconds are one hour and 30 minutes.
    uint32_t seconds = 5400;
    seeds.Add("duration", k2200::ParamDstDurationSeconds(&seconds).GetStoredText());
}
