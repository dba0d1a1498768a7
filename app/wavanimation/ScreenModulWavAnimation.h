#pragma once
// The screen of the waveform animation module: analyser projects in their own
// projects folder, an open one shown in a WavAnimationWnd over the screen's
// analyser project holder.
#include <memory>
#include <string>

#include "app/analyser/Analyzer.h"
#include "app/projectscreen/ScreenModulProject2.h"

class ScreenModulWavAnimation : public ScreenModulProject2 {
public:
    static constexpr unsigned kModule = 20;
    static constexpr const char* kProjectsFolder = "QR7wavanimation";

    ScreenModulWavAnimation();
    ~ScreenModulWavAnimation() override;

    bool HasRecordPreview() override { return false; }
    std::string GetProjectsFolderName() override { return kProjectsFolder; }
    // The module's name without blanks (empty: New proposes 01, 02, ...).
    std::string GetDefaultProjectName() override;
    const std::string& GetMenu1Caption() override;
    void CreateProject(const std::string& name) override;
    void CopyProject(const std::string& source, const std::string& name) override;
    void RenameProject(const std::string& oldName, const std::string& newName) override;
    void ClearProject(const std::string& name) override;
    std::unique_ptr<Project2Wnd> CreateProjectWnd(const std::string& name) override;
    int OnProjectClosed(bool programEnds) override;
    bool ProjectHasData(const std::string& name) override;

    Analyzer& GetAnalyzer() { return analyzer_; }

private:
    Analyzer analyzer_;
};

// Registers the screen under its module number in the shell's module table.
void RegisterWavAnimationScreen();
