#include "app/screens/NotesFiles.h"

#include <cerrno>
#include <cstring>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/notes/NotesFile.h"
#include "core/text/CodePages.h"
#include "core/text/Format.h"
#include "core/text/TextFile.h"
#include "core/texts/MenuProjectSection.h"
#include "core/texts/MessagesSection.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/MyDialogNotes.h"
#include "ui/dialogs/MyDialogNotices.h"
#include "ui/dialogs/NoticePhrases.h"
#include "ui/text/EncodingTexts.h"

namespace notes {

namespace {

using k2200::texts::Messages;

bool run_notes_dialog(const std::string& caption, std::vector<k2200::Note>& list, int a, int b) {
    (void)a, (void)b;
    MyDialogNotes dialog(k2200::texts::MenuProject.Notices, caption, list, 0);
    if (dialog.DoModal() != MyDialog::kConfirmed) return false;
    list = dialog.Notes();
    return true;
}

bool run_notice_dialog(const std::string& caption, std::string& text) {
    MyDialogNotices dialog(text, k2200::texts::MenuProject.Notices, caption, std::vector<std::string>{});
    if (dialog.DoModal() != MyDialog::kConfirmed) return false;
    text = dialog.GetText();
    return true;
}

// The code page TextFile takes for the language's page.
int32_t file_code_page() {
    const int32_t page = LanguageCodePage();
    return page == k2200::kUtf8CodePageNumber ? k2200::TextFile::kUtf8 : page;
}


} // namespace

bool EditItemNotes(const std::string& projectFolder, int itemNumber, const std::string& caption, bool& changed,
                   int a, int b, const NotesEditor& editor) {
    const std::string folder = k2200::path_join(projectFolder, "notices");
    const std::string file = k2200::path_join(folder, k2200::format("Notices_%05d.txt", itemNumber));
    return EditNotes(projectFolder, folder, file, caption, changed, a, b, editor);
}

bool EditNotes(const std::string& projectFolder, const std::string& notesFolder, const std::string& notesFile,
               const std::string& caption, bool& changed, int a, int b, const NotesEditor& editor) {
    changed = false;
    utils::UserPrompt& prompt = utils::GetUserPrompt();
    std::vector<k2200::Note> read;
    if (k2200::path_exists(notesFile) || !k2200::path_exists(projectFolder)) {
        k2200::NotesFile reader;
        if (!reader.Load(notesFile, read)) {
            read.clear();
            // A damaged file may be edited from an empty list (saving then
            // replaces it) or left alone.
            CMsgDlg box(Messages.NoticesNotOpened, msgbits::kOk | msgbits::kCancel, 0, reader.ErrorText());
            if (box.DoModal() != msgbits::kOk) return false;
        }
    }
    std::vector<k2200::Note> edited = read;
    if (!(editor ? editor : run_notes_dialog)(caption, edited, a, b)) return true;
    if (edited == read) return true;
    if (edited.empty()) {
        if (!k2200::path_exists(notesFile) || k2200::remove_file(notesFile, nullptr) == k2200::RC_OK) {
            changed = true;
            return true;
        }
        prompt.ShowMessage(Messages.NoticesNotSaved, std::strerror(errno));
        return false;
    }
    if (!notesFolder.empty() && !k2200::ensure_dir(notesFolder)) {
        prompt.ShowMessage(Messages.ErrCreatDir, std::strerror(errno));
        return false;
    }
    k2200::NotesWriter writer;
    if (!writer.Save(notesFile, edited)) {
        prompt.ShowMessage(Messages.NoticesNotSaved, writer.ErrorText());
        return false;
    }
    changed = true;
    return true;
}

bool EditNoticesFile(const std::string& path, const std::string& caption, const NoticeEditor& editor) {
    utils::UserPrompt& prompt = utils::GetUserPrompt();
    if (path.empty()) {
        prompt.ShowMessage(Messages.NoticesNotOpened, {});
        return false;
    }
    std::string text;
    {
        k2200::TextFile file;
        if (!file.OpenRead(path, file_code_page()) || !file.ReadAll(text)) text.clear();
    }
    if (!(editor ? editor : run_notice_dialog)(caption, text)) return true;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    if (text.empty()) {
        k2200::remove_file(path, nullptr);
        return true;
    }
    k2200::TextFile file;
    if (!file.OpenWrite(path, file_code_page()) || !file.WriteNarrow(ui::CStringToMb(text, LanguageCodePage()))) {
        prompt.ShowMessage(Messages.NoticesNotSaved, {});
        return false;
    }
    return true;
}

} // namespace notes
