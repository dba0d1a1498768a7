#pragma once
// The project screen the advanced balancer window runs in for the tests,
// reduced to opening a project folder (list operations are refused), and
// the project files the tests start from.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/advbalancer/AdvBalancerWnd.h"
#include "app/projectscreen/ScreenModulProject2.h"
#include "core/texts/MenuSection.h"
#include "modules/balancing/AdvBalancerProject.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/UtilsError.h"

namespace advtest {

inline constexpr unsigned kAdvModule = 19;
inline constexpr const char* kAdvFolder = "QR7advbal";

class AdvHostScreen : public ScreenModulProject2 {
public:
    AdvBalancerWnd* Wnd() const { return dynamic_cast<AdvBalancerWnd*>(Window()); }
    k2200::AdvBalancerProject& Project() { return project_; }
    bool HasRecordPreview() override { return false; }
    std::string GetProjectsFolderName() override { return kAdvFolder; }
    std::string GetDefaultProjectName() override { return "Rotor"; }
    const std::string& GetMenu1Caption() override { return k2200::texts::Menu.Project; }
    void CreateProject(const std::string&) override { Refuse(); }
    void CopyProject(const std::string&, const std::string&) override { Refuse(); }
    void RenameProject(const std::string&, const std::string&) override { Refuse(); }
    void ClearProject(const std::string&) override { Refuse(); }
    std::unique_ptr<Project2Wnd> CreateProjectWnd(const std::string& name) override {
        if (project_.Load(GetProjectPath(name)) != k2200::RC_OK) throw utils::UtilsError("damaged", "test: load");
        return std::make_unique<AdvBalancerWnd>(this, name, project_);
    }
    int OnProjectClosed(bool) override { return 0; }
    bool ProjectHasData(const std::string&) override { return true; }

private:
    static void Refuse() { throw utils::UtilsError("refused", "test: list operation"); }
    k2200::AdvBalancerProject project_;
};

// The folder of a project below the data folder.
inline std::string adv_project_dir(const std::string& name) {
    return (std::filesystem::path(AppPaths::DataDir()) / kAdvFolder / name).string();
}

// Writes the project into its folder (call from the rig's prepare step).
inline void write_adv_project(const std::string& name, const k2200::AdvBalancerProject& project) {
    std::filesystem::create_directories(adv_project_dir(name));
    k2200::AdvBalancerProject copy = project;
    ASSERT_EQ(copy.SaveAs(adv_project_dir(name)), k2200::RC_OK);
}

inline k2200::AdvBalancerProject read_adv_project(const std::string& name) {
    k2200::AdvBalancerProject p;
    EXPECT_EQ(p.Load(adv_project_dir(name)), k2200::RC_OK);
    return p;
}

} // namespace advtest
