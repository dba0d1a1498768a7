/*
 * Keeps the registry of text sections and moves their texts between memory and language files.
 * RegisterSections fills the list and the caption lookup; Load then resets the sections and runs
 * ReadFile for the language and, if given, the brand. ReadFile cuts the bytes into LanguageLines,
 * hands the lines after a known header to its section and finally sets code page and locale; Write
 * goes the other way over the same list. Registration has to come first, as a section outside the
 * list is neither read, written nor reset.
 */
#include "core/texts/LanguageFile.h"

#include <cstdint>
#include <fstream>

#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "core/texts/LanguageLines.h"
#include "platform/Encoding.h"
#include "platform/Locale.h"

#include "core/texts/AboutDlgSection.h"
#include "core/texts/AdvisorSection.h"
#include "core/texts/AlphabetSection.h"
#include "core/texts/AnalyzerExportSection.h"
#include "core/texts/AnalyzerSection.h"
#include "core/texts/BalancerBasicDlgSection.h"
#include "core/texts/BalancerErrorSection.h"
#include "core/texts/BalancerProtocolSection.h"
#include "core/texts/BalancerRotorDlgSection.h"
#include "core/texts/BalancerSection.h"
#include "core/texts/BearingDatabaseErrorSection.h"
#include "core/texts/BearingSettingsDlgSection.h"
#include "core/texts/BearingsCalculatorSection.h"
#include "core/texts/BeltFreqCalculatorSection.h"
#include "core/texts/BufferErrorSection.h"
#include "core/texts/BumpTestDlgSection.h"
#include "core/texts/BumpTestSection.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CalculatorSection.h"
#include "core/texts/CalibDlgSection.h"
#include "core/texts/CalibSection.h"
#include "core/texts/CameraSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/DateFormatSection.h"
#include "core/texts/DateTimeDlgSection.h"
#include "core/texts/DeviceMsgSection.h"
#include "core/texts/DlgFindSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/GalerySection.h"
#include "core/texts/GearboxCalculatorSection.h"
#include "core/texts/GlobalDlgSection.h"
#include "core/texts/GraphPropertiesDlgSection.h"
#include "core/texts/GraphSection.h"
#include "core/texts/IRCameraSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/IsoSettingsDlgSection.h"
#include "core/texts/KeyboardSection.h"
#include "core/texts/KorimDlgSection.h"
#include "core/texts/KorimSection.h"
#include "core/texts/LauncherSection.h"
#include "core/texts/LimitsSection.h"
#include "core/texts/LocalizationSection.h"
#include "core/texts/LubriDlgSection.h"
#include "core/texts/LubriSection.h"
#include "core/texts/MCADlgSection.h"
#include "core/texts/MCASection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MenuAnalyzerSection.h"
#include "core/texts/MenuBalancerSection.h"
#include "core/texts/MenuBalancerSettingsSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuMeasSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MenuSensorsSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "core/texts/NotesDlgSection.h"
#include "core/texts/PredefNotesSection.h"
#include "core/texts/ProfilesSection.h"
#include "core/texts/RecordDlgSection.h"
#include "core/texts/RecorderSection.h"
#include "core/texts/RunupGlobalsSection.h"
#include "core/texts/RunupGlobalsTimeUnitsSection.h"
#include "core/texts/SensorDlgSection.h"
#include "core/texts/ShortcutsDlgSection.h"
#include "core/texts/SignalSourceSection.h"
#include "core/texts/SpeedDetectionSection.h"
#include "core/texts/StethoscopeDialogSection.h"
#include "core/texts/StethoscopeSection.h"
#include "core/texts/SubtypesSection.h"
#include "core/texts/SynchTableSection.h"
#include "core/texts/TachoSensorDlgSection.h"
#include "core/texts/TrigDlgSection.h"
#include "core/texts/UltrasoundSection.h"
#include "core/texts/WavAnimationSection.h"
#include "core/texts/ZEVSection.h"
#include "core/texts/TextsByKey.h"

namespace k2200 {

namespace Ex {
// The pointers lead to the sections' own strings, not to copies, so a lookup after a language
// change gives the new text.
std::map<std::string, const std::string*> TextsByKey;
}

// Built at the first call, which C++ makes thread-safe; later calls give the same object.
LanguageFile& language_file() {
    static LanguageFile registry;
    return registry;
}

// Stores only the section's address, so the section has to outlive the registry. A rejected
// section is dropped without a log line.
void LanguageFile::AddSection(TextSection& section) {
    const char* name = section.GetName();
    if (!name || !*name || FindSection(name)) return;
    sections_.push_back(&section);
}

TextSection* LanguageFile::FindSection(std::string_view name) const {
    for (TextSection* s : sections_) {
        if (name == s->GetName()) return s;
    }
    return nullptr;
}

// A second call adds no section, as AddSection drops names already present. The position in this
// list is also the index that ReadFile compares a file's headers with.
void LanguageFile::RegisterSections() {
    // The fixed order of the sections; language files follow it.
    AddSection(texts::Localization);
    AddSection(texts::Alphabet);
    AddSection(texts::Keyboard);
    AddSection(texts::Common);
    AddSection(texts::SignalSource);
    AddSection(texts::Moduls);
    AddSection(texts::Buttons);
    AddSection(texts::DlgFind);
    AddSection(texts::Graph);
    AddSection(texts::Menu);
    AddSection(texts::MenuSensors);
    AddSection(texts::MenuGlobals);
    AddSection(texts::ShortcutsDlg);
    AddSection(texts::Profiles);
    AddSection(texts::RunupGlobals);
    AddSection(texts::RunupGlobalsTimeUnits);
    AddSection(texts::MenuBalancer);
    AddSection(texts::MenuBalancerSettings);
    AddSection(texts::MenuMeas);
    AddSection(texts::MenuAnalyzer);
    AddSection(texts::MenuProject);
    AddSection(texts::Launcher);
    AddSection(texts::Analyzer);
    AddSection(texts::Messages);
    AddSection(texts::MeasDlg);
    AddSection(texts::GlobalDlg);
    AddSection(texts::TrigDlg);
    AddSection(texts::TachoSensorDlg);
    AddSection(texts::SensorDlg);
    AddSection(texts::Balancer);
    AddSection(texts::BalancerError);
    AddSection(texts::BalancerProtocol);
    AddSection(texts::BalancerBasicDlg);
    AddSection(texts::BalancerRotorDlg);
    AddSection(texts::Error);
    AddSection(texts::DeviceMsg);
    AddSection(texts::GraphPropertiesDlg);
    AddSection(texts::SynchTable);
    AddSection(texts::RecordDlg);
    AddSection(texts::Recorder);
    AddSection(texts::KorimDlg);
    AddSection(texts::Korim);
    AddSection(texts::MCADlg);
    AddSection(texts::MCA);
    AddSection(texts::LubriDlg);
    AddSection(texts::Lubri);
    AddSection(texts::BumpTest);
    AddSection(texts::BumpTestDlg);
    AddSection(texts::CalibDlg);
    AddSection(texts::Calib);
    AddSection(texts::Subtypes);
    AddSection(texts::DateFormat);
    AddSection(texts::DateTimeDlg);
    AddSection(texts::AboutDlg);
    AddSection(texts::InterfaceError);
    AddSection(texts::BufferError);
    AddSection(texts::IsoSettingsDlg);
    AddSection(texts::NotesDlg);
    AddSection(texts::PredefNotes);
    AddSection(texts::Stethoscope);
    AddSection(texts::StethoscopeDialog);
    AddSection(texts::BearingSettingsDlg);
    AddSection(texts::BearingDatabaseError);
    AddSection(texts::AnalyzerExport);
    AddSection(texts::ZEV);
    AddSection(texts::SpeedDetection);
    AddSection(texts::Ultrasound);
    AddSection(texts::Camera);
    AddSection(texts::IRCamera);
    AddSection(texts::Galery);
    AddSection(texts::Calculator);
    AddSection(texts::BearingsCalculator);
    AddSection(texts::BeltFreqCalculator);
    AddSection(texts::GearboxCalculator);
    AddSection(texts::Limits);
    AddSection(texts::Advisor);
    AddSection(texts::WavAnimation);

    // The caption table of the limits setup. A key already present takes the
    // new member.
    const texts::LimitsSection& limits = texts::Limits;
    const texts::IsoSettingsDlgSection& iso = texts::IsoSettingsDlg;
    // These lookup keys are not the keys of the language files: "mach_grp" leads to
    // IsoSettingsDlg.Group, whose file key is "Group". Two keys may share one text, as
    // invalid_value and null_value do.
    const struct {
        const char* key;
        const std::string* text;
    } captions[] = {
        {"limits", &limits.Limits},
        {"type", &limits.Type},
        {"brolt", &limits.TypeBrolt},
        {"iso10816", &limits.TypeIso20816},
        {"user", &limits.TypeUser},
        {"none", &limits.TypeNone},
        {"coef", &limits.LimitsMultiplier},
        {"alarm_ids", &limits.Alarm},
        {"lim_vals", &limits.LimitValue},
        {"lim_unit", &texts::MeasDlg.Unit},
        {"mach_grp", &iso.Group},
        {"mach_fnd", &iso.Foundation},
        {"rigid", &iso.FoundationRigid},
        {"flexible", &iso.FoundationFlexible},
        {"add_limit", &limits.AddLimitValue},
        {"delete_limit", &limits.Delete},
        {"edit_limit", &limits.Edit},
        {"Ok", &limits.Ok},
        {"Warning", &limits.Warning},
        {"Alert", &limits.Alert},
        {"Danger", &limits.Danger},
        {"MsgNotSortLimits", &limits.MsgNotSortLimits},
        {"MsgIsoSelGrpWrn", &limits.MsgIsoSelGrpWrn},
        {"invalid_value", &texts::Messages.InvalidValue},
        {"null_value", &texts::Messages.InvalidValue},
    };
    for (const auto& c : captions) Ex::TextsByKey[c.key] = c.text;
}

namespace {

// Language files are small; anything this large is not one.
constexpr std::streamoff kMaxLanguageFileBytes = std::streamoff{64} * 1024 * 1024;

bool read_language_bytes(const std::string& path, std::string& bytes) {
    // Binary mode keeps the bytes as they are; text mode on Windows would translate 0D 0A pairs
    // and so shift the UTF-16 units.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which the cast to size_t further down would turn into a huge
    // length.
    if (size < 0) return false;
    if (size > kMaxLanguageFileBytes) {
        app_log().Logf(0, "Language file %s: %lld bytes, too large to be one", path.c_str(),
                       static_cast<long long>(size));
        return false;
    }
    in.seekg(0, std::ios::beg);
    bytes.resize(static_cast<size_t>(size));
    in.read(bytes.data(), size);
    // Cuts off the part of the buffer that was not filled when the file gave fewer bytes than
    // measured. Such a short read sets only eof and fail, so the bad() test still accepts it.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return !in.bad();
}

// The code page text as a decimal number: leading white space and a sign
// allowed, reading stops at the first other character; 0 or no number is the
// default page.
int32_t code_page_number(const std::string& text) {
    // Example: " +1250x" skips the blank and the sign, collects 1, 12, 125, 1250 and stops at x,
    // giving 1250.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, so value never exceeds ten times INT32_MAX plus nine, which
        // int64_t holds; 99999999999 ends here with the default page.
        if (value > INT32_MAX) return texts::LocalizationSection::kDefaultCodePage;
    }
    if (negative) value = -value;
    return value == 0 ? texts::LocalizationSection::kDefaultCodePage : static_cast<int32_t>(value);
}

} // namespace

// ReadFile resets nothing itself, which is what lets the second file lie over the first. If the
// first cannot be opened, the English texts stay and the second is still applied; the second's own
// result is dropped.
bool LanguageFile::Load(const std::string& first, const std::string& second) {
    if (!sections_.empty()) ResetAll();
    const bool result = ReadFile(first);
    if (!second.empty()) ReadFile(second);
    return result;
}

bool LanguageFile::ReadFile(const std::string& path) {
    std::string bytes;
    if (!read_language_bytes(path, bytes)) return false;
    LanguageLines lines(bytes, path);
    // LanguageLines holds its own converted copy by now, so the raw bytes are released before the
    // sections are read.
    bytes = std::string();

    // Index of the section the next header should name; after the last section it equals
    // sections_.size().
    size_t expected = 0;
    bool differs = false;
    std::string name;
    while (!lines.AtEnd()) {
        // Lines before the first header or left over between sections are passed over and do not
        // count as a difference.
        if (!language_header_name(lines.Peek(), name)) {
            lines.Next();
            continue;
        }
        lines.Next();
        if (expected < sections_.size() && name == sections_[expected]->GetName()) {
            if (sections_[expected]->ReadEntries(lines)) differs = true;
            ++expected;
            continue;
        }
        // The header is out of order or unknown. With sections A, B, C and a file of A, C, B, C is
        // found at 2 and expected becomes 3; then B is searched for, found at 1, and expected
        // becomes 2. Both are still read. An unknown name leaves expected at the end, and its
        // lines are skipped up to the next header.
        differs = true;
        expected = sections_.size();
        for (size_t i = 0; i < sections_.size(); ++i) {
            if (name == sections_[i]->GetName()) {
                sections_[i]->ReadEntries(lines);
                expected = i + 1;
                break;
            }
        }
    }
    // The middle test catches a file that ends early: if the last sections are absent, expected
    // stops short of sections_.size().
    const bool result = differs || expected != sections_.size() || lines.SkippedLines() > 0;

    // Runs after every file that could be opened, so a brand file repeats it with what
    // Localization holds by then. CodePageNum is the text from the file, CodePage the number
    // derived from it.
    texts::LocalizationSection& localization = texts::Localization;
    localization.CodePage = code_page_number(localization.CodePageNum);
    plat::apply_program_locale(localization.Locale);
    return result;
}

// Collects the whole file as UTF-8 and converts it in one go, so nothing goes to disk before the
// text is complete.
bool LanguageFile::Write(const std::string& path) const {
    std::string text;
    for (const TextSection* s : sections_) {
        text += '[';
        text += s->GetName();
        text += "]\r\n";
        s->WriteEntries(text);
        text += "\r\n";
    }
    // The mark is added as raw bytes after the conversion, since in front of the text it would be
    // converted too. When the file is read back, the mark stays on the first line and the header
    // search passes over it to the "[".
    const std::string bytes = "\xFF\xFE" + plat::utf8_to_utf16le_bytes(text);
    const ResultCode rc = write_file_safe(path, bytes);
    if (rc != RC_OK) app_log().Logf(0, "Language file %s cannot be written (%d)", path.c_str(), static_cast<int>(rc));
    return rc == RC_OK;
}

void LanguageFile::ResetAll() {
    for (TextSection* s : sections_) s->ResetToDefaults();
}

// Stops at the first section that reports an untranslated text; an empty registry gives false.
bool LanguageFile::HasUntranslated() const {
    for (const TextSection* s : sections_) {
        if (s->HasUntranslated()) return true;
    }
    return false;
}

} // namespace k2200
