/*
 * Turns the analyzer's current item and its children into plain text rows for a list, with no
 * window code. BuildItemRows picks the children, and BuildItemRow puts each row together from the
 * item, its marks, its notice file and, for a place, the channels of its measurements. The other
 * functions fill language texts, spread one measurement over the channels and read the lock
 * settings. Nothing is kept between calls, so rows must be built again after the project changes.
 */
#include "app/analyser/ItemList.h"

#include <set>

#include "app/analyser/Analyzer.h"
#include "app/analyser/ProjectList.h"
#include "core/cells/BumpTestInRouteSettings.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/records/ProjectItem.h"
#include "core/text/Format.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/ModulsSection.h"
#include "settings/presets/AnalyserMeasPresets.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"
#include "ui/text/ChannelTexts.h"

namespace analyser {

namespace {

// The measurements of a place: the number of distinct AC channels below the limit.
size_t used_channels(const Analyzer& analyzer, uint32_t placeId, uint32_t limit) {
    // A set, so that measurements sharing a channel count once: channels 0, 0, 1 and 5 with a
    // limit of 4 give 2.
    std::set<uint8_t> channels;
    for (const k2200::k2200_item* m : analyzer.GetChildren(placeId))
        if (m && m->Kind() == k2200::kItemMeasurement) m->Cell().typeParam.AddAcChannels(channels);
    size_t n = 0;
    for (uint8_t ch : channels)
        if (ch < limit) ++n;
    return n;
}

} // namespace

bool HasDatabaseLink(const k2200::k2200_item& item) { return item.auxId != 0 || item.cellId != 0; }

std::string NoticeMark() {
    const std::string& text = k2200::texts::MenuProject.Notices;
    if (text.empty()) return {};
    // Takes the whole first UTF-8 character, not just its first byte. Continuation bytes have the
    // top bits 10, so for a two-byte letter such as C3 89 the count stops at 2; cutting after one
    // byte would give invalid text.
    size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    return "(" + text.substr(0, n) + ")";
}

// Only the first match is replaced and the value is not searched again, so a percent sign inside
// it stays plain text.
std::string FillIn(const std::string& text, const char* placeholder, const std::string& value) {
    std::string out = text;
    if (const size_t at = out.find(placeholder); at != std::string::npos)
        out.replace(at, std::char_traits<char>::length(placeholder), value);
    return out;
}

std::string CountText(const std::string& text, size_t count) { return FillIn(text, "%d", std::to_string(count)); }

std::string ChosenQuestion(const std::vector<std::string>& names, const std::string& verb,
                           const std::string& manyText) {
    // An empty list also takes the text for many, with a count of 0.
    if (names.size() == 1) return k2200::format("%s %s?", verb.c_str(), names[0].c_str());
    return CountText(manyText, names.size());
}

ItemRow BuildItemRow(const Analyzer& analyzer, const k2200::k2200_item& child, uint32_t parentKind,
                     const ItemRowContext& context) {
    ItemRow row;
    row.id = child.id;
    row.label = child.GetName();
    if (parentKind == k2200::kItemMeasPlace && child.Kind() == k2200::kItemMeasurement) {
        const k2200::DataCellTypeParam& cell = child.Cell().typeParam;
        // The channel is put before the name only for an AC measurement with a single channel;
        // others keep their bare name, as one number would not describe them.
        if (cell.IsAcType() && cell.GetNumChannels() == 1) {
            if (const uint8_t* channel = cell.GetChannel1())
                row.label = ui::ChannelNumberToText(channel, 1) + "." + row.label;
        }
    }
    if (context.route) row.mark = RouteMark(analyzer.GetItemMarks(child.id));
    const std::string project = analyzer.GetProjectPath();
    // The mark depends on the file being there, not on its content. Item 42 looks for
    // Notices_00042.txt in the project's notices folder, and each row costs one such lookup.
    if (!project.empty() &&
        k2200::is_file(k2200::path_join3(project, "notices", k2200::format("Notices_%05u.txt", child.id))))
        row.noticeMark = NoticeMark();
    if (parentKind == k2200::kItemMachine && child.Kind() == k2200::kItemMeasPlace) {
        if (child.Place().bumpTest) row.note = k2200::texts::Moduls.BumpTest;
        // The comma is added only after a bump test text, so a place with three channels shows
        // "3ch" alone or the text followed by ", 3ch". A count of zero adds nothing.
        if (const size_t n = used_channels(analyzer, child.id, context.channelLimit); n > 0)
            row.note += (row.note.empty() ? "" : ", ") + k2200::format("%zuch", n);
    }
    return row;
}

std::vector<ItemRow> BuildItemRows(const Analyzer& analyzer, const ItemRowContext& context) {
    std::vector<ItemRow> rows;
    const k2200::k2200_item* current = analyzer.GetCurrentItem();
    if (!current || current->Kind() == k2200::kItemMeasurement) return rows;
    // The children come from the current item, so its kind serves as the parent kind that decides
    // on channel prefixes and place notes.
    for (const k2200::k2200_item* child : analyzer.GetChildren())
        if (child) rows.push_back(BuildItemRow(analyzer, *child, current->Kind(), context));
    return rows;
}

std::vector<std::pair<std::string, k2200::DataCell>> PerChannelMeasurements(const k2200::DataCell& cell,
                                                                           const std::string& name,
                                                                           uint32_t channelCount) {
    std::vector<std::pair<std::string, k2200::DataCell>> out;
    const bool pairs = cell.typeParam.IsTwoChannel();
    // Pairs advance by two. Name "Vel" with four channels gives Vel_1_2 and Vel_3_4; with three
    // channels only Vel_1_2, because an incomplete pair is left out. The limit of 256 keeps the
    // highest channel at 255, so the casts to a byte below cannot wrap.
    const uint32_t step = pairs ? 2 : 1;
    // Channel numbers are bytes; a count beyond them is an instrument that does not exist.
    for (uint32_t ch = 0; ch + step <= channelCount && ch + step <= 256; ch += step) {
        k2200::DataCell each = cell;
        const auto first = static_cast<uint8_t>(ch);
        each.typeParam.SetChannel1(&first);
        if (pairs) {
            const auto second = static_cast<uint8_t>(ch + 1);
            each.typeParam.SetChannel2(&second);
            out.emplace_back(k2200::format("%s_%u_%u", name.c_str(), ch + 1, ch + 2), std::move(each));
        } else {
            out.emplace_back(k2200::format("%s_%u", name.c_str(), ch + 1), std::move(each));
        }
    }
    return out;
}

k2200::DataCellTypeParam PresetParams(const AnalyserMeasPreset& preset) {
    // The unit settings are read on each call, so a change to them shows in the next parameters
    // made but not in those already returned.
    const InstrumentGlobals& globals = InstrumentGlobals::Global();
    return ApplyPreset(preset, k2200::Unit(static_cast<uint32_t>(globals.speedUnit), k2200::kNoPrefix),
                       globals.unitsType == 1);
}

std::string ProjectLockCode() {
    const std::string stored = SettingsStore::Global().ReadString("globals", "project lock code",
                                                                  kDefaultProjectLockCode);
    // The code stays text, so "007" keeps its zeros. A wrong length or a character outside 0 to 9,
    // as in "12a", gives the default.
    if (stored.size() != 3) return kDefaultProjectLockCode;
    for (char c : stored)
        if (c < '0' || c > '9') return kDefaultProjectLockCode;
    return stored;
}

bool ProjectLockingAllowed() { return SettingsStore::Global().ReadBool("globals", "project locking", true); }

} // namespace analyser
