#include "app/analyser/ProjectList.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include "app/screens/ScreenUtils.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ProjectItem.h"
#include "core/cells/BumpTestSettings.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuAnalyzerSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/ModulsSection.h"
#include "core/text/CodePages.h"
#include "platform/ResultCodes.h"
#include "modules/datadisc/DataDiscTransfer.h"
#include "settings/projects/ProjectManager.h"
#include "system/utils/UserPrompt.h"
#include "ui/text/DateTexts.h"
#include "ui/text/TitleTexts.h"

namespace analyser {

namespace {

// The close mark of a route project whose data-disc copy is not up to date.
constexpr const char* kCloseMark = "\xE2\x9C\x97";  // U+2717

// The bytes of the first UTF-8 character.
std::string first_character(const std::string& text) {
    size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    return text.substr(0, n);
}

void append_note(std::string& note, const std::string& text) {
    if (text.empty()) return;
    if (!note.empty()) note += ", ";
    note += text;
}

plat::FileTime script_time(const std::string& folder) {
    std::vector<k2200::DirEntry> entries;
    k2200::list_dir(entries, folder, k2200::ProjectAnalyser::kScriptName);
    for (const k2200::DirEntry& e : entries)
        if (e.name == k2200::ProjectAnalyser::kScriptName) return e.writeTime;
    return 0;
}

// Removes the transfer copy of one project folder. The entry itself goes,
// whatever it is: a link is unlinked, never followed; a folder of that name
// is left alone.
void remove_transfer_copy(const std::string& projectFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A linked project folder is listed, but nothing is deleted through the link.
    if (fs::is_symlink(fs::symlink_status(projectFolder, ec))) return;
    const fs::path path = fs::path(projectFolder) / kTransferCopyName;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) return;
    if (fs::is_directory(status)) {
        k2200::app_log().Logf(1, "Project list: %s is a folder, kept", path.string().c_str());
        return;
    }
    if (!fs::remove(path, ec) || ec)
        k2200::app_log().Logf(1, "Project list: %s not removed", path.string().c_str());
}

// Six or twelve numbers separated by '_' and nothing else.
bool read_numbers(const std::string& text, int* values, int count) {
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (at >= text.size() || text[at] != '_') return false;
            ++at;
        }
        const size_t start = at;
        bool negative = false;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
        long value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 10)
            value = value * 10 + (text[at++] - '0');
        if (at == start || (at == start + 1 && (text[start] == '-' || text[start] == '+'))) return false;
        if (at < text.size() && text[at] >= '0' && text[at] <= '9') return false;
        values[i] = static_cast<int>(negative ? -value : value);
    }
    return at == text.size();
}

} // namespace

std::string RouteMark(uint8_t status) {
    if (status & 1) return (status & 2) ? "!" : "\xE2\x9C\x93";   // U+2713
    if (status & 4) return (status & 2) ? "!" : "\xE2\x80\xA2";   // U+2022
    return {};
}

ProjectRow BuildProjectRow(const std::string& projectFolder, const std::string& name, const RowContext& context) {
    ProjectRow row;
    row.label = name;
    if (!k2200::is_safe_name(name)) return row;
    const std::string folder = k2200::path_join(projectFolder, name);
    row.time = script_time(folder);
    if (context.variant == Variant::Route) {
        k2200::ProjectSummary summary;
        k2200::ProjectAnalyser::ReadSummary(projectFolder, name, summary);
        row.mark = RouteMark(summary.flags);
        if (context.fullScreen && context.discCopyOwn && context.discCopyOwn(name)) row.note = kCloseMark;
    }
    if (context.variant == Variant::Analyser) {
        k2200::k2200_item top;
        if (k2200::ProjectAnalyser::ReadFirstItem(folder, top)) {
            if (top.Kind() == k2200::kItemRoot) {
                append_note(row.note, k2200::texts::MenuAnalyzer.Level2Shortcut);
            } else if (top.Kind() == k2200::kItemMachine) {
                append_note(row.note, k2200::texts::MenuAnalyzer.Level1Shortcut);
            } else if (top.Kind() == k2200::kItemMeasPlace && top.Place().bumpTest) {
                append_note(row.note, k2200::texts::Moduls.BumpTest);
            }
        }
    }
    if (k2200::ProjectAnalyser::IsLocked(projectFolder, name)) append_note(row.note, k2200::texts::MenuAnalyzer.locked);
    if (k2200::ProjectAnalyser::HasRootNotice(projectFolder, name) && !k2200::texts::MenuProject.Notices.empty())
        row.noticeMark = "(" + first_character(k2200::texts::MenuProject.Notices) + ")";
    return row;
}

std::vector<std::string> ApplySortOrder(const std::vector<std::string>& names, const std::vector<std::string>& order) {
    std::vector<std::string> out;
    std::vector<bool> taken(names.size(), false);
    for (const std::string& wanted : order) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (!taken[i] && names[i] == wanted) {
                taken[i] = true;
                out.push_back(names[i]);
                break;
            }
        }
    }
    for (size_t i = 0; i < names.size(); ++i)
        if (!taken[i]) out.push_back(names[i]);
    return out;
}

namespace {

class NameCollector : public k2200::SelectionList {
public:
    void AddItem(const std::string& text) override { names.push_back(text); }
    std::vector<std::string> names;
};

} // namespace

std::vector<std::string> ListProjects(k2200::ProjectManagerForDirectories& manager,
                                      const std::vector<std::string>& sortOrder) {
    NameCollector collector;
    manager.FillList(collector);
    std::vector<std::string> names;
    for (const std::string& name : collector.names) {
        if (!k2200::is_safe_name(name)) continue;
        remove_transfer_copy(manager.GetPath(name));
        names.push_back(name);
    }
    return ApplySortOrder(names, sortOrder);
}

std::string CopyBaseName(const std::string& source) {
    const size_t at = source.find("_copy");
    return (at == std::string::npos ? source : source.substr(0, at)) + "_copy";
}

ProjectKind ReadProjectKind(const std::string& projectFolder, const std::string& name) {
    ProjectKind out;
    k2200::k2200_item top;
    if (!k2200::is_safe_name(name) || !k2200::ProjectAnalyser::ReadFirstItem(k2200::path_join(projectFolder, name), top))
        return out;
    out.kind = top.Kind();
    out.bumpTest = top.Kind() == k2200::kItemMeasPlace && top.Place().bumpTest != nullptr;
    return out;
}

int CreateProject(const std::string& projectFolder, const std::string& name, const k2200::k2200_item& top,
                  const CreateFill& fill) {
    return k2200::ProjectAnalyser::CreateProject(projectFolder, name, top, fill);
}

int CopyProject(k2200::ProjectManagerForDirectories& manager, const std::string& source, const std::string& name) {
    return manager.Copy(source, name);
}

BatchResult DeleteProjects(k2200::ProjectManagerForDirectories& manager, const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i)
        if (const int r = manager.Delete(names[i]); r != k2200::RC_OK) return {i, r};
    return {names.size(), k2200::RC_OK};
}

BatchResult ClearProjectsData(const std::string& projectFolder, const std::vector<std::string>& names,
                              const std::function<void(const std::string&)>& afterEach) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (!k2200::is_safe_name(names[i])) return {i, k2200::RC_INVALID_NAME};
        if (const int r = k2200::ProjectAnalyser::ResetProject(projectFolder, names[i]); r != k2200::RC_OK)
            return {i, r};
        if (afterEach) afterEach(names[i]);
    }
    return {names.size(), k2200::RC_OK};
}

void ClearProjectsChecks(const std::string& projectFolder, const std::vector<std::string>& names,
                         const std::function<void(const std::string&)>& afterEach) {
    for (const std::string& name : names) {
        if (!k2200::is_safe_name(name)) continue;
        if (const int r = k2200::ProjectAnalyser::ClearChecksOfProject(projectFolder, name); r != k2200::RC_OK)
            k2200::app_log().Logf(1, "Project list: checks of %s not cleared (%d)", name.c_str(), r);
        if (afterEach) afterEach(name);
    }
}

const char* const kRefusedNameCharacters = "./\\|?*<>:\"";

namespace {

// The name dialog until make() succeeds or the user cancels.
std::string ask_name_until_made(const std::string& title, std::string name, int maxLength,
                                const std::function<int(const std::string&)>& make,
                                const std::function<bool()>& check) {
    utils::UserPrompt& prompt = utils::GetUserPrompt();
    while (prompt.EditText(title, name, maxLength, kRefusedNameCharacters, std::string())) {
        if (check && !check()) return {};
        const int code = make(name);
        if (code == k2200::RC_OK) return name;
        prompt.ShowMessage(k2200::InterfaceErrorToText(code), std::string());
    }
    return {};
}

} // namespace

std::string NewProjectByName(const std::string& projectFolder, const std::string& title, const std::string& base,
                             const k2200::k2200_item& top, const std::function<bool()>& check,
                             const CreateFill& fill) {
    return ask_name_until_made(
        title, screens::MakeUniqueName(projectFolder, base), kNewNameLength,
        [&](const std::string& name) { return CreateProject(projectFolder, name, top, fill); }, check);
}

std::string CopyProjectByName(k2200::ProjectManagerForDirectories& manager, const std::string& source,
                              const std::string& title) {
    return ask_name_until_made(
        title, screens::MakeUniqueName(manager.GetBaseDirectory(), CopyBaseName(source)), kCopyNameLength,
        [&](const std::string& name) { return CopyProject(manager, source, name); }, {});
}

int AddBumpTestMeasurements(k2200::ProjectAnalyser& project, const k2200::k2200_item& parent,
                            const k2200::BumpTestSettings& settings, int32_t unitSystem) {
    uint32_t after = k2200::ProjectAnalyser::kNoId;
    for (k2200::k2200_item item : settings.MakeItems(unitSystem)) {
        item.SetName(ui::MeasTitleToText(item.Cell().typeParam, true, true), k2200::kUtf8CodePageNumber);
        k2200::k2200_item* added = nullptr;
        const int code = project.Insert(&added, parent.id, after, item, false);
        if (code != k2200::RC_OK || !added) {
            utils::GetUserPrompt().ShowMessage(k2200::texts::Messages.CannotAddItem, k2200::InterfaceErrorToText(code));
            return code != k2200::RC_OK ? code : k2200::RC_INVALID_ITEM;
        }
        after = added->id;
    }
    return k2200::RC_OK;
}

const char* ModuleFolderName(Variant variant) {
    switch (variant) {
    case Variant::Route: return "QR7route";
    case Variant::Runup: return "QR7runup";
    case Variant::Octave: return "QR7octave";
    case Variant::Analyser: break;
    }
    return "QR7analyser";
}

VariantProjects::VariantProjects(Variant variant, const std::string& projectFolder)
    : variant_(variant),
      jobs_(std::make_unique<datadisc::DiscJobs>()),
      manager_(std::make_unique<k2200::ProjectManagerForDirectories>(projectFolder, ModuleFolderName(variant),
                                                                     jobs_.get())) {}

VariantProjects::~VariantProjects() = default;

const std::string& VariantProjects::Folder() const { return manager_->GetBaseDirectory(); }

bool IsHistoryFolderName(const std::string& name) {
    int v[12];
    return read_numbers(name, v, 6) || read_numbers(name, v, 12);
}

namespace {

// "%04d_%02d_%02d_%02d_%02d_%02d" of the time's fields; ms gets the milliseconds.
std::string run_time_text(plat::FileTime t, int& ms) {
    plat::SystemTime st;
    if (!plat::filetime_to_systemtime(t, st)) st = plat::SystemTime{};
    char text[64];
    std::snprintf(text, sizeof text, "%04d_%02d_%02d_%02d_%02d_%02d", st.year, st.month, st.day, st.hour, st.minute,
                  st.second);
    ms = st.milliseconds;
    return text;
}

std::string with_ms(const std::string& text, int ms) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%03d", ms);
    return text + suffix;
}

} // namespace

HistoryRunNames MakeHistoryRunNames(plat::FileTime start, bool replay, plat::FileTime localNow) {
    int startMs = 0;
    const std::string started = run_time_text(start, startMs);
    if (!replay) return {started, with_ms(started, startMs)};
    int nowMs = 0;
    const std::string now = run_time_text(localNow, nowMs);
    return {now + "_" + started, with_ms(now, nowMs) + "_" + with_ms(started, startMs)};
}

std::string TrendRowText(const std::string& folderName, plat::FileTime lastReading) {
    int v[12];
    const bool live = read_numbers(folderName, v, 6);
    if (!live && !read_numbers(folderName, v, 12)) return {};
    const std::string start = ui::DateTimeToText(v[0], v[1], v[2], v[3], v[4], v[5]);
    const int* source = live ? v : v + 6;
    const auto to_time = [](const int* f, plat::FileTime& out) {
        const plat::SystemTime st{static_cast<uint16_t>(f[0]), static_cast<uint16_t>(f[1]), 0,
                                  static_cast<uint16_t>(f[2]), static_cast<uint16_t>(f[3]), static_cast<uint16_t>(f[4]),
                                  static_cast<uint16_t>(f[5]), 0};
        return plat::systemtime_to_filetime(st, out);
    };
    plat::FileTime clockStart = 0, sourceStart = 0;
    plat::SystemTime end;
    // The last reading comes from a file: an end beyond any time shown is no end.
    if (lastReading == 0 || !to_time(v, clockStart) || !to_time(source, sourceStart) || lastReading < sourceStart ||
        lastReading - sourceStart > std::numeric_limits<plat::FileTime>::max() - clockStart ||
        !plat::filetime_to_systemtime(clockStart + (lastReading - sourceStart), end))
        return start;
    return start + " (" + ui::DateTimeToText(end.year, end.month, end.day, end.hour, end.minute, end.second) + ")";
}

} // namespace analyser
