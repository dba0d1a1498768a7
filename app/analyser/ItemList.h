#pragma once
// The analyser's item list without its window: the rows of the children of
// the current item (names with their channel, route marks, notice marks, the
// notes of measuring places), the items that came from the maker's PC
// database, the measurements one per channel, the language texts with a value
// put in, and the project-lock confirmation code of the settings.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Analyzer;
struct AnalyserMeasPreset;
namespace k2200 {
class DataCell;
class DataCellTypeParam;
class k2200_item;
} // namespace k2200

namespace analyser {

struct ItemRow {
    uint32_t id = 0;
    std::string label;
    std::string mark;
    std::string noticeMark;
    std::string note;
};

struct ItemRowContext {
    bool route = false;
    // The instrument's AC channels (hardware modules times channels per
    // module): channels at or above it are not counted in a place's note.
    uint32_t channelLimit = 0;
};

// The rows of the current item's children in project order; none without a
// current item or when it is a measurement.
std::vector<ItemRow> BuildItemRows(const Analyzer& analyzer, const ItemRowContext& context);
ItemRow BuildItemRow(const Analyzer& analyzer, const k2200::k2200_item& child, uint32_t parentKind,
                     const ItemRowContext& context);

// An item made in the maker's PC database: it carries one of the two link
// ids. Such items are never renamed or changed; the route keeps them.
bool HasDatabaseLink(const k2200::k2200_item& item);

// "(N)" from the first character of the "Notices" text; empty when that text is.
std::string NoticeMark();

// A language text with value put in place of its first placeholder ("%s",
// "%d"); the text is never used as a format. Without a placeholder the text
// stays as it is.
std::string FillIn(const std::string& text, const char* placeholder, const std::string& value);

// A text with a count in place of its "%d".
std::string CountText(const std::string& text, size_t count);
// The question about the chosen items: "Delete Pump?" (verb and the name) for
// one, the text with the count ("Delete (3 items)?") for more.
std::string ChosenQuestion(const std::vector<std::string>& names, const std::string& verb,
                           const std::string& manyText);

// One measurement per channel of the instrument: channelCount channels, or
// channel pairs 1-2, 3-4, ... for a two-channel type; names "%s_%d" or
// "%s_%d_%d" from name and the 1-based channel numbers.
std::vector<std::pair<std::string, k2200::DataCell>> PerChannelMeasurements(const k2200::DataCell& cell,
                                                                           const std::string& name,
                                                                           uint32_t channelCount);

// A basic measurement's parameters in the instrument's speed unit and unit system.
k2200::DataCellTypeParam PresetParams(const AnalyserMeasPreset& preset);

// The project-lock confirmation code: [globals] "project lock code", three
// digits; any other stored value gives the default. It is shown in the
// dialog's title, so it guards against a slip of the finger only.
inline constexpr const char* kDefaultProjectLockCode = "123";
std::string ProjectLockCode();
// [globals] "project locking" (on by default): whether "Lock" is offered.
bool ProjectLockingAllowed();

} // namespace analyser
