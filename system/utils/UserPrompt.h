#pragma once
// The few questions and messages that the utility layer puts to the user,
// behind a small interface so that the utilities work (and are tested) without
// a screen. The dialogs install their own prompt at start-up; until then the
// default shows nothing and gives up where it is asked to wait.
#include <string>

namespace utils {

class UserPrompt {
public:
    virtual ~UserPrompt() = default;

    // A modal message with the single confirm button: the caption in bold and
    // the text, one message per line, centred. Returns when the user confirms.
    // The default shows nothing (the failure is already in the log).
    virtual void ShowMessage(const std::string& caption, const std::string& text);

    // The data disc is missing: true when the user asks to look again, false
    // when the user gives up. pass counts the askings from 0 (giving up is
    // offered from pass 2 on). The default gives up.
    virtual bool RetryDataDisc(int pass);

    // The text entry dialog: the title, the text (the initial text in, the
    // entered text out), at most maxLength characters, the characters the
    // dialog refuses to take, and a hint line below the field. True when the
    // user confirms. The default cancels.
    virtual bool EditText(const std::string& title, std::string& text, int maxLength, const std::string& refused,
                          const std::string& hint);

    // A yes/no question (for example "Overwrite %s?" filled in): true for yes.
    // The default answers no.
    virtual bool AskYesNo(const std::string& question);

    // A message box with the answers of the button bits (the message box's
    // shared bits: 0x4 No, 0x8 Yes, 0x20 OK, ...): the bit of the answer
    // taken, 0 when the box was closed otherwise. The default closes it.
    virtual int AskButtons(const std::string& caption, const std::string& text, int buttons);

    // The busy window of lengthy work on the interface thread: shown from
    // BeginBusy to the matching EndBusy (calls nest). The default shows nothing.
    virtual void BeginBusy(const std::string& text);
    virtual void EndBusy();
};

// The busy window of the prompt in use for the scope's lifetime.
class BusyScope {
public:
    explicit BusyScope(const std::string& text);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    UserPrompt& prompt_;
};

// The prompt in use; never null.
UserPrompt& GetUserPrompt();
// Installs a prompt (it must outlive its use); null restores the default.
void SetUserPrompt(UserPrompt* prompt);

// How often and how far apart the disc is looked for after each retry.
inline constexpr int kDataDiscChecks = 21;
inline constexpr int kDataDiscCheckPauseMs = 200;

// The folder of the instrument's data disc. While the disc is missing the user
// is asked whether to look again; each retry looks up to kDataDiscChecks times.
// Empty when the user gives up.
std::string WaitForDataDisc();

// True when the folder exists or was created with its parents; otherwise shows
// a message naming the folder and returns false.
bool CreateDirWithMessage(const std::string& folder);

// disc/sub-folder made through CreateDirWithMessage; false (empty) without a
// disc, for a name that is no single entry, or when it was not made.
bool CreateDataDiscSubDir(const std::string& subFolder);
std::string GetDataDiscSubDirCreated(const std::string& subFolder);
// The disc (not waited for) holds the single entry name.
bool ExistsOnDataDisc(const std::string& name);
// The project screens offer their disc import and transfer items.
inline bool IsFlashImportEnabled() { return true; }

} // namespace utils
