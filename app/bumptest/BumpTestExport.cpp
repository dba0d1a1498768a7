// The bump test's two exports: its measured spectra as a new one-place
// analyser project, in the analyser's folder or on the data disc. The name is
// asked until it is a plain, free entry; the analyser's buffer exporter does
// the writing under the processors dialog.
#include <mutex>

#include "app/analyser/AnalyserJobs.h"
#include "app/bumptest/ScreenModulBumpTest.h"
#include "app/projectscreen/ProjectListCommands.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/BumpTestInRouteSettings.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MenuAnalyzerSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ModulsSection.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/FilesAndPaths.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/jobs/ProcessorsDlg.h"
#include "ui/text/TitleTexts.h"

namespace texts = k2200::texts;

// The default runner blocks in the processors dialog. Because a reference to the one static object
// is returned, a caller may assign another runner, which then serves each later export. A runner
// must be done with the job when it returns: the job is a local of the export, which reads its
// result straight afterwards.
ScreenModulBumpTest::JobRunner& ScreenModulBumpTest::RunJob() {
    static JobRunner runner = [](Processor& job, const std::string& title) {
        ProcessorsDlg dlg;
        dlg.SetProcessor(title, &job);
        dlg.DoModal();
    };
    return runner;
}

// The bump test settings are put in last, so they replace whatever the instrument's settings left
// in that member. They are a copy, and later changes to settings_ do not reach the export.
void ScreenModulBumpTest::GetExportSettings(k2200::MeasPlaceSettings& out) const {
    Instrument::Global().GetSourcesSettings(out);
    out.bumpTest = std::make_unique<k2200::BumpTestInRouteSettings>(settings_);
}

// True comes back only when the job ends with RC_OK. No cells or no name gives false without a job
// being run.
bool ScreenModulBumpTest::ExportBuffersToAnalyzer(const std::string& folder, const std::string& caption,
                                                  const k2200::MeasPlaceSettings& settings,
                                                  const std::vector<k2200::DataBuffer*>& cells,
                                                  const std::string& title) {
    if (cells.empty()) return false;
    const std::string proposal = projectscreen::FreeName(folder, title);
    const std::string name = projectscreen::EnterNameUntil(proposal, [&folder](const std::string& entered) {
        // Only a plain entry is ever joined to the folder.
        if (!k2200::is_valid_file_name(entered) || !k2200::is_safe_name(entered)) {
            CMsgDlg(texts::Messages.InvalidName, msgbits::kOk, 0, {}).DoModal();
            return false;
        }
        // This check comes second because the path may be joined only from an entry that passed
        // the test above.
        if (k2200::path_exists(k2200::path_join(folder, entered))) {
            CMsgDlg(k2200::InterfaceErrorToText(k2200::RC_EXISTS), msgbits::kOk, 0, {}).DoModal();
            return false;
        }
        return true;
    });
    // Leaving here comes before the renaming, so an export without a name changes no buffer.
    if (name.empty()) return false;
    // The project's measurements are named by what they measure.
    for (k2200::DataBuffer* buffer : cells) {
        // Each lock is held for one rename only and is free again before the job runs.
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        buffer->SetItemName(ui::MeasTitleToText(buffer->CellParams(), true, true));
    }
    AnalyzerBufExporter job;
    // The job gets the settings by address, so they must live until the runner returns.
    job.Setup(folder, name, &settings, cells);
    RunJob()(job, caption);
    return job.Result() == k2200::RC_OK;
}

bool ScreenModulBumpTest::ExportBuffersToDataDisc(const k2200::MeasPlaceSettings& settings,
                                                  const std::vector<k2200::DataBuffer*>& cells,
                                                  const std::string& title) {
    if (cells.empty()) return false;
    const std::string disc = utils::WaitForDataDisc();
    if (disc.empty()) return false;
    const std::string folder = k2200::path_join(disc, "QR7analyser");
    // The folder must exist before the name is asked, since the proposal and the check for a taken
    // name both refer to it.
    if (!utils::CreateDirWithMessage(folder)) return false;
    return ExportBuffersToAnalyzer(folder, utils::ToNextGenerationName(texts::Messages.SavingToQuessel), settings,
                                   cells, title);
}

void ScreenModulBumpTest::ExportTest(bool toDisc) {
    // While an engine exists, its run may still be changing the cells, so nothing is exported.
    if (Engine()) return;
    k2200::MeasPlaceSettings settings;
    GetExportSettings(settings);
    if (toDisc)
        ExportBuffersToDataDisc(settings, actual, texts::Moduls.BumpTest);
    else
        ExportBuffersToAnalyzer(AppPaths::AnalyserDir(), texts::MenuAnalyzer.ExportToAnalyzer, settings, actual,
                                texts::Moduls.BumpTest);
}
