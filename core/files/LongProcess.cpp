#include "core/files/LongProcess.h"

#include <unistd.h>

#include "core/files/Disks.h"
#include "core/files/SafeFiles.h"

namespace k2200 {

namespace {

bool all_safe(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (!is_safe_name(name))
            return false;
    return true;
}

std::vector<std::string> joined(const std::string& folder, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const std::string& name : names)
        out.push_back(path_join(folder, name));
    return out;
}

const std::vector<std::string> kNoNames;

} // namespace

// ---- LongProcess ----

void LongProcess::StartProgress(uint64_t total) {
    if (!listener_)
        return;
    listener_->Reset(total);
    listener_->OnProgress();
}

void LongProcess::SizePass(const std::vector<std::string>& paths) {
    if (!listener_)
        return;
    uint64_t total = 0;
    for (const std::string& path : paths)
        add_path_size(total, path);
    StartProgress(total);
}

bool LongProcess::PlanNamedPass(const std::vector<std::string>* names, const std::string& source,
                                const std::string& target, std::vector<std::pair<std::string, std::string>>& paths) {
    const std::vector<std::string>& list = names ? *names : kNoNames;
    if (!all_safe(list))
        return false;
    SizePass(joined(source, list));
    for (const std::string& name : list)
        paths.emplace_back(path_join(source, name), path_join(target, name));
    return true;
}

// ---- Copier ----

Copier::Copier(std::string sourceFolder, std::string targetFolder, const std::vector<std::string>* names,
               bool checkSizeLimit, ILongProcessListener* listener)
    : LongProcess(listener),
      source_(std::move(sourceFolder)),
      target_(std::move(targetFolder)),
      names_(names),
      checkSizeLimit_(checkSizeLimit) {}

ResultCode Copier::Run() {
    std::vector<std::pair<std::string, std::string>> paths;
    if (!PlanNamedPass(names_, source_, target_, paths))
        return RC_INVALID_NAME;
    ResultCode result = RC_NOTHING_DONE;
    for (const auto& [s, t] : paths) {
        if (!path_exists(s))
            continue;
        if ((checkSizeLimit_ && !fits_file_size_limit(s)) || !has_space_for(s, target_))
            return RC_DISK_FULL;
        if (!is_dir(s)) {
            if ((result = delete_file_safe(t)) != RC_OK)
                return result;
            result = copy_new_file(s, t, listener_, &lastError_);
            if (Cancelled())
                return RC_OK;
            if (result != RC_OK || (result = unmark_err(t)) != RC_OK)
                return result;
        } else {
            if ((result = prepare_dir(t, &lastError_)) != RC_OK)
                return result;
            result = copy_directory(s, t, listener_, &lastError_);
            if (Cancelled())
                return RC_OK;
            if (result != RC_OK || (result = finish_dir(t)) != RC_OK)
                return result;
        }
    }
    return result;
}

// ---- CopierEx ----

CopierEx::CopierEx(Pairs pairs, bool checkSizeLimit, ILongProcessListener* listener)
    : LongProcess(listener), pairs_(std::move(pairs)), checkSizeLimit_(checkSizeLimit) {}

void CopierEx::SetMessage(const std::string& source, const std::string& target, const std::string& step) {
    message_ = source + "\n" + target + "\n" + step;
}

void CopierEx::SetMessage(const std::string& source, const std::string& target, const std::string& step,
                          int number) {
    SetMessage(source, target, step + " " + std::to_string(number));
}

ResultCode CopierEx::Run() {
    StartProgress(0);
    ResultCode code = OnStart();
    if (code != RC_OK)
        return code;
    std::vector<std::string> sources;
    for (const auto& pair : pairs_)
        sources.push_back(pair.first);
    SizePass(sources);

    for (const auto& [source, target] : pairs_) {
        if (!path_exists(source))
            continue;
        if (checkSizeLimit_ && !fits_file_size_limit(source))
            return RC_DISK_FULL;
        auto failed = [&](const char* step) {
            SetMessage(source, target, step);
            return code;
        };
        if ((code = OnCopyBegin(source, target)) != RC_OK)
            return failed("OnCopyBegin");
        if (!has_space_for(source, target))
            return RC_DISK_FULL;
        if (!is_dir(source)) {
            if ((code = delete_file_safe(target)) != RC_OK)
                return failed("DelFileSafe");
            code = copy_new_file(source, target, listener_, &lastError_);
            if (Cancelled())
                return RC_OK;
            if (code != RC_OK)
                return failed("CopyFileSafe");
            if ((code = unmark_err(target)) != RC_OK)
                return failed("ValidateFile");
        } else {
            if ((code = prepare_dir(target, &lastError_)) != RC_OK)
                return failed("PrepDir");
            code = copy_directory(source, target, listener_, &lastError_);
            if (Cancelled())
                return RC_OK;
            if (code != RC_OK)
                return failed("CopyDirContent");
            if ((code = finish_dir(target)) != RC_OK)
                return failed("ValidateDir");
        }
        if ((code = OnCopyEnd(source, target)) != RC_OK)
            return failed("OnCopyEnd");
    }
    return code;
}

// ---- Importer ----

Importer::Importer(std::string sourceFolder, std::string targetFolder, const std::string* removeName,
                   const std::vector<DirEntry>* entries, ILongProcessListener* listener)
    : LongProcess(listener),
      source_(std::move(sourceFolder)),
      target_(std::move(targetFolder)),
      removeName_(removeName),
      entries_(entries) {}

ResultCode Importer::Run() {
    std::vector<std::string> names;
    if (entries_)
        for (const DirEntry& e : *entries_)
            names.push_back(e.name);
    if (!all_safe(names) || (removeName_ && !is_safe_name(*removeName_)))
        return RC_INVALID_NAME;
    if (listener_) {
        uint64_t total = 0;
        for (const std::string& name : names)
            dir_size(total, path_join(source_, name));
        StartProgress(total);
    }
    ResultCode result = RC_NOTHING_DONE;
    for (const std::string& name : names) {
        const std::string s = path_join(source_, name);
        const std::string t = path_join(target_, name);
        if (!has_space_for(s, target_))
            return RC_DISK_FULL;
        if ((result = prepare_dir(t, nullptr)) != RC_OK)
            return result;
        result = copy_directory(s, t, listener_, nullptr);
        if (Cancelled())
            return RC_OK;
        if (result != RC_OK)
            return result;
        if (removeName_) {
            if ((result = delete_marker_file(s, *removeName_)) != RC_OK ||
                (result = delete_marker_file(t, *removeName_)) != RC_OK)
                return result;
        }
        if ((result = finish_dir(t)) != RC_OK)
            return result;
    }
    return result;
}

// ---- ImporterFiles ----

ImporterFiles::ImporterFiles(std::string sourceFolder, std::string targetFolder,
                             const std::vector<std::string>* names, ILongProcessListener* listener)
    : LongProcess(listener), source_(std::move(sourceFolder)), target_(std::move(targetFolder)), names_(names) {}

ResultCode ImporterFiles::Run() {
    std::vector<std::pair<std::string, std::string>> paths;
    if (!PlanNamedPass(names_, source_, target_, paths))
        return RC_INVALID_NAME;
    ResultCode result = RC_NOTHING_DONE;
    for (const auto& [s, t] : paths) {
        if (!has_space_for(s, target_))
            return RC_DISK_FULL;
        result = copy_file_to(s, t, false, listener_, nullptr);
        if (Cancelled())
            return RC_OK;
        if (result != RC_OK)
            return result;
        const std::string companion = s + kImportSuffix;
        if (path_exists(companion))
            ::unlink(companion.c_str());  // a leftover companion only repeats the import
    }
    return result;
}

// ---- Deleter ----

Deleter::Deleter(const std::string* firstFolder, const std::string* secondFolder,
                 const std::vector<std::string>* names, ILongProcessListener* listener)
    : LongProcess(listener), first_(firstFolder), second_(secondFolder), names_(names) {}

ResultCode Deleter::Run() {
    const std::vector<std::string>& names = names_ ? *names_ : kNoNames;
    if (!all_safe(names))
        return RC_INVALID_NAME;
    // An empty folder text would turn the names into paths relative to the
    // working folder: such a folder is skipped like an absent one.
    std::vector<std::string> folders;
    for (const std::string* folder : {first_, second_})
        if (folder && !folder->empty())
            folders.push_back(*folder);
    std::vector<std::string> paths;
    for (const std::string& name : names)
        for (const std::string& folder : folders)
            paths.push_back(path_join(folder, name));
    SizePass(paths);
    for (const std::string& name : names) {
        for (const std::string& folder : folders) {
            const ResultCode rc = delete_safe(path_join(folder, name), listener_);
            if (Cancelled())
                return RC_OK;
            if (rc != RC_OK)
                return rc;
        }
    }
    return RC_OK;
}

// ---- DeleterPaths ----

DeleterPaths::DeleterPaths(const std::vector<std::string>* paths, ILongProcessListener* listener)
    : LongProcess(listener), paths_(paths) {}

ResultCode DeleterPaths::Run() {
    const std::vector<std::string>& paths = paths_ ? *paths_ : kNoNames;
    SizePass(paths);
    for (const std::string& path : paths) {
        const ResultCode rc = delete_safe(path, listener_);
        if (Cancelled())
            return RC_OK;
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// ---- Conversion ----

Conversion::Conversion(const std::string& sourceFolder, const std::string& targetFolder,
                       const std::vector<std::string>& names, std::shared_ptr<ConverterCreator> creator,
                       ILongProcessListener* listener)
    : LongProcess(listener) {
    if (!all_safe(names)) {
        badName_ = true;
        return;
    }
    if (!creator)
        return;
    for (const std::string& name : names)
        converters_.push_back(creator->Create(path_join(sourceFolder, name), path_join(targetFolder, name), listener));
    creator.reset();
}

ResultCode Conversion::Run() {
    if (badName_)
        return RC_INVALID_NAME;
    if (listener_) {
        for (const auto& converter : converters_)
            if (converter)
                listener_->AddTotal(converter->GetSize());
        listener_->OnProgress();
    }
    for (const auto& converter : converters_) {
        if (!converter)
            continue;
        const uint64_t mark = (listener_ ? listener_->doneBytes.load() : 0) + converter->GetSize();
        const ResultCode rc = converter->Run();
        if (rc != RC_OK)
            return rc;
        if (Cancelled())
            return RC_OK;
        if (listener_)
            listener_->SetDone(mark);
    }
    return RC_OK;
}

} // namespace k2200
