#include "app/wavanimation/ScreenModulWavAnimation.h"

#include <algorithm>

#include "app/screens/ScreenLauncher.h"
#include "app/shell/ShellScreen.h"
#include "app/wavanimation/WavAnimationWnd.h"
#include "core/projects/Project.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/records/ProjectItem.h"
#include "core/text/CodePages.h"
#include "core/texts/MenuSection.h"
#include "settings/instrument/Instrument.h"
#include "system/utils/UtilsError.h"

namespace {

// The analyser's open failure as the screen's error: its texts, else the code's.
utils::UtilsError open_error(int32_t code, const Analyzer::Errors& errors) {
    std::string text;
    for (const std::string& line : errors) text += (text.empty() ? "" : "\n") + line;
    if (const auto made = utils::MakeError(code); text.empty() && made) return *made;
    return utils::UtilsError(text, "waveform animation: project not opened");
}

} // namespace

ScreenModulWavAnimation::ScreenModulWavAnimation() = default;

ScreenModulWavAnimation::~ScreenModulWavAnimation() {
    // The window and the engine hold the analyser's buffers: they go first.
    ReleaseEngine();
    CloseProject(true);
}

std::string ScreenModulWavAnimation::GetDefaultProjectName() {
    const std::string* caption = screens::ModuleInfoOf(static_cast<int>(kModule)).caption;
    std::string name = caption ? *caption : std::string();
    std::erase(name, ' ');
    return name;
}

const std::string& ScreenModulWavAnimation::GetMenu1Caption() {
    static const std::string none;
    return none;
}

void ScreenModulWavAnimation::CreateProject(const std::string& name) {
    k2200::k2200_item top;
    k2200::make_default_measplace_item(top);
    top.id = 1;
    top.SetName(name, k2200::kUtf8CodePageNumber);
    // The place measures with the instrument's sources as they are now.
    Instrument::Global().GetSourcesSettings(top.Place());
    utils::ThrowOnError(k2200::ProjectAnalyser::CreateProject(GetProjectsDir(), name, top, nullptr));
}

void ScreenModulWavAnimation::CopyProject(const std::string& source, const std::string& name) {
    // The copy takes the structure and settings, not the readings.
    utils::ThrowOnError(k2200::ProjectAnalyser::CopyStructure(GetProjectsDir(), name, source));
}

void ScreenModulWavAnimation::RenameProject(const std::string& oldName, const std::string& newName) {
    utils::ThrowOnError(k2200::Project::Rename(GetProjectsDir(), newName, oldName));
}

void ScreenModulWavAnimation::ClearProject(const std::string& name) {
    utils::ThrowOnError(k2200::ProjectAnalyser::ResetProject(GetProjectsDir(), name));
}

std::unique_ptr<Project2Wnd> ScreenModulWavAnimation::CreateProjectWnd(const std::string& name) {
    // One analyser holds one project: a window still open shows its buffers,
    // so it goes (and its project is saved) before the next project is loaded.
    if (Window()) CloseProject(false);
    int32_t code = 0;
    Analyzer::Errors errors;
    if (!analyzer_.OpenProject(GetProjectsDir(), name, code, errors)) throw open_error(code ? code : 13, errors);
    return std::make_unique<WavAnimationWnd>(name, analyzer_);
}

int ScreenModulWavAnimation::OnProjectClosed(bool programEnds) {
    (void)programEnds;
    analyzer_.CloseProject();
    return 0;
}

bool ScreenModulWavAnimation::ProjectHasData(const std::string& name) {
    return k2200::ProjectAnalyser::ProjectHasData(GetProjectsDir(), name);
}

void RegisterWavAnimationScreen() {
    shell::RegisterModuleScreen(ScreenModulWavAnimation::kModule, [] {
        return std::unique_ptr<shell::ShellScreen>(std::make_unique<ScreenModulWavAnimation>());
    });
}
