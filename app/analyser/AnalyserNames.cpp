// The item templates of the analyser screen with their words and dialog
// titles, the name dialogs of items and measurements (a name already taken
// is refused and asked again), and the user's own basic measurements.
#include <algorithm>
#include <functional>

#include "app/analyser/ItemList.h"
#include "app/analyser/ProjectList.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "app/screens/AnalyserPresets.h"
#include "core/records/DataCell.h"
#include "core/files/Paths.h"
#include "core/records/ProjectItem.h"
#include "core/texts/CommonSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "settings/instrument/Instrument.h"
#include "system/utils/UserPrompt.h"
#include "ui/lists/SelectList.h"
#include "ui/widgets/MyStatusBar.h"

namespace {

namespace texts = k2200::texts;

// Item and measurement names: the folder-name set and the dot are refused.
constexpr int kItemNameLength = 49;

// Asks until the typed name is free (true) or the dialog is cancelled. A
// taken name is told as "%s exists"; an empty one is asked again.
bool ask_free_name(std::string& name, const std::string& title,
                   const std::function<bool(const std::string&)>& taken) {
    utils::UserPrompt& prompt = utils::GetUserPrompt();
    std::string typed = name;
    while (prompt.EditText(title, typed, kItemNameLength, analyser::kRefusedNameCharacters, std::string())) {
        // The dialog refuses these characters; a name from elsewhere is held to the same rule.
        if (typed.empty() || !k2200::is_safe_name(typed)) continue;
        if (taken(typed)) {
            prompt.ShowMessage(analyser::FillIn(texts::Common.Exists, "%s", typed), std::string());
            continue;
        }
        name = typed;
        return true;
    }
    return false;
}

} // namespace

bool ScreenModulAnalyser::GetLevelTemplate(int kind, bool bumpTest, k2200::k2200_item& out, const std::string** word,
                                           const std::string** title) {
    struct Level {
        const std::string* routeWord;
        const std::string* word;
        const std::string* routeTitle;
        const std::string* title;
    };
    const Level levels[] = {
        {&texts::Menu.Route, &texts::Menu.Level2, &texts::Messages.EnterRouteName, &texts::Messages.EnterL2Name},
        {&texts::Menu.Machine, &texts::Menu.Machine, &texts::Messages.EnterMachineName, &texts::Messages.EnterL1Name},
        {&texts::Menu.Point, &texts::Menu.Set, &texts::Messages.EnterPointName, &texts::Messages.EnterSetName},
        {&texts::Menu.Meas, &texts::Menu.Meas, &texts::Messages.EnterMeasName, &texts::Messages.EnterMeasName},
    };
    if (kind < 0 || kind > 3) {
        out = k2200::k2200_item::Default();
        if (word) *word = nullptr;
        if (title) *title = nullptr;
        return false;
    }
    k2200::k2200_item& level = templates_[static_cast<size_t>(kind)];
    // A new place measures with the sources as they are set now.
    if (kind == k2200::kItemMeasPlace) Instrument::Global().GetSourcesSettings(level.Place());
    out = level;
    const Level& l = levels[kind];
    if (word)
        *word = kind == k2200::kItemMeasPlace && bumpTest ? &texts::Moduls.BumpTest : route_ ? l.routeWord : l.word;
    if (title) *title = route_ ? l.routeTitle : l.title;
    return true;
}

bool ScreenModulAnalyser::AskItemName(std::string& name, const std::string& title, const std::string& own) {
    return ask_free_name(name, title, [this, &own](const std::string& typed) {
        return !(!own.empty() && typed == own) && analyzer_.ChildNameExists(typed);
    });
}

bool ScreenModulAnalyser::ItemNameExists(const std::string& name) const {
    if (analyzer_.GetSet()) return analyzer_.MeasurementNameExists(name);
    const k2200::k2200_item* current = analyzer_.GetCurrentItem();
    if (ShownItemList() && current && current->Kind() == k2200::kItemMeasPlace) return analyzer_.ChildNameExists(name);
    return false;
}

bool ScreenModulAnalyser::RenameMeas(std::string& name) {
    return ask_free_name(name, texts::Messages.EnterMeasName,
                         [this](const std::string& typed) { return ItemNameExists(typed); });
}

void ScreenModulAnalyser::InsertBasicMeas() {
    AnalyserMeasPresetList* presets = AnalyserPresetList();
    if (!presets) return;
    const StatusMessageScope status(texts::Messages.InsertBasicMeasurement);
    utils::UserPrompt& prompt = utils::GetUserPrompt();
    std::string name;
    for (;;) {
        name.clear();
        if (!prompt.EditText(texts::Messages.EnterName, name, kItemNameLength, std::string(), std::string())) return;
        if (!IsInBasicMeasList(name)) break;
        prompt.ShowMessage(texts::InterfaceError.ItemExists, std::string());
    }
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    k2200::DataCell cell = item.Cell();
    if (!EditMeasParams(cell, nullptr)) return;
    // After the chosen entry; without a list shown, at the end.
    size_t position = presets->size();
    if (MySelectDlg* list = List2(); list && list->GetId() == kPresetList) {
        const int current = list->GetCount() > 0 ? list->GetCurCellId() : 0;
        position = static_cast<size_t>(std::max(current, 0)) + 1;
    }
    AnalyserMeasPreset entry;
    entry.name = name;
    entry.params = cell.typeParam;
    InsertPreset(*presets, entry, position);
    SaveMeasTemplates();
    AddBasicMeas(static_cast<int>(std::min(position, presets->size() - 1)));
}
