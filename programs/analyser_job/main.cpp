// The analyser's measurement set-up and exports without its screen, for
// checking what it measures from outside:
//   k2200_analyser_job types [workdir:<folder>]
//     prints "basic <n> <type> <name>" for each "New Basic" entry and
//     "advanced <type> <name>" for each type "New Advanced" offers.
//   k2200_analyser_job new proj:<folder/project> meas:<entry>,... [workdir:<folder>]
//     a project with one measuring place holding one measurement per entry
//     ("basic:<n>" or "advanced:<type>", then ";<row>=<value>" edits), each
//     made with its defaults as the menus make it; prints "id:<set id>",
//     and "item <id> <entry>" for each with its parameters below it as
//     "  <name> = <value> <unit>".
//   k2200_analyser_job export proj:<folder/project> id:<set id> out:<folder> [fullscale:<value>] [workdir:<folder>]
//     the last reading of each measurement of the set exported as the
//     analyser's menu exports the active graph: <id>.csv (CSV), <id>.uff
//     (UFF) and <id>.wav (WAV) where the measurement offers the export; the
//     WAV's full scale is the one proposed, or fullscale: where the question
//     refuses the proposal.
// Code 0 on success.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/analyser/AnalyserExports.h"
#include "app/analyser/Analyzer.h"
#include "app/analyser/ItemList.h"
#include "app/screens/AnalyserPresets.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/params/catalogue/ParamDstDataType.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/records/ProjectItem.h"
#include "core/units/Unit.h"
#include "engine/meas/EngineRunner.h"
#include "engine/meas/RunnerBindings.h"
#include "modules/export/CsvConvertor.h"
#include "modules/export/UffConvertor.h"
#include "modules/export/WavConvertor.h"
#include "programs/ProgramSwitches.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/PathText.h"
#include "ui/text/ValueTexts.h"

namespace {

int fail(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    k2200::app_log().Logf(0, "analyser job: %s", text.c_str());
    return 1;
}

Instrument& instrument() {
    Instrument& i = Instrument::Global();
    if (i.slots.empty()) i.InitCnt(1, 1);
    return i;
}

// The type row of the measurement dialog over a cell, as "New Advanced" shows it.
std::shared_ptr<k2200::ParamDstDataType> type_row(k2200::DataCellTypeParam& cell,
                                                  const std::shared_ptr<k2200::ParamsConditions>& conditions) {
    for (const k2200::ParamPtr& param : cell.BuildParamList(conditions))
        if (auto row = std::dynamic_pointer_cast<k2200::ParamDstDataType>(param)) return row;
    return nullptr;
}

k2200::DataCell new_cell() {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    return item.Cell();
}

int Types() {
    AnalyserMeasPresetList* presets = AnalyserPresetList();
    if (!presets) return fail("no basic measurement list");
    for (size_t i = 0; i < presets->size(); ++i) {
        const AnalyserMeasPreset& entry = GetPreset(*presets, i);
        std::printf("basic %zu %d %s\n", i, int(entry.params.type), entry.name.c_str());
    }
    k2200::DataCell cell = new_cell();
    const auto row = type_row(cell.typeParam, instrument().CreateParamsConditions(false));
    if (!row) return fail("the measurement dialog has no type row");
    const std::vector<const k2200::TrText*> texts = row->GetTexts();
    for (k2200::DataType type : row->GetOffered()) {
        const size_t n = size_t(type);
        std::printf("advanced %d %s\n", int(type), n < texts.size() ? texts[n]->Get().c_str() : "");
    }
    return 0;
}

// The cell one entry makes: "basic:<n>" the list's entry as "New Basic" takes
// it, "advanced:<type>" the new measurement with that type chosen in its
// dialog; then each ";<name>=<value>" chosen or typed in that row of the dialog.
bool entry_cell(const std::string& entry, k2200::DataCell& cell, std::string& error) {
    std::stringstream parts(entry);
    std::string head;
    std::getline(parts, head, ';');
    const size_t colon = head.find(':');
    const std::string kind = head.substr(0, colon);
    const long value = colon == std::string::npos ? -1 : std::strtol(head.c_str() + colon + 1, nullptr, 10);
    cell = new_cell();
    const auto conditions = instrument().CreateParamsConditions(false);
    if (kind == "basic") {
        AnalyserMeasPresetList* presets = AnalyserPresetList();
        if (!presets || value < 0 || size_t(value) >= presets->size()) return error = "no basic entry " + entry, false;
        cell.typeParam = analyser::PresetParams(GetPreset(*presets, size_t(value)));
    } else {
        const auto row = kind == "advanced" && value >= 0 ? type_row(cell.typeParam, conditions) : nullptr;
        const auto type = static_cast<k2200::DataType>(value);
        if (!row || !row->IsValidValue(type)) return error = "type refused: " + entry, false;
        row->SetValue(type);
        if (cell.typeParam.type != type) return error = "type not taken: " + entry, false;
    }
    std::string edit;
    while (std::getline(parts, edit, ';')) {
        const size_t equals = edit.find('=');
        if (equals == std::string::npos) return error = "no value in " + edit, false;
        const std::string name = edit.substr(0, equals), text = edit.substr(equals + 1);
        // Each edit may change the rows, so the list is built again for each.
        const k2200::ParamList rows = cell.typeParam.BuildParamList(conditions);
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const k2200::ParamPtr& p) { return p->IsVisible() && p->GetKey() == name; });
        if (row == rows.end()) return error = "no row " + edit, false;
        try {
            // A row with choices takes the one shown with that text, as the dialog offers them.
            const k2200::ChoiceList choices = (*row)->GetChoices();
            if (choices.empty()) {
                (*row)->SetText(text);
                continue;
            }
            const auto chosen = std::find_if(choices.begin(), choices.end(), [&](const k2200::VariablePtr& c) {
                return c && (*row)->FormatVariable(*c) == text;
            });
            if (chosen == choices.end()) return error = "no choice " + edit, false;
            (*row)->Set(**chosen);
        } catch (...) {
            return error = "refused: " + edit, false;
        }
    }
    return true;
}

int New(const std::string& projectPath, const std::string& list) {
    std::string folder, file;
    if (!SignalAnalysis::EngineRunner::SplitProjectPath(projectPath, folder, file) || list.empty())
        return fail("usage: new proj:<folder/project> meas:<entry>,...");
    uint32_t setId = 0;
    if (const int32_t code = SignalAnalysis::CreateAnalyserSetProject(folder, file, setId); code != 0)
        return fail("project " + projectPath + " not created (" + std::to_string(code) + ")");
    Analyzer analyzer;
    int32_t code = 0;
    Analyzer::Errors errors;
    if (!analyzer.OpenProject(folder, file, code, errors)) return fail("project " + projectPath + " not opened");
    const k2200::k2200_item* place = analyzer.GetProject()->GetItem(setId);
    if (!place || !analyzer.GoToChild(place->parentId) || analyzer.GoToChild(setId) != place)
        return fail("the measuring place is not reached");
    // The set holds the entries only (ids first: a deletion may move the items).
    std::vector<uint32_t> made;
    for (const k2200::k2200_item* child : analyzer.GetChildren())
        if (child) made.push_back(child->id);
    for (uint32_t id : made)
        if (!analyzer.DeleteItem(id, errors)) return fail("the place's first measurements stay");
    std::printf("id:%u\n", setId);
    std::stringstream entries(list);
    std::string entry;
    uint32_t after = 0;
    while (std::getline(entries, entry, ',')) {
        k2200::DataCell cell;
        std::string error;
        if (!entry_cell(entry, cell, error)) return fail(error);
        const k2200::k2200_item* added = analyzer.CreateItem(entry, after, &cell, errors);
        if (!added) return fail("measurement " + entry + " not added");
        after = added->id;
        std::printf("item %u %s\n", added->id, entry.c_str());
        // The parameters as the measurement's Info shows them.
        for (const k2200::ParamPtr& param : cell.typeParam.BuildParamList(instrument().CreateParamsConditions(false)))
            if (param->IsVisible())
                std::printf("  %s = %s %s\n", param->GetKey().c_str(), param->GetValueText().c_str(),
                            param->GetUnitText().c_str());
    }
    if (analyzer.GetProject()->Save() != 0) return fail("project " + projectPath + " not saved");
    return 0;
}

// The full scale as the export's question takes it: the proposal shown, or
// when the question refuses that text, the one typed instead (0: none).
void run_wav(k2200::DataBuffer* buffer, const std::string& path, double typed) {
    double proposal = 0.0;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        proposal = analyser::ProposedFullScale(GetSignalAbsMax(buffer));
    }
    double fullScale = 0.0;
    if (!analyser::ParseFullScale(ui::GraphValueToTextPlain(proposal), fullScale)) {
        std::printf("item %u: full scale %g refused\n", buffer->ItemId(), proposal);
        if (!(typed > 0.0)) return;
        fullScale = typed;
    }
    int32_t encoding = InstrumentGlobals::Global().wavEncoding;
    if (encoding != 0 && encoding != 1) encoding = 0;
    WavConvertor job;
    job.Init(buffer, path, fullScale, encoding);
    job.Run();
}

int Export(const std::string& projectPath, uint32_t setId, const std::string& out, double fullScale) {
    std::string folder, file;
    if (!SignalAnalysis::EngineRunner::SplitProjectPath(projectPath, folder, file) || out.empty())
        return fail("usage: export proj:<folder/project> id:<set id> out:<folder>");
    if (!k2200::ensure_dir(out)) return fail("folder " + out + " not made");
    Analyzer analyzer;
    int32_t code = 0;
    Analyzer::Errors errors;
    if (!analyzer.OpenProject(folder, file, code, errors)) return fail("project " + projectPath + " not opened");
    if (!analyzer.OpenSet(setId)) return fail("set " + std::to_string(setId) + " not opened");
    int result = 0;
    for (k2200::DataBuffer* buffer : analyzer.GetBuffers()) {
        const std::string base = k2200::path_join(out, std::to_string(buffer->ItemId()));
        buffer->Open(k2200::data_dir(analyzer.GetProjectPath()), analyzer.GetProjectPath());
        const uint32_t count = uint32_t(buffer->Index().Count());
        if (count == 0 || !buffer->SelectRecord(count - 1)) {
            std::printf("item %u: no reading\n", buffer->ItemId());
            result = 1;
            continue;
        }
        std::printf("item %u: %u readings\n", buffer->ItemId(), count);
        // An array as the graph of the reading shows it; a single value as its
        // history graph shows it, over the trend that graph builds.
        if (buffer->HasStaticValues() && !buffer->StoredTrend()) {
            const k2200::Unit* unit = buffer->CellParams().GetUnit();
            buffer->RebuildStoredTrend(unit ? *unit : k2200::kNoUnit, nullptr);
        }
        const bool current = CanExportCsvCurrent(buffer);
        if (current || CanExportCsvAll(buffer)) {
            CsvConvertor job(current, std::string());
            job.endPauseMs = 0;
            job.AddFile(buffer, base);
            job.Run();
        }
        if (CanExportUff(buffer)) {
            UffConvertor job;
            job.Init(buffer, base + ".uff");
            job.Run();
        }
        if (CanExportWav(buffer)) run_wav(buffer, base + ".wav", fullScale);
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    AppPaths::Init(switch_value(argc, argv, "workdir:"));
    k2200::app_log().Open(utils::CombinePath(AppPaths::LogDir(), "analyser_job.log"), 100000, 5);
    InstallAnalyserPresets();
    const std::string command = argc > 1 ? argv[1] : "";
    const std::string project = switch_value(argc, argv, "proj:");
    if (command == "types") return Types();
    if (command == "new") return New(project, switch_value(argc, argv, "meas:"));
    if (command == "export") {
        // Read as the screen's question reads it: one finite number, else none.
        double fullScale = 0.0;
        analyser::ParseFullScale(switch_value(argc, argv, "fullscale:"), fullScale);
        return Export(project, uint32_t(std::strtoul(switch_value(argc, argv, "id:").c_str(), nullptr, 10)),
                      switch_value(argc, argv, "out:"), fullScale);
    }
    return fail("usage: types | new proj:<folder/project> meas:<entry>,... | export proj:<folder/project> id:<n> out:<folder>");
}
