#pragma once
// A background copy of files and folders, each to its own destination, run
// under the processors dialog. When a destination exists or a copy fails the
// user decides per item: skip it, overwrite it, rename the destination or
// stop. The byte counts of the core copy functions drive the progress bar.
// The deflection-shape model export and import jobs derive from it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/files/LongProcessListener.h"
#include "system/threads/Processor.h"

namespace fstask {

class Copy : public Processor, public k2200::ILongProcessListener {
public:
    using Item = std::pair<std::string, std::string>; // source, destination

    // A failed step of one item: a core result code.
    struct Exception {
        int code;
    };

    // sizeLimit: every file of a source must be below 4,000,000,000 bytes.
    // overwriteExisting is tested before skipExisting.
    Copy(bool sizeLimit, bool skipExisting, bool overwriteExisting, std::vector<Item> items);
    ~Copy() override;

    bool HasItems() const { return !items_.empty(); }

    // The name that caused the last question, proposed on Rename.
    const char* GetProposedName() override { return currentName_.c_str(); }
    // One plain file name only: no folder, no "..", no separator.
    bool AcceptName(const std::string& name) override;
    void Run() override;
    // Stops a running core copy as well.
    void OnStop() override { Cancel(); }
    // The listener: done = finished bytes + the current file's bytes.
    void OnProgress() override;

    // The pause before the job reports its end (1000 ms; tests shorten it).
    uint32_t endPauseMs = 1000;

protected:
    virtual void CopyItem(const std::string& source, const std::string& destination);
    virtual void SkipItem(const std::string& source);
    // Deletes the destination; true when the item is to be tried again.
    virtual bool OverwriteItem(const std::string& source, const std::string& destination);
    virtual void SetCurrentName(const std::string& destination, std::string& name);
    // The destination's folder joined with the entered name; false when the
    // entered text is no plain file name (the item is then skipped).
    virtual bool RenameTarget(std::string& destination);
    virtual std::string FormatExistsQuestion();
    virtual bool CanRename() { return true; }
    virtual int OnError(int code);
    virtual void Check(bool condition, int code);
    virtual void ThrowIfError(int code);
    virtual void BeforeItem(const std::string&, const std::string&) {}
    virtual void AfterItem(const std::string&, const std::string&) {}

    bool sizeLimit_;
    bool skipExisting_;
    bool overwriteExisting_;
    std::vector<Item> items_;
    std::string currentName_;

private:
    // Cleared by a stop answer; Run looks at it with the processor's flag.
    bool goOn_ = true;
};

} // namespace fstask
