#pragma once
// Long file jobs: copy, import, delete or convert a set of files or folders in
// one call, reporting progress in bytes to a listener and stopping when its
// cancel flag is set. Run returns a shared result code; a cancelled job returns
// 0 and the caller tells cancel from success by the listener's flag. Every write
// follows the crash-safe procedures, so what a cancelled or failed job leaves is
// repaired by the next listing.
//
// Names given to a job are single entries of its folders; a name that is not
// (a separator, "..", a control character) fails the job with 12 before anything
// is touched.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/files/FileSystem.h"

namespace k2200 {

class LongProcess {
public:
    explicit LongProcess(ILongProcessListener* listener) : listener_(listener) {}
    virtual ~LongProcess() = default;
    LongProcess(const LongProcess&) = delete;
    LongProcess& operator=(const LongProcess&) = delete;

    // Once per object, on the calling thread.
    virtual ResultCode Run() = 0;

    // The report of the last failing file primitive the job passed it to.
    const FsError& LastError() const { return lastError_; }
    // Set when a step fails (CopierEx); empty otherwise.
    const std::string& Message() const { return message_; }
    ILongProcessListener* Listener() const { return listener_; }

protected:
    bool Cancelled() const { return listener_ && listener_->IsCancelled(); }
    // Sums the sizes of everything the job will handle, then resets the
    // listener to that total (clearing an earlier cancel) and notifies.
    void SizePass(const std::vector<std::string>& paths);
    void StartProgress(uint64_t total);
    // A pass of named entries from one folder to another (no names: none):
    // each name's source and target path, in order, and the pass sized; false,
    // with nothing sized, when a name could leave its folder.
    bool PlanNamedPass(const std::vector<std::string>* names, const std::string& source, const std::string& target,
                       std::vector<std::pair<std::string, std::string>>& paths);

    FsError lastError_;
    std::string message_;
    ILongProcessListener* listener_;
};

// Copies the named files and folders from one folder to another.
class Copier : public LongProcess {
public:
    // names is owned by the caller and must outlive the job.
    Copier(std::string sourceFolder, std::string targetFolder, const std::vector<std::string>* names,
           bool checkSizeLimit, ILongProcessListener* listener);
    ResultCode Run() override;

private:
    std::string source_;
    std::string target_;
    const std::vector<std::string>* names_;
    bool checkSizeLimit_;
};

// Copies each source path to its target path, with hooks for subclasses.
class CopierEx : public LongProcess {
public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    CopierEx(Pairs pairs, bool checkSizeLimit, ILongProcessListener* listener);
    ResultCode Run() override;

    virtual ResultCode OnStart() { return RC_OK; }
    virtual ResultCode OnCopyBegin(const std::string& /*source*/, const std::string& /*target*/) { return RC_OK; }
    virtual ResultCode OnCopyEnd(const std::string& /*source*/, const std::string& /*target*/) { return RC_OK; }

    // message = source "\n" target "\n" step (the second form: step " " number).
    void SetMessage(const std::string& source, const std::string& target, const std::string& step);
    void SetMessage(const std::string& source, const std::string& target, const std::string& step, int number);

private:
    Pairs pairs_;
    bool checkSizeLimit_;
};

// Copies whole folders under markers; optionally removes a named file from the
// source and target folders after each import.
class Importer : public LongProcess {
public:
    Importer(std::string sourceFolder, std::string targetFolder, const std::string* removeName,
             const std::vector<DirEntry>* entries, ILongProcessListener* listener);
    ResultCode Run() override;

private:
    std::string source_;
    std::string target_;
    const std::string* removeName_;
    const std::vector<DirEntry>* entries_;
};

// Copies single files, overwriting, and removes each source's ".import" companion.
class ImporterFiles : public LongProcess {
public:
    ImporterFiles(std::string sourceFolder, std::string targetFolder, const std::vector<std::string>* names,
                  ILongProcessListener* listener);
    ResultCode Run() override;

private:
    std::string source_;
    std::string target_;
    const std::vector<std::string>* names_;
};

// Deletes each name in one or both folders (a folder absent or empty is skipped).
class Deleter : public LongProcess {
public:
    Deleter(const std::string* firstFolder, const std::string* secondFolder, const std::vector<std::string>* names,
            ILongProcessListener* listener);
    ResultCode Run() override;

private:
    const std::string* first_;
    const std::string* second_;
    const std::vector<std::string>* names_;
};

// Deletes paths.
class DeleterPaths : public LongProcess {
public:
    DeleterPaths(const std::vector<std::string>* paths, ILongProcessListener* listener);
    ResultCode Run() override;

private:
    const std::vector<std::string>* paths_;
};

// Converts one file; GetSize is the number of bytes its run accounts for.
class Converter : public LongProcess {
public:
    Converter(std::string sourcePath, std::string targetPath, ILongProcessListener* listener)
        : LongProcess(listener), source_(std::move(sourcePath)), target_(std::move(targetPath)) {}
    virtual uint64_t GetSize() = 0;

    const std::string& SourcePath() const { return source_; }
    const std::string& TargetPath() const { return target_; }

protected:
    std::string source_;
    std::string target_;
};

class ConverterCreator {
public:
    virtual ~ConverterCreator() = default;
    virtual std::shared_ptr<Converter> Create(const std::string& sourcePath, const std::string& targetPath,
                                              ILongProcessListener* listener) = 0;
};

// Runs one converter per name; the done bytes advance by exactly each
// converter's size, whatever it reported on the way.
class Conversion : public LongProcess {
public:
    Conversion(const std::string& sourceFolder, const std::string& targetFolder, const std::vector<std::string>& names,
               std::shared_ptr<ConverterCreator> creator, ILongProcessListener* listener);
    ResultCode Run() override;

private:
    std::vector<std::shared_ptr<Converter>> converters_;
    bool badName_ = false;
};

} // namespace k2200
