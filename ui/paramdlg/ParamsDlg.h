#pragma once
// The parameter dialogs that show a list of parameter objects instead of fixed
// rows: ParamsDlg over an alarm-limit setup (one row per setup parameter, ids
// from 1), ParamsNewDlg over typed parameters bound to a record (each followed
// by its dependent parameters, indented; an invisible parameter uses up its id
// so later ids stay put), and MeasParamsDlg over one measurement's analysis
// parameters. The lists are asked anew at every rebuild, so dependent values,
// rows that appear and rows that turn grey show at once.
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "core/cells/TriggerParam.h"
#include "core/params/ParamBase.h"
#include "ui/dialogs/ModalParamDlg.h"

namespace k2200::Ex {
class Setup;
class Param;
}

class ParamsDlg : public ModalParamDlg {
public:
    // The setup is not owned and must outlive the dialog.
    ParamsDlg(k2200::Ex::Setup& setup, bool viewOnly);
    ~ParamsDlg() override;

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyChoice() override;
    void ApplyText(const std::string& text, int id) override;
    void SelectCurrentChoice(int id) override;
    bool IsTextEntry(int) override { return true; }

private:
    std::shared_ptr<k2200::Ex::Param> ParamOf(int id) const;

    k2200::Ex::Setup& setup_;
    std::vector<std::shared_ptr<k2200::Ex::Param>> params_;
    size_t openValueCount_ = 0;
};

class ParamsNewDlg : public ModalParamDlg {
public:
    // The parameters of the dialog, bound to its working record.
    virtual void BuildParams(k2200::ParamList& out) = 0;

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyChoice() override;
    void ApplyText(const std::string& text, int id) override;
    void SelectCurrentChoice(int id) override;
    bool IsTextEntry(int id) override;
    std::string GetEditTitle() override;
    int GetEditMode() override;
    // Its parameters refuse a number beyond their type with their own limit.
    bool RefuseBeyondRange(const std::string&) override { return false; }

protected:
    k2200::ParamPtr ParamOf(int id) const;

private:
    // The variable chosen in the open choice list; null for none.
    k2200::VariablePtr ChosenVariable() const;

    std::map<int, k2200::ParamPtr> params_;
    k2200::ChoiceList choices_;
    int choicesOf_ = -1;
};

class MeasParamsDlg : public ParamsNewDlg {
public:
    // A copy of the cell; offerAllChannels binds the "All Channels" row to the
    // dialog's flag; noDetection goes to the instrument's conditions.
    void SetCell(const k2200::DataCellTypeParam& cell, bool viewOnly, bool offerAllChannels, bool noDetection);
    void GetCell(k2200::DataCellTypeParam& cell, bool& allChannels) const;
    const std::shared_ptr<k2200::ParamsConditions>& Conditions() const { return conditions_; }

    void BuildParams(k2200::ParamList& out) override;

private:
    k2200::DataCellTypeParam cell_;
    bool allChannels_ = false;
    std::shared_ptr<k2200::ParamsConditions> conditions_;
    // The first channel's trigger, which the conditions point to.
    k2200::TriggerParam trigger_;
};

// Parameters built by a function over the record it binds them to.
class BoundParamsDlg : public ParamsNewDlg {
public:
    using Builder = std::function<void(k2200::ParamList&)>;
    BoundParamsDlg(Builder build, bool viewOnly) : build_(std::move(build)) { readOnly = viewOnly; }
    void BuildParams(k2200::ParamList& out) override { build_(out); }

private:
    Builder build_;
};

// The openers: each dialog runs over a copy of the caller's record, which the
// copy replaces only on OK (true).
//
// The alarm-limit setup's document is what the dialog edits.
bool RunParamsDialog(k2200::Ex::Setup& setup, bool viewOnly);
// One measurement's analysis parameters; allChannels (when given) offers the
// "All Channels" row and receives its value on OK.
bool RunMeasParamsDialog(k2200::DataCellTypeParam& cell, bool viewOnly, bool* allChannels = nullptr,
                         bool noDetection = false);
// Any record whose parameters build binds to the copy it is given.
template <class Record>
bool RunParamsNewDialog(Record& record, const std::function<void(Record& copy, k2200::ParamList& out)>& build,
                        bool viewOnly) {
    Record copy = record;
    BoundParamsDlg dlg([&copy, &build](k2200::ParamList& out) { build(copy, out); }, viewOnly);
    if (!dlg.DoModal()) return false;
    record = std::move(copy);
    return true;
}
