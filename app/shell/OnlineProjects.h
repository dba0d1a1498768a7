#pragma once
// The online unit's condition script at start: for the loaded script the user
// is offered an analyser and a run-up project named "Online_<script>" holding
// the script's enabled measurements; when one was made the script's source
// settings go to the instrument's source slots.
#include "app/shell/ShellServices.h"

namespace shell {

class OnlineProjectsImport : public ConditionScriptService {
public:
    // The script of the data folder ("script.k58", with its condition project).
    void ImportOnlineProjects() override;
};

} // namespace shell
