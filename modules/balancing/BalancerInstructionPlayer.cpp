/*
 * Maps the settings and the balancing step to a picture folder and plays its frames. Show picks
 * the folder, falls back to "none" when it is not a directory and loads only when the folder
 * differs from the last one. Show comes before Start, which relies on the flag it sets.
 */
#include "modules/balancing/BalancerInstructionPlayer.h"

#include <filesystem>
#include <system_error>

#include "core/balancer/BalancerSettings.h"
#include "settings/paths/AppPaths.h"

namespace k2200 {

namespace {

namespace fs = std::filesystem;

// The picture folder of each rotor picture type; empty for none.
const char* rotor_folder(uint32_t type) {
    switch (type) {
    case 0: return "01";
    case 1: return "02";
    case 2: return "03";
    case 3: return "04";
    case 6: return "05";
    default: return nullptr;
    }
}

// The overload with an error code does not throw, so a missing or unreadable path simply counts as
// no folder.
bool is_folder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

} // namespace

std::string BalancerPictureFolder(const std::string& root, const BalancerSettings& settings,
                                  const BalancerPictureStep& step, bool* none) {
    const char* rotor = rotor_folder(settings.kind);
    if (none) *none = rotor == nullptr;
    fs::path p = fs::path(root);
    if (!rotor) return (p / "none").string();
    p /= rotor;
    const bool viewable = settings.kind == 0 || settings.kind == 1 || settings.kind == 6;
    // Kinds 2 and 3 have just the left view. For example kind 6 with option1 0, plane 1 and step 0
    // gives 05/right/plane2/trial/plane1.
    p /= viewable && settings.option1 == 0 ? "right" : "left";
    if (step.base) {
        p /= "base";
    } else {
        p /= step.plane == 0 ? "plane1" : "plane2";
        if (step.initial)
            p /= "init";
        else if (step.step < 0)
            p /= "correction";
        else
            p = p / "trial" / (step.step == 0 ? "plane1" : "plane2");
    }
    if (step.movie) p /= settings.settingA == 2 ? "anim" : "movie";
    return p.string();
}

std::string BalancerInstructionPlayer::Root() const {
    return root_.empty() ? (fs::path(AppPaths::BmpDir()) / "balancer").string() : root_;
}

bool BalancerInstructionPlayer::Show(int height, const BalancerSettings& settings, const BalancerPictureStep& step) {
    bool none = false;
    const std::string root = Root();
    std::string folder = BalancerPictureFolder(root, settings, step, &none);
    const std::string noneFolder = (fs::path(root) / "none").string();
    if (!is_folder(folder)) folder = noneFolder;
    playsNone_ = folder == noneFolder;
    // Only the path is compared: the same folder asked for at another height keeps its frames and
    // goes on playing.
    if (folder != folder_) {
        Stop();
        Clear();
        folder_ = folder;
        Load(folder, height, true);
        Invalidate();
    }
    // The same "none" folder serves rotor pictures with and without a folder
    // of their own.
    noPictures_ = none || FrameCount() == 0;
    return FrameCount() > 0;
}

void BalancerInstructionPlayer::Start(bool backwards) {
    if (noPictures_) return;
    Play(backwards, kFrameIntervalMs, kFrameSteps);
}

} // namespace k2200
