/*
 * Runs two kinds of parameter dialog whose rows come from parameter objects instead of fixed
 * fields. ParamsDlg edits the JSON document of a limit setup in place, and its opener restores the
 * document on cancel; ParamsNewDlg works on typed parameters, and MeasParamsDlg supplies them from
 * its own copy of a measurement cell. In both, BuildItems numbers the rows, FillSubmenu gives each
 * choice an index, and ApplyChoice turns that index back into a value. Calls that may refuse a
 * value mostly go through RunParamChange, which reports the refusal.
 */
#include "ui/paramdlg/ParamsDlg.h"

#include <json/value.h>

#include <cstring>

#include "core/limits/ExParam.h"
#include "core/limits/LimitsSetup.h"
#include "core/params/ParamsConditions.h"
#include "settings/instrument/Instrument.h"
#include "ui/paramdlg/ParamErrors.h"
#include "ui/text/CaptionTexts.h"

namespace {

// The 32-bit index a choice stands for; -1 without a current choice.
int32_t chosen_index(const MyListBox* choices) {
    // The size check keeps a choice of another width from being read as an index. A caller treats
    // the -1 as nothing to apply.
    if (!choices || choices->GetCurValueSize() != sizeof(int32_t) || !choices->GetCurValueBytes()) return -1;
    int32_t index = -1;
    std::memcpy(&index, choices->GetCurValueBytes(), sizeof index);
    return index;
}

void add_choice(MyListBox& list, const std::string& label, int id, int32_t index, bool enabled) {
    MyListItem item;
    item.label = label;
    item.id = id;
    // This points at the function's own parameter, so the bytes are valid only until add_choice
    // returns and the list has to take them during AddItem.
    item.valueBytes = &index;
    item.valueSize = sizeof index;
    item.selectable = enabled;
    list.AddItem(item);
}

// The first choice whose value equals (answered by matches), else the last
// free-entry choice, else the first.
template <class Matches>
void select_matching(MyListBox& list, Matches matches) {
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        const MyListBoxCell* row = list.GetRow(i);
        // Free-entry rows are left out here, because they are the fallback when no listed value
        // matches.
        if (!row || row->id == ModalParamDlg::kFreeEntryId || row->valueBytes.size() != sizeof(int32_t)) continue;
        int32_t index = 0;
        std::memcpy(&index, row->valueBytes.data(), sizeof index);
        if (matches(index)) {
            list.SelectCell(i, true);
            return;
        }
    }
    // The decrement inside the condition lets an unsigned counter run down to 0 without wrapping,
    // and an empty list skips the loop.
    for (unsigned i = list.GetCount(); i-- > 0;)
        if (list.GetCellId(i) == ModalParamDlg::kFreeEntryId) {
            list.SelectCell(i, true);
            return;
        }
    list.SelectCell(0, true);
}

} // namespace

// ---- limit setups ----

ParamsDlg::ParamsDlg(k2200::Ex::Setup& setup, bool viewOnly) : setup_(setup) { readOnly = viewOnly; }

ParamsDlg::~ParamsDlg() = default;

// Row ids start at 1 and the vector at 0. An id outside the list, such as 0 or a negative one,
// gives null, which the callers check.
std::shared_ptr<k2200::Ex::Param> ParamsDlg::ParamOf(int id) const {
    return id >= 1 && static_cast<size_t>(id) <= params_.size() ? params_[static_cast<size_t>(id) - 1] : nullptr;
}

void ParamsDlg::BuildItems() {
    params_.clear();
    // The list is cleared first, so if fetching the parameters fails, the dialog has no rows
    // rather than outdated ones.
    RunParamChange([&] { params_ = setup_.GetParams(readOnly); });
    int id = 1;
    for (const auto& param : params_) {
        MyListItem row;
        row.label = param->GetCaption();
        // A value that cannot be read or formatted costs only its text: the row is still added,
        // and the ids stay in step with params_.
        RunParamChange([&] { row.value = param->FormatValue(param->GetFrom(setup_.document)); });
        row.id = id++;
        AddItem(row);
    }
}

// Choice indices run through the allowed values first and then the actions, with -1 for free
// entry. With 3 values and 2 actions, the values are 0 to 2 and the actions 3 and 4. ApplyChoice
// decodes the same layout, so both must change together.
void ParamsDlg::FillSubmenu(int id) {
    const auto param = ParamOf(id);
    openValueCount_ = 0;
    if (!param || !submenu) return;
    std::vector<Json::Value> values;
    RunParamChange([&] { values = param->GetAllowedValues(); });
    openValueCount_ = values.size();
    // Values that are not valid at present are still listed, but disabled, so the indices do not
    // shift.
    for (size_t i = 0; i < values.size(); ++i)
        add_choice(*submenu, param->FormatValue(values[i]), 0, static_cast<int32_t>(i), param->IsValid(values[i]));
    if ((!values.empty() || !param->actions.empty()) && param->textEntry)
        add_choice(*submenu, param->editCaption, kFreeEntryId, -1, true);
    for (size_t a = 0; a < param->actions.size(); ++a)
        add_choice(*submenu, param->actions[a].caption, 0, static_cast<int32_t>(values.size() + a), true);
}

void ParamsDlg::SelectCurrentChoice(int id) {
    const auto param = ParamOf(id);
    if (!param || !submenu) return;
    const Json::Value current = param->GetFrom(setup_.document);
    std::vector<Json::Value> values;
    RunParamChange([&] { values = param->GetAllowedValues(); });
    // Action indices lie past the end of values and free entry is skipped, so neither can count as
    // the current value.
    select_matching(*submenu, [&](int32_t index) {
        return index >= 0 && static_cast<size_t>(index) < values.size() &&
               param->Equals(values[static_cast<size_t>(index)], current);
    });
}

void ParamsDlg::ApplyChoice() {
    const auto param = ParamOf(GetCurCellId());
    const int32_t index = chosen_index(submenu.get());
    // A free entry carries -1 and stops here; its text arrives through ApplyText.
    if (!param || index < 0) return;
    RunParamChange([&] {
        // The values are fetched again, so the index is right only while GetAllowedValues returns
        // the same order as when the submenu was filled.
        const std::vector<Json::Value> values = param->GetAllowedValues();
        if (static_cast<size_t>(index) < values.size()) {
            param->WriteTo(setup_.document, values[static_cast<size_t>(index)]);
            return;
        }
        // What remains after subtracting the values is the action's position: with 3 values, index
        // 4 is action 1.
        const size_t action = static_cast<size_t>(index) - values.size();
        if (action < param->actions.size() && param->actions[action].action)
            param->actions[action].action(setup_.document);
    });
}

void ParamsDlg::ApplyText(const std::string& text, int id) {
    const auto param = ParamOf(id);
    if (!param) return;
    // The caption is passed along so that a refusal names the row the text was typed into.
    RunParamChange([&] { param->WriteText(setup_.document, text); }, param->GetCaption());
}

// ---- typed parameter lists ----

k2200::ParamPtr ParamsNewDlg::ParamOf(int id) const {
    const auto found = params_.find(id);
    return found == params_.end() ? nullptr : found->second;
}

void ParamsNewDlg::BuildItems() {
    // The cached choices belong to the parameter objects of the previous build, so they are
    // dropped together with them.
    params_.clear();
    choices_.clear();
    choicesOf_ = -1;
    k2200::ParamList list;
    RunParamChange([&] { BuildParams(list); });
    int id = 1;
    const auto add = [&](const k2200::ParamPtr& param, bool dependent) {
        // The number is used up even for a null or hidden parameter. If the second of three plain
        // parameters is hidden, the third still has id 3, so ids do not depend on visibility.
        const int rowId = id++;
        if (!param) return;
        params_[rowId] = param;
        if (!param->IsVisible()) return;
        MyListItem row;
        row.label = (dependent ? "  " : "") + param->GetCaption();
        row.value = param->GetValueText();
        row.unit = param->GetNote();
        row.id = rowId;
        row.selectable = param->IsEditable();
        AddItem(row);
    };
    for (const auto& param : list) {
        // Sub-parameters share the numbering and follow their parent: a parent with two of them
        // takes ids 1 to 3, and the next parameter gets 4.
        add(param, false);
        if (param)
            for (const auto& sub : param->GetSubParams()) add(sub, true);
    }
}

void ParamsNewDlg::FillSubmenu(int id) {
    const auto param = ParamOf(id);
    choices_.clear();
    // Set before IsTextEntry is called below, so that call answers from the choices just fetched
    // instead of asking for them again.
    choicesOf_ = id;
    if (!param) return;
    RunParamChange([&] { choices_ = param->GetChoices(); });
    if (IsTextEntry(id) || !submenu) return;
    for (size_t i = 0; i < choices_.size(); ++i) {
        const auto& variable = choices_[i];
        // Here a free entry keeps its real index, unlike in ParamsDlg. ChosenVariable can
        // therefore tell which user choice was taken when there are several.
        add_choice(*submenu, variable->IsUser() ? variable->GetText() : param->FormatVariable(*variable),
                   variable->IsUser() ? kFreeEntryId : 0, static_cast<int32_t>(i), param->IsAcceptable(*variable));
    }
}

bool ParamsNewDlg::IsTextEntry(int id) {
    // For a row other than the cached one, the choices go into a local list, so asking about it
    // does not disturb the cache.
    if (id != choicesOf_) {
        const auto param = ParamOf(id);
        if (!param) return false;
        k2200::ChoiceList list;
        RunParamChange([&] { list = param->GetChoices(); });
        return list.size() == 1 && list[0]->IsUser();
    }
    return choices_.size() == 1 && choices_[0]->IsUser();
}

void ParamsNewDlg::SelectCurrentChoice(int id) {
    const auto param = ParamOf(id);
    if (!param || !submenu) return;
    // Compares against choices_, so FillSubmenu must have run for this row first.
    select_matching(*submenu, [&](int32_t index) {
        return index >= 0 && static_cast<size_t>(index) < choices_.size() && !choices_[index]->IsUser() &&
               param->IsEqual(*choices_[static_cast<size_t>(index)]);
    });
}

k2200::VariablePtr ParamsNewDlg::ChosenVariable() const {
    // Without a visible submenu, its selection may belong to an earlier row, so it is ignored.
    // Only a single free-entry choice can then be meant.
    if (!submenu || !submenu->IsCreated() || !submenu->IsWindowVisible()) {
        // A row whose only choice is free entry opens the editor with it.
        return choices_.size() == 1 && choices_[0]->IsUser() ? choices_[0] : nullptr;
    }
    const int32_t index = chosen_index(submenu.get());
    return index >= 0 && static_cast<size_t>(index) < choices_.size() ? choices_[static_cast<size_t>(index)] : nullptr;
}

void ParamsNewDlg::ApplyChoice() {
    const auto param = ParamOf(GetCurCellId());
    const auto variable = ChosenVariable();
    if (!param || !variable) return;
    RunParamChange([&] { param->Set(*variable); });
}

void ParamsNewDlg::ApplyText(const std::string& text, int id) {
    const auto param = ParamOf(id);
    if (!param) return;
    // The cached choices count only if they belong to this row. Otherwise the parameter reads the
    // text without a particular choice.
    const auto variable = id == choicesOf_ ? ChosenVariable() : nullptr;
    RunParamChange([&] {
        if (variable)
            param->SetTextFor(text, *variable);
        else
            param->SetText(text);
    });
}

std::string ParamsNewDlg::GetEditTitle() {
    const auto param = ParamOf(GetCurCellId());
    const auto variable = ChosenVariable();
    if (param && variable) return param->GetCaptionFor(*variable);
    return ModalParamDlg::GetEditTitle();
}

int ParamsNewDlg::GetEditMode() {
    const auto param = ParamOf(GetCurCellId());
    if (!param) return 1;
    switch (param->GetEditKind()) {
    case k2200::kEditChoice: return 0;
    case k2200::kEditDuration: return 2;
    default: return 1;
    }
}

// ---- one measurement ----

void MeasParamsDlg::SetCell(const k2200::DataCellTypeParam& cell, bool viewOnly, bool offerAllChannels,
                            bool noDetection) {
    cell_ = cell;
    conditions_ = Instrument::Global().CreateParamsConditions(noDetection);
    // The conditions get a pointer to the dialog's own flag, so they must not be used for it after
    // the dialog is gone. GetCell later reads the same flag.
    if (conditions_ && offerAllChannels) conditions_->allChannels = &allChannels_;
    readOnly = viewOnly;
}

void MeasParamsDlg::GetCell(k2200::DataCellTypeParam& cell, bool& allChannels) const {
    cell = cell_;
    allChannels = allChannels_;
}

void MeasParamsDlg::BuildParams(k2200::ParamList& out) {
    if (!conditions_) conditions_ = std::make_shared<k2200::ParamsConditions>();
    // The averaging checks and the type row follow the trigger of the source
    // the measurement's first channel belongs to.
    Instrument& instrument = Instrument::Global();
    // Looked up at every build, so a change of the cell's first channel brings in the trigger of
    // its new source.
    const auto trigger = instrument.GetFirstChannelTrigger(instrument.GetFirstChannel(cell_));
    if (trigger) {
        // Copied into a member because averagingLimits keeps a pointer to it after this function
        // returns.
        trigger_ = trigger->trigger;
        conditions_->averagingLimits = &trigger_;
        std::string summary = ui::TriggerSummaryToText(&trigger_.mode, trigger->mode);
        if (summary != conditions_->typeChoiceText) conditions_->typeChoiceText = std::move(summary);
    } else {
        // Clears the pointer from an earlier build, so the limits of a previous source's trigger
        // are no longer applied.
        conditions_->averagingLimits = nullptr;
    }
    out = cell_.BuildParamList(conditions_);
}

bool RunParamsDialog(k2200::Ex::Setup& setup, bool viewOnly) {
    // The parameters are asked from the document at every rebuild, so putting
    // the document back undoes every edit.
    const Json::Value kept = setup.document;
    bool accepted = false;
    {
        // The dialog edits the caller's setup directly. The inner block destroys it before the
        // document is put back.
        ParamsDlg dlg(setup, viewOnly);
        accepted = dlg.DoModal();
    }
    if (!accepted) setup.document = kept;
    return accepted;
}

// A non-null allChannels both offers the choice for all channels and receives the answer. On
// cancel, neither it nor cell is changed, because the dialog works on its own copy.
bool RunMeasParamsDialog(k2200::DataCellTypeParam& cell, bool viewOnly, bool* allChannels, bool noDetection) {
    MeasParamsDlg dlg;
    dlg.SetCell(cell, viewOnly, allChannels != nullptr, noDetection);
    if (!dlg.DoModal()) return false;
    bool all = false;
    dlg.GetCell(cell, all);
    if (allChannels) *allChannels = all;
    return true;
}
