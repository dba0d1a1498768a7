#pragma once
// What the screen-service tests share: a prompt that records messages and
// answers questions and text entries from scripts, and a plain screen.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "app/screens/Screen.h"
#include "system/utils/UserPrompt.h"

namespace servicestest {

class ScriptedPrompt : public utils::UserPrompt {
public:
    ScriptedPrompt() { utils::SetUserPrompt(this); }
    ~ScriptedPrompt() override { utils::SetUserPrompt(nullptr); }
    ScriptedPrompt(const ScriptedPrompt&) = delete;
    ScriptedPrompt& operator=(const ScriptedPrompt&) = delete;

    void ShowMessage(const std::string& caption, const std::string& text) override {
        shown.emplace_back(caption, text);
    }
    bool RetryDataDisc(int) override { return false; }
    bool EditText(const std::string& title, std::string& text, int maxLength, const std::string& refusedChars,
                  const std::string&) override {
        edits.emplace_back(title, text);
        lengths.push_back(maxLength);
        refused.push_back(refusedChars);
        if (entries.empty()) return false;
        text = entries.front();
        entries.pop_front();
        return true;
    }
    bool AskYesNo(const std::string& question) override {
        questions.push_back(question);
        if (answers.empty()) return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }

    // Button questions: the caption and mask kept, the next scripted bit
    // answered (0, closed, when none is left).
    int AskButtons(const std::string& caption, const std::string&, int buttons) override {
        buttonQuestions.emplace_back(caption, buttons);
        if (buttonAnswers.empty()) return 0;
        const int bit = buttonAnswers.front();
        buttonAnswers.pop_front();
        return bit;
    }
    void BeginBusy(const std::string& text) override { busy.push_back("+" + text); }
    void EndBusy() override { busy.push_back("-"); }

    std::vector<std::pair<std::string, std::string>> shown;
    // Title and the initial text of each entry.
    std::vector<std::pair<std::string, std::string>> edits;
    std::vector<int> lengths;
    std::vector<std::string> refused;
    std::deque<std::string> entries;
    std::vector<std::string> questions;
    std::deque<bool> answers;
    std::vector<std::pair<std::string, int>> buttonQuestions;
    std::deque<int> buttonAnswers;
    // "+text" when a busy window begins, "-" when it ends.
    std::vector<std::string> busy;
};

// A screen with nothing of its own.
class PlainScreen : public Screen {
public:
    void OnCreateScreen() override {}
    void Close(bool) override {}
    void GetTitle(std::string& out) override { out = "Plain"; }
    void UpdateKeyBar() override {}
    void SetupKeys() override {}
    plat::Window* GetLayerWnd() override { return nullptr; }
    void UpdateStatusBar() override {}
};

} // namespace servicestest
