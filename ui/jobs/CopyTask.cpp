#include "ui/jobs/CopyTask.h"

#include <chrono>
#include <thread>

#include "core/files/Disks.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/CommonSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MessagesSection.h"
#include "ui/dialogs/MsgDlg.h"

using k2200::texts::Common;
using k2200::texts::Messages;

namespace fstask {

Copy::Copy(bool sizeLimit, bool skipExisting, bool overwriteExisting, std::vector<Item> items)
    : sizeLimit_(sizeLimit), skipExisting_(skipExisting), overwriteExisting_(overwriteExisting),
      items_(std::move(items)) {}

Copy::~Copy() { Stop(); }

bool Copy::AcceptName(const std::string& name) { return k2200::is_safe_name(name) && k2200::is_valid_file_name(name); }

void Copy::OnProgress() { Processor::SetDone(doneBytes + currentFileBytes); }

void Copy::Run() {
    uint64_t total = 0;
    for (const Item& item : items_) k2200::add_path_size(total, item.first);
    Processor::SetTotal(total);
    Reset(total);
    OnProgress();
    goOn_ = true;
    for (size_t i = 0; i < items_.size() && goOn_ && KeepRunning(); ++i) {
        const std::string source = items_[i].first;
        std::string destination = items_[i].second;
        for (bool again = true; again && goOn_;) {
            again = false;
            k2200::app_log().Log(0, k2200::format("Copy %s to %s", source.c_str(), destination.c_str()));
            try {
                CopyItem(source, destination);
                k2200::app_log().Log(0, "Copy ok");
            } catch (const Exception& e) {
                k2200::app_log().Log(0, k2200::format("Copy exception %d", e.code));
                SetCurrentName(destination, currentName_);
                switch (OnError(e.code)) {
                case msgbits::kSkip: SkipItem(source); break;
                case msgbits::kRewrite: again = OverwriteItem(source, destination); break;
                case msgbits::kRename:
                    if (RenameTarget(destination))
                        again = true;
                    else
                        SkipItem(source);
                    break;
                default: goOn_ = false;
                }
            } catch (...) {
                k2200::app_log().Log(0, "Copy exception unknown");
                OnError(13);
            }
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(endPauseMs));
}

void Copy::CopyItem(const std::string& source, const std::string& destination) {
    if (!k2200::path_exists(source)) return;
    Check(!k2200::path_exists(destination), 9);
    Check(!sizeLimit_ || k2200::fits_file_size_limit(source), 23);
    Check(k2200::has_space_for(source, k2200::parent_path(destination)), 23);
    BeforeItem(source, destination);
    if (!k2200::is_dir(source)) {
        ThrowIfError(k2200::delete_file_safe(destination));
        ThrowIfError(k2200::copy_new_file(source, destination, this, nullptr));
        ThrowIfError(k2200::unmark_err(destination));
    } else {
        ThrowIfError(k2200::prepare_dir(destination, nullptr));
        ThrowIfError(k2200::copy_directory(source, destination, this, nullptr));
        ThrowIfError(k2200::finish_dir(destination));
    }
    AfterItem(source, destination);
}

void Copy::SkipItem(const std::string& source) {
    uint64_t size = 0;
    k2200::add_path_size(size, source);
    doneBytes += size;
    currentFileBytes = 0;
    OnProgress();
}

bool Copy::OverwriteItem(const std::string& source, const std::string& destination) {
    const k2200::ResultCode code = k2200::delete_safe(destination);
    if (code == k2200::RC_OK) return true;
    const int answer = Ask(k2200::format("%s (%s)\n%s", Messages.CannotRewriteItem.c_str(), currentName_.c_str(),
                                         k2200::InterfaceErrorToText(code).c_str()),
                           msgbits::kCancel | msgbits::kSkip, "");
    if (answer == msgbits::kSkip)
        SkipItem(source);
    else
        goOn_ = false;
    return false;
}

void Copy::SetCurrentName(const std::string& destination, std::string& name) {
    name = k2200::path_file_name(destination);
}

bool Copy::RenameTarget(std::string& destination) {
    const std::string name = GetQuestionCaption();
    if (!AcceptName(name)) return false;
    destination = k2200::path_join(k2200::parent_path(destination), name);
    return true;
}

std::string Copy::FormatExistsQuestion() { return k2200::FormatText(Common, Common.Exists, currentName_); }

int Copy::OnError(int code) {
    if (code == 9) {
        if (overwriteExisting_) return msgbits::kRewrite;
        if (skipExisting_) return msgbits::kSkip;
        const int buttons = msgbits::kCancel | msgbits::kSkip | msgbits::kRewrite | (CanRename() ? msgbits::kRename : 0);
        return Ask(FormatExistsQuestion(), buttons, "");
    }
    return Ask(k2200::format("%s (%s)\n%s", Messages.CannotCopyItem.c_str(), currentName_.c_str(),
                             k2200::InterfaceErrorToText(code).c_str()),
               msgbits::kCancel | msgbits::kSkip, "");
}

void Copy::Check(bool condition, int code) {
    if (!condition) throw Exception{code};
}

void Copy::ThrowIfError(int code) {
    if (code != 0) throw Exception{code};
}

} // namespace fstask
