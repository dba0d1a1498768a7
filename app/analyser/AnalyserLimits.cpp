// The alarm limits of a measurement of the open place: its limits document
// bound to the measurement's cell (values in the measurement's unit), edited
// in the limits dialog and stored with the project's alarm levels.
#include <json/value.h>

#include "app/analyser/ItemList.h"
#include "app/analyser/ScreenModulAnalyser.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/CellLimitsInput.h"
#include "core/limits/AlarmParams.h"
#include "core/limits/LimitsSetup.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/IsoMachineClass.h"
#include "core/records/ProjectItem.h"
#include "core/texts/LimitsSection.h"
#include "core/texts/MessagesSection.h"
#include "graphs/kinds/GraphStaticWideband.h"
#include "graphs/window/GraphWnd.h"
#include "settings/instrument/Instrument.h"
#include "ui/paramdlg/ParamsDlg.h"

namespace {

namespace texts = k2200::texts;

// The measurement's first channel as the setup reads it: its ISO machine
// group is defined when the instrument holds a valid class for it.
class MachineClassFlags : public k2200::Ex::ChannelRecordFlags {
public:
    explicit MachineClassFlags(const k2200::IsoMachineClass* machineClass)
        : defined_(machineClass && machineClass->IsValid()) {}
    uint8_t FlagByte() const override { return defined_ ? 1 : 0; }

private:
    bool defined_;
};

} // namespace

bool ScreenModulAnalyser::SelectedGraphAcceptsLimits() const {
    // Only the overall-value graphs check their values against limits.
    return graphWnd_ && dynamic_cast<k2200::CGraphStaticWideband*>(graphWnd_->GetActiveGraph()) != nullptr;
}

void ScreenModulAnalyser::EditMeasLimits() {
    k2200::DataBuffer* buffer = graphWnd_ ? graphWnd_->GetActiveData() : nullptr;
    if (!buffer || !analyzer_.GetProject()) return;
    const k2200::k2200_item& item = buffer->Item();
    // The maker's database owns these limits: they are shown, never changed.
    const bool viewOnly = analyser::HasDatabaseLink(item);
    if (viewOnly) MsgBox(texts::Messages.CannotEditItem, texts::Messages.CannotEditQuesselItems);
    Json::Value levels = analyzer_.GetProjectLimits();
    if (!levels.isArray() || levels.empty()) k2200::Ex::MakeDefaultAlarmLevels(levels);
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    const MachineClassFlags channel(Instrument::Global().GetMachineSettingsForCell(cell));
    k2200::Ex::LimitsSetup setup(analyzer_.GetItemLimits(item.id), levels,
                                 k2200::Ex::LimitsCell::FromInput(k2200::limits_input_of(cell)), &channel);
    bool ok = false;
    {
        StatusMessageScope shown(texts::Limits.Limits);
        ok = dialogs_.limits ? dialogs_.limits(setup, viewOnly) : RunParamsDialog(setup, viewOnly);
    }
    UpdateStatusBar();
    if (!ok || viewOnly) return;
    // Stored with the project's limits document when the project closes.
    analyzer_.SetItemLimits(item.id, setup.document, levels);
    graphWnd_->SetLimitsDocument(&analyzer_.GetProject()->Extension());
    graphWnd_->RefreshGraphs(false);
}
