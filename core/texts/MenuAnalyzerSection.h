/*
 * Declares the section object behind the analyser menu: the constructor registers its public
 * strings once, and the menu's code then reads them through the shared global.
 */
#pragma once
// Section "MenuAnalyzer": the analyser screen's menu.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class MenuAnalyzerSection : public TextSection {
public:
    MenuAnalyzerSection();

    std::string NewSet;
    std::string NewLevel1;
    std::string NewLevel2;
    std::string SetShortcut;
    std::string Level1Shortcut;
    std::string Level2Shortcut;
    std::string ClearChecks;
    std::string SaveData;
    std::string ExportToAnalyzer;
    std::string ExportToRunup;
    std::string ExportToOnline;
    std::string EnterSpeed;
    std::string EnterLinearSpeed;
    std::string CancelSpeed;
    std::string CancelLinearSpeed;
    std::string Lock;
    std::string Unlock;
    // This is a state, not a command like Lock and Unlock, and its key has the same lower-case
    // first letter.
    std::string locked;
};

extern MenuAnalyzerSection MenuAnalyzer;

} // namespace k2200::texts
