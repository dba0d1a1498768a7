/*
 * Holds one open project, a cursor in its item tree and, on demand, one open measuring place with
 * a history beside it. Opening a project puts the cursor on its root; moving the cursor closes the
 * open place first. Edits of items go to the project at the cursor, while readings and
 * measurements of the open place go through its set. Closing runs from the inside out: the history
 * hands its settings to the set, the set is released, then the project is saved and dropped.
 * Failed edits append a text to the caller's error list, and diskChanged_ remembers that something
 * was written.
 */
#include "app/analyser/Analyzer.h"
#include "app/analyser/AnalyzerSet.h"
#include "app/analyser/ProjectList.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

#include <json/value.h>

#include "core/buffers/DataBuffer.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ProjectItem.h"
#include "core/text/CodePages.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MessagesSection.h"
#include "platform/ResultCodes.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/UserPrompt.h"
#include "system/utils/UtilsError.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/text/TitleTexts.h"

namespace {

// These two are compared with the instrument's current module in IsRunupOrPlaceMarked.
constexpr uint32_t kRunupModule = 3;
constexpr uint32_t kRouteModule = 2;

// Names are UTF-8 in memory and stored with their code page.
constexpr uint32_t kNameCodePage = k2200::kUtf8CodePageNumber;

// The question marks are for display only; the item itself keeps its empty name.
std::string display_name(const k2200::k2200_item& item) {
    std::string name = item.GetName();
    return name.empty() ? std::string("???") : name;
}

// Saves through save(); a failure comes out as the error shown to the user.
void save_step(const std::function<int()>& save, const char* what) {
    utils::WrapUtilsErrors(k2200::texts::Messages.ErrSavingProject, what, [&] { utils::ThrowOnError(save()); });
}

} // namespace

Analyzer::Analyzer() = default;

// CloseAll does not save the project. Changes to its items or extras that must survive need
// CloseProject before the object goes.
Analyzer::~Analyzer() { CloseAll(); }

// ---- project lifecycle ----

bool Analyzer::Fail(int32_t code, Errors& errors) const {
    // True means success, in spite of the method's name, so callers can return the result
    // directly. Each failure appends one text and leaves the earlier ones in the list.
    if (code == k2200::RC_OK) return true;
    errors.push_back(k2200::InterfaceErrorToText(code));
    return false;
}

// The code decides, not the pointer: an item that came with a failed call is not handed on.
k2200::k2200_item* Analyzer::AddedOrFail(int32_t code, k2200::k2200_item* item, Errors& errors) const {
    return Fail(code, errors) ? item : nullptr;
}

bool Analyzer::IsProjectOpen() const { return project_ && project_->IsOpen(); }

bool Analyzer::OpenProject(const std::string& folder, const std::string& name, int32_t& code, Errors& errors) {
    // The previous project is dropped without saving, even if the new one then cannot be opened.
    // Callers that want its changes kept run CloseProject first.
    CloseAll();
    // This code is what an empty folder or name comes back with, and no error text is added for
    // it.
    code = 13;
    if (folder.empty() || name.empty()) return false;
    project_ = std::make_unique<k2200::ProjectAnalyser>();
    // A locked project refuses deleting and renaming, not measuring.
    code = project_->Load(folder, name, true);
    // An error from the load does not end the opening. Whether the project counts as open is
    // decided below by what was actually loaded.
    if (code != k2200::RC_OK) {
        std::shared_ptr<utils::UtilsError> error = utils::MakeError(code);
        errors.push_back(error ? error->Join("\n") : k2200::InterfaceErrorToText(code));
    }
    diskChanged_ = false;
    treeActual_ = nullptr;
    if (project_->IsOpen() && project_->GetRoot()) {
        treeActual_ = project_->GetRoot();
        // A root that is itself a measuring place makes the project flat: there are no machines to
        // walk through, and titles use the project's name instead of the place's.
        structured_ = treeActual_->Kind() != k2200::kItemMeasPlace;
    } else {
        // A file that loaded without a single item: the user is told so.
        if (code == k2200::RC_OK) {
            // A file that broke off before its first item is reported as corrupted, one that was
            // read to its end without an item as empty.
            code = project_->LoadStoppedShort() ? k2200::RC_CORRUPTED : k2200::RC_EMPTY_PROJECT;
            errors.push_back(k2200::InterfaceErrorToText(code));
        }
        CloseAll();
    }
    if (!IsProjectOpen()) return false;
    // A project that opened in spite of a load error counts as a success here. Its error text
    // stays in errors, so the caller can still show it.
    code = k2200::RC_OK;
    return true;
}

// no program calls this: the project holder's interface keeps it; no screen step opens a single item
bool Analyzer::OpenItemProject(const k2200::k2200_item& item) {
    // The old project is closed before the kind is checked, so a refused measurement also leaves
    // no project open.
    CloseAll();
    if (item.Kind() == k2200::kItemMeasurement) return false;
    project_ = std::make_unique<k2200::ProjectAnalyser>();
    k2200::k2200_item top(item);
    // The copy becomes the root of a new tree, so the parent id from its old tree must not come
    // along.
    top.parentId = 0;
    project_->NewWithRoot(&top);
    treeActual_ = project_->GetRoot();
    structured_ = treeActual_ && treeActual_->Kind() != k2200::kItemMeasPlace;
    return IsProjectOpen();
}

void Analyzer::ReleaseSet() {
    if (!setActual_) return;
    // Saved() has to be asked before Clear and reset, because afterwards nothing is left to tell
    // that the set wrote to the disc.
    if (setActual_->Saved()) diskChanged_ = true;
    setActual_->Clear();
    setActual_.reset();
}

void Analyzer::CloseProject() {
    if (!IsProjectOpen()) return;
    {
        utils::BusyScope busy(k2200::texts::Messages.Closing);
        // The set goes before the project's modified flags are read, so that whatever closing it
        // still changes in the project is part of the save.
        StopContSaving();
        CloseHistory();
        ReleaseSet();
        try {
            k2200::ProjectAnalyser& p = *project_;
            // Structure and content are written together by Save, the extras separately by
            // SaveExtension. An unmodified project writes nothing and leaves diskChanged_ as it
            // was.
            if (p.IsStructureModified() || p.IsContentModified()) {
                save_step([&] { return p.Save(); }, "Error while saving analyzer project script");
                diskChanged_ = true;
            }
            if (p.IsExtensionModified()) {
                save_step([&] { return p.SaveExtension(); }, "Error while saving analyzer project extras");
                diskChanged_ = true;
            }
        } catch (const utils::UtilsErrorUserAbort&) {
        } catch (const utils::UtilsError& e) {
            e.Show();
        } catch (...) {
            k2200::app_log().Logf(0, "Analyzer: closing the project failed");
        }
    }
    // This is also reached after a failed or aborted save. The error has been shown or logged, but
    // the project does not stay open because of it.
    CloseAll();
}

void Analyzer::CloseAll() {
    // The cursor points into the project's items and the set was opened on the project's raw
    // pointer, so both go before project_. Calling this again with nothing open does no harm, as
    // each step accepts null.
    treeActual_ = nullptr;
    ReleaseSet();
    setHistory_.reset();
    historyProject_.reset();
    trendProject_.reset();
    project_.reset();
    historyNames_.clear();
    // The entry must not keep items of a released project: a new project may
    // be allocated at the same address.
    speed_.Bind(this, nullptr, nullptr, nullptr);
}

// no program calls this: the project holder's interface keeps it; no screen step uses it
void Analyzer::ResetToTop() {
    if (!IsProjectOpen() || !project_->GetRoot()) {
        CloseAll();
        return;
    }
    treeActual_ = project_->GetRoot();
    structured_ = treeActual_->Kind() != k2200::kItemMeasPlace;
}

// no program calls this: the project holder's interface keeps it; no screen step uses it
bool Analyzer::SetProjectName(const std::string& name) {
    if (!project_) return false;
    project_->SetName(name);
    return true;
}

// ---- tree cursor and queries ----

std::string Analyzer::GetProjectName() { return IsProjectOpen() ? project_->GetName() : std::string(); }

std::string Analyzer::GetProjectFolder() const { return IsProjectOpen() ? project_->GetDirectory() : std::string(); }

std::string Analyzer::GetProjectPath() const {
    // This is the project's own folder; the history folders lie directly in it.
    if (!IsProjectOpen()) return {};
    return k2200::path_join(project_->GetDirectory(), project_->GetName());
}

std::string Analyzer::GetSetTitle() const {
    if (!setActual_) return {};
    if (structured_) return setActual_->Place() ? display_name(*setActual_->Place()) : std::string();
    // The project needs no check of its own: a set is opened only from an open project and is
    // released before the project is.
    return project_->GetName();
}

std::string Analyzer::GetTitle() const {
    if (!IsProjectOpen()) return {};
    // A flat project has a title as soon as it is open. In a structured one the title stays empty
    // until a place is opened.
    if (!structured_) return project_->GetName();
    return setActual_ && setActual_->Place() ? display_name(*setActual_->Place()) : std::string();
}

std::string Analyzer::GetItemPath(const k2200::k2200_item* item) const {
    if (!IsProjectOpen() || !project_->GetRoot()) return {};
    const uint32_t topKind = project_->GetRoot()->Kind();
    std::string path;
    // Bounded by the item count: a damaged parent chain cannot loop.
    for (unsigned guard = 0; item && item->Kind() != topKind && guard <= project_->GetItemCount(); ++guard) {
        // The walk goes upwards and puts each name in front, stopping at the root's kind. In
        // project P a place DE below machine Pump gives first "DE", then "Pump/DE" and finally
        // "P/Pump/DE". A null item or the root itself gives just the project's name.
        path = path.empty() ? display_name(*item) : display_name(*item) + "/" + path;
        item = project_->GetParent(item->id);
    }
    return path.empty() ? project_->GetName() : project_->GetName() + "/" + path;
}

std::string Analyzer::GetCurrentPath() const {
    // An open place wins over the cursor, which may still stand on the machine above it.
    return GetItemPath(setActual_ && setActual_->Place() ? setActual_->Place() : treeActual_);
}

bool Analyzer::IsAtTopLevel() const {
    // The kinds are compared, not the ids. GoToParent relies on this to stop at the root, and
    // GetItemPath ends its walk by the same rule.
    return treeActual_ && project_ && project_->GetRoot() && treeActual_->Kind() == project_->GetRoot()->Kind();
}

k2200::k2200_item* Analyzer::FindChild(uint32_t id) const {
    if (!treeActual_ || !project_) return nullptr;
    return project_->GetChildOf(treeActual_->id, id);
}

k2200::k2200_item* Analyzer::FindNextSibling(uint32_t id) const {
    if (!treeActual_ || !project_) return nullptr;
    return project_->NextPresentSibling(treeActual_->id, id);
}

k2200::k2200_item* Analyzer::GetMachine() const {
    if (!treeActual_ || !project_) return nullptr;
    // The cursor may already be the machine; otherwise the project looks for the one it belongs
    // to.
    if (treeActual_->Kind() == k2200::kItemMachine) return treeActual_;
    return project_->GetMachine(treeActual_->id);
}

Analyzer::Items Analyzer::GetChildren() const {
    return treeActual_ ? GetChildren(treeActual_->id) : Items();
}

Analyzer::Items Analyzer::GetChildren(uint32_t id) const { return project_ ? project_->GetChildren(id) : Items(); }

uint8_t Analyzer::GetItemMarks(uint32_t id) const { return project_ ? project_->GetMarks(id) : 0; }

Json::Value Analyzer::GetItemLimits(uint32_t id) const {
    // While a history project is open, limits are read from it, and SetItemLimits writes to it by
    // the same choice. Both must choose alike, or a changed limit would not be seen again.
    // GetProjectLimits and the project values stay with the main project.
    if (historyProject_) return historyProject_->GetLimits(id);
    return project_ ? project_->GetLimits(id) : Json::Value();
}

Json::Value Analyzer::GetProjectLimits() const { return project_ ? project_->GetAlarmLevels() : Json::Value(); }

void Analyzer::SetItemLimits(uint32_t id, const Json::Value& setup, const Json::Value& levels) {
    if (historyProject_)
        historyProject_->SetLimits(id, setup, levels);
    else if (project_)
        project_->SetLimits(id, setup, levels);
}

Json::Value Analyzer::GetProjectValue(const std::string& key) const {
    return project_ ? project_->GetMember(key) : Json::Value();
}

void Analyzer::SetProjectValue(const std::string& key, const Json::Value& value) {
    if (project_) project_->SetMember(key, value);
}

k2200::k2200_item* Analyzer::GoToChild(uint32_t id) {
    // The open place is closed even when the move is refused below.
    CloseSet();
    if (treeActual_ && project_ && treeActual_->Kind() != k2200::kItemMeasPlace) {
        // Only a direct child that is not a measurement is entered, and a place is never left
        // downwards. A refused id returns the unchanged cursor, so the caller has to compare to
        // see whether it moved.
        k2200::k2200_item* child = project_->GetItem(id);
        if (child && child->Kind() != k2200::kItemMeasurement && child->parentId == treeActual_->id)
            treeActual_ = child;
    }
    return treeActual_;
}

k2200::k2200_item* Analyzer::GoToParent() {
    CloseSet();
    if (treeActual_ && project_ && !IsAtTopLevel()) {
        // The parent found must match the id noted in the item, so a damaged chain leaves the
        // cursor where it is instead of moving it to a wrong branch.
        k2200::k2200_item* parent = project_->GetParent(treeActual_->id);
        if (parent && parent->Kind() != k2200::kItemMeasurement && parent->id == treeActual_->parentId)
            treeActual_ = parent;
    }
    return treeActual_;
}

bool Analyzer::ChildNameExists(const std::string& name) const {
    for (const k2200::k2200_item* child : GetChildren())
        if (child->GetName() == name) return true;
    return false;
}

std::string Analyzer::MakeChildName(const std::string& base) const {
    // The first free number wins, gaps included: with Pump01 and Pump03 present the base "Pump"
    // gives Pump02. Two digits are the minimum width, so 99 is followed by 100. If all numbers
    // were taken, the bare base comes back, without a check that it is free.
    for (int n = 1; n < 1000000; ++n) {
        char counter[16];
        std::snprintf(counter, sizeof counter, "%02d", n);
        if (!ChildNameExists(base + counter)) return base + counter;
    }
    return base;
}

k2200::k2200_item* Analyzer::GetSetPlace() const { return setActual_ ? setActual_->Place() : nullptr; }

const k2200::MeasPlaceSettings* Analyzer::GetPlaceSettings() const {
    const k2200::k2200_item* place = GetSetPlace();
    // The pointer leads into the place's own item, so it must not be kept beyond the closing of
    // the set.
    return place ? &place->Place() : nullptr;
}

std::vector<k2200::DataBuffer*> Analyzer::GetBuffers() const {
    return setActual_ ? setActual_->InSetBuffers() : std::vector<k2200::DataBuffer*>();
}

// ---- item editing ----

k2200::k2200_item* Analyzer::AddItem(const k2200::k2200_item& item, uint32_t afterId, Errors& errors) {
    if (!treeActual_) return nullptr;
    return AddItemUnder(treeActual_->id, afterId, item, errors);
}

k2200::k2200_item* Analyzer::AddItemUnder(uint32_t parentId, uint32_t afterId, const k2200::k2200_item& item,
                                          Errors& errors) {
    if (!project_) return nullptr;
    k2200::k2200_item* added = nullptr;
    const int code = project_->Insert(&added, parentId, afterId, item, true);
    return AddedOrFail(code, added, errors);
}

k2200::k2200_item* Analyzer::CreateItem(const std::string& name, uint32_t afterId, const k2200::DataCell* cell,
                                        Errors& errors) {
    if (!treeActual_ || !project_) return nullptr;
    k2200::k2200_item* added = nullptr;
    const int code = project_->AddNew(&added, treeActual_->id, afterId, name, kNameCodePage, true);
    if (!Fail(code, errors) || !added) return nullptr;
    // The new item is changed in a copy and handed back through Update, so the project itself
    // takes over the change. A place receives the instrument's source settings, a measurement the
    // given cell; other items stay as they were added.
    k2200::k2200_item copy(*added);
    if (copy.Kind() == k2200::kItemMeasPlace) {
        Instrument::Global().GetSourcesSettings(copy.Place());
    } else if (copy.Kind() == k2200::kItemMeasurement && cell) {
        // The assignment overwrites the whole cell, its valid flag included. The flag the project
        // gave the new item is therefore set aside and put back.
        const bool valid = copy.Cell().valid;
        copy.Cell() = *cell;
        copy.Cell().valid = valid;
    } else {
        return added;
    }
    return AddedOrFail(project_->Update(copy, true), project_->GetItem(copy.id), errors);
}

k2200::k2200_item* Analyzer::CopyItem(uint32_t sourceId, const std::string& name, const k2200::DataCell* cell,
                                      Errors& errors) {
    if (!treeActual_ || !project_) return nullptr;
    k2200::k2200_item* added = nullptr;
    // Everything below the source is duplicated too, so copying a machine brings its places and
    // their measurements. The given cell is used only if the source is itself a measurement.
    const int code = project_->DuplicateSubtree(&added, treeActual_->id, sourceId, name, kNameCodePage);
    if (!Fail(code, errors) || !added) return nullptr;
    if (added->Kind() != k2200::kItemMeasurement || !cell) return added;
    k2200::k2200_item copy(*added);
    const bool valid = copy.Cell().valid;
    copy.Cell() = *cell;
    copy.Cell().valid = valid;
    return AddedOrFail(project_->Update(copy, true), project_->GetItem(copy.id), errors);
}

bool Analyzer::RenameItem(uint32_t id, const std::string& name, Errors& errors) {
    if (!treeActual_ || !project_) return false;
    return Fail(project_->RenameItem(treeActual_->id, id, name, kNameCodePage, true), errors);
}

bool Analyzer::ClearItem(uint32_t id, Errors& errors) {
    if (!treeActual_ || !project_) return false;
    k2200::ClearOptions options;
    // Status and data are cleared in either case. Whether an open set exists decides only about
    // the results and the previous reading.
    options.status = options.data = true;
    // Without an open set no buffer shows the results, so they go as well,
    // with the reading before them: the files that held both are deleted.
    options.freeResults = options.freePrevious = !setActual_;
    return Fail(project_->ApplyToSubtree(treeActual_->id, id, options), errors);
}

// no program calls this: the project holder's interface keeps the logged clear; no screen step uses it
bool Analyzer::ClearItemLogged(uint32_t id, Errors& errors) {
    if (!treeActual_ || !project_) return false;
    return Fail(project_->ClearChecks(treeActual_->id, id), errors);
}

bool Analyzer::DeleteItem(uint32_t id, Errors& errors) {
    if (!treeActual_ || !project_) return false;
    return Fail(project_->DeleteItem(treeActual_->id, id), errors);
}

void Analyzer::UpdateMeasurementCell(uint32_t id, const k2200::DataCell& cell) {
    // FindChild also answers null without a project or cursor, which covers the use of project_
    // below. An id that is not directly below the cursor is ignored.
    k2200::k2200_item* item = FindChild(id);
    if (!item || item->Kind() != k2200::kItemMeasurement) return;
    k2200::k2200_item copy(*item);
    // Here the valid flag is taken over with the rest of the cell, unlike in CreateItem and
    // CopyItem.
    copy.Cell() = cell;
    project_->Update(copy, false);
}

bool Analyzer::ClearChecks(bool markPending) {
    if (!project_) return false;
    const int code = project_->ResetChecks();
    if (code != k2200::RC_OK) {
        k2200::app_log().Logf(0, "Analyzer: check marks not cleared (%d)", code);
        return false;
    }
    if (setActual_) {
        // The set reloads its items only after the project has reset its marks; the other way
        // round it would pick up the old ones. If the reset failed, the set is not touched.
        setActual_->ReloadItems();
        if (markPending) setActual_->MarkAllPending();
    }
    return true;
}

// ---- the open measuring place ----

bool Analyzer::OpenSetWith(uint32_t placeId, const std::function<bool(AnalyzerSet&, k2200::k2200_item*)>& open) {
    // The set open before is closed first and does not come back if the new place cannot be
    // opened. An id that is unknown or not a measuring place ends with no set at all.
    CloseSet();
    k2200::k2200_item* place = project_ ? project_->GetItem(placeId) : nullptr;
    if (!place || place->Kind() != k2200::kItemMeasPlace) return false;
    // The set is already the current one while open() runs, so a failed opening is cleared away by
    // the normal CloseSet. References are loaded only for a set that opened.
    setActual_ = std::make_unique<AnalyzerSet>();
    if (open(*setActual_, place)) {
        setActual_->LoadReferences(project_.get());
        return true;
    }
    CloseSet();
    return false;
}

bool Analyzer::OpenSet(uint32_t placeId) {
    return OpenSetWith(placeId, [&](AnalyzerSet& set, k2200::k2200_item* place) {
        return set.OpenAll(project_.get(), place, true);
    });
}

bool Analyzer::OpenSetOne(uint32_t placeId, uint32_t measurementId) {
    return OpenSetWith(placeId, [&](AnalyzerSet& set, k2200::k2200_item* place) {
        return set.OpenOne(project_.get(), place, measurementId);
    });
}

void Analyzer::CloseSet() {
    // The order matters: CloseHistory copies the history's settings back into the set, so the set
    // must still exist at that moment.
    StopContSaving();
    CloseHistory();
    ReleaseSet();
}

const std::vector<k2200::DataBuffer*>* Analyzer::GetSetBuffers() const {
    // This points to the set's own list, unlike GetBuffers, which returns a new one. The pointer
    // is invalid after CloseSet, and null means that no place is open.
    return setActual_ ? &setActual_->AllBuffers() : nullptr;
}

// no program calls this: the project holder's interface keeps it; no screen step uses it
void Analyzer::GetInSetBuffers(std::vector<k2200::DataBuffer*>& out) const {
    for (k2200::DataBuffer* b : GetBuffers()) out.push_back(b);
}

k2200::DataBuffer* Analyzer::AddMeasurement(const k2200::DataCell& cell, uint32_t afterId, const std::string& name,
                                            const k2200::GraphSettings* graph) {
    if (!setActual_) return nullptr;
    // An empty name is replaced by a title made from the measurement's type parameters.
    const std::string title = name.empty() ? ui::MeasTitleToText(cell.typeParam, true, true) : name;
    return setActual_->AddMeasurement(cell, afterId, title, graph);
}

void Analyzer::RemoveMeasurement(uint32_t id) {
    if (setActual_) setActual_->RemoveMeasurement(id);
}

void Analyzer::RemoveAllMeasurements() {
    // Measurements go from the last to the first, and the list is asked again in each round
    // because a removal changes it. The loop ends only because each removal takes one buffer out.
    if (!setActual_) return;
    while (!setActual_->GetBuffers().empty()) setActual_->RemoveMeasurement(setActual_->GetBuffers().back()->ItemId());
}

k2200::DataBuffer* Analyzer::ReplaceCell(const k2200::DataCellTypeParam& params, uint32_t id, bool newTitle) {
    k2200::DataBuffer* old = setActual_ ? setActual_->Find(id) : nullptr;
    if (!old) return nullptr;
    // A compatible change is made in the same buffer, which keeps its id and place. Anything else
    // needs a new measurement, so the caller must go on with the returned pointer and id.
    if (old->CellParams().IsCompatible(params)) {
        // The reading goes only when the record layout changed.
        old->SetCellTypeParam(params, true);
        if (newTitle) old->SetItemName(ui::MeasTitleToText(params, true, true));
        return old;
    }
    // The new cell starts from a default item and takes over only the type parameters, so no old
    // reading comes along.
    k2200::k2200_item fresh;
    k2200::make_default_measurement_item(fresh);
    k2200::DataCell cell = fresh.Cell();
    cell.typeParam = params;
    const std::string name = newTitle ? ui::MeasTitleToText(params, true, true) : old->Item().GetName();
    // This is a copy because the old measurement is removed before the method ends. It is used
    // only if the type stays the same; a different type gets the instrument's default graph,
    // chosen by whether it is static.
    k2200::GraphSettings graph = old->Item().Cell().graph;
    const bool sameType = old->CellParams().type == params.type;
    if (!sameType) graph = InstrumentGlobals::Global().DefaultGraphSettings(params.IsStaticType());
    k2200::DataBuffer* added = setActual_->AddMeasurement(cell, id, name, &graph);
    if (added && sameType)
        for (unsigned ch = 0; ch < 4; ++ch) added->SetChannelRecord(ch, old->GetChannelRecord(ch));
    // The old measurement goes last. Its id marks the position for the new one, and its name,
    // graph settings and channel records are read until just before.
    setActual_->RemoveMeasurement(id);
    return added;
}

void Analyzer::MarkPendingAt(plat::FileTime time) {
    if (setActual_) setActual_->MarkPendingAt(time);
}

void Analyzer::SwapMeasurements(uint32_t a, uint32_t b) {
    // Set and history are swapped together so that both keep the same order. The history's flag is
    // true only if it has a project of its own.
    if (setActual_) setActual_->Swap(a, b, true);
    if (setHistory_) setHistory_->Swap(a, b, historyProject_ != nullptr);
}

bool Analyzer::SaveSetData() { return setActual_ && setActual_->SaveData(); }

bool Analyzer::AskSaveData(bool withCancel) {
    // The result says whether the caller may go on, not whether anything was saved. With the
    // question switched off or nothing pending it is true at once, and nothing is saved here.
    if (!InstrumentGlobals::Global().askSaveData) return true;
    if (!setActual_ || !setActual_->HasPending()) return true;
    const int buttons = msgbits::kYes | msgbits::kNo | (withCancel ? msgbits::kCancelOnF2 : 0);
    const int answer = utils::GetUserPrompt().AskButtons(k2200::texts::Messages.SaveData, std::string(), buttons);
    if (answer == msgbits::kYes) {
        // A save that did not get everything is only logged; the answer was yes, so the caller
        // goes on.
        if (!setActual_->SaveData()) k2200::app_log().Logf(0, "Analyzer: readings not all saved");
        return true;
    }
    // No goes on without saving. Any other answer, such as Cancel, returns false, and the caller
    // has to leave everything open.
    return answer == msgbits::kNo;
}

void Analyzer::ClearSetData(bool markPending) {
    // Clearing is refused while a history is loaded and for a set opened with a single
    // measurement; it works on a whole place only.
    if (!project_ || !setActual_ || historyProject_ || setHistory_ || setActual_->Single()) return;
    setActual_->ClearData();
    if (markPending) setActual_->MarkAllPending();
}

bool Analyzer::HasPendingReadings() const { return setActual_ && setActual_->HasPending(); }

bool Analyzer::HasCheckedMeasurement() const {
    if (!setActual_) return false;
    for (const auto& b : setActual_->GetBuffers())
        if (b->Item().Cell().status != 0) return true;
    return false;
}

bool Analyzer::GetChannels(Channels& ac, Channels& dc, Channels& ac2, Channels& dc2) const {
    if (!setActual_) return false;
    setActual_->CollectChannels(ac, dc, ac2, dc2);
    return true;
}

void Analyzer::GetFirstTimeStamp(plat::FileTime& out, bool pendingOnly) const {
    // Without an open set the time stays 0, so callers get a defined value in any case.
    out = 0;
    if (setActual_) setActual_->FirstTimeStamp(out, pendingOnly);
}

std::string Analyzer::MakeMeasurementName(const std::string& base) const {
    return setActual_ ? setActual_->MakeMeasurementName(base) : base;
}

bool Analyzer::MeasurementNameExists(const std::string& name) const {
    return setActual_ && setActual_->MeasurementNameExists(name);
}

void Analyzer::UpdatePlaceSettings(const k2200::MeasPlaceSettings& settings, bool force) {
    if (setActual_) setActual_->UpdatePlaceSettings(settings, force);
}

void Analyzer::UpdatePlaceSettingsFromInstrument() {
    const k2200::k2200_item* place = GetSetPlace();
    if (!place || place->Kind() != k2200::kItemMeasPlace) return;
    // The settings are built anew from the instrument's sources, and the place's own values are
    // then laid over them.
    k2200::MeasPlaceSettings merged;
    Instrument::Global().GetSourcesSettings(merged);
    // The place keeps what the sources do not describe: its diameter, its
    // stored speed and its bump-test settings.
    merged.quantity = place->Place().quantity;
    merged.value1 = place->Place().value1;
    // The bump-test settings are owned through a pointer, so they are copied and the place keeps
    // its object. A place without them also clears any that the sources may have filled in.
    if (place->Place().bumpTest)
        merged.bumpTest = std::make_unique<k2200::BumpTestInRouteSettings>(*place->Place().bumpTest);
    else
        merged.bumpTest.reset();
    UpdatePlaceSettings(merged, false);
}

// no program calls this: the project holder's interface keeps it; no screen step uses it
void Analyzer::ClearSetBuffers() {
    if (setActual_) setActual_->ClearBuffers();
}

bool Analyzer::IsRunupOrPlaceMarked() const {
    // The module is read once so that both comparisons see the same value even if it changes
    // meanwhile. The run-up module alone is enough; the route module also needs an open place
    // whose flagB is 1, and without an open place the answer is false.
    const uint32_t module = Instrument::Global().currentModule.load();
    if (module == kRunupModule) return true;
    if (module == kRouteModule) {
        const k2200::MeasPlaceSettings* settings = GetPlaceSettings();
        return settings && settings->flagB == 1;
    }
    return false;
}

bool Analyzer::PlaceHasData(bool withRecords) const {
    if (!setActual_ || !project_ || !setActual_->Place()) return false;
    // A set with a single measurement answers for that measurement only, even if others at the
    // same place hold data. Otherwise the whole place is asked.
    if (setActual_->Single())
        return !setActual_->GetBuffers().empty() &&
               project_->HasData(setActual_->GetBuffers().front()->ItemId(), withRecords);
    return project_->SubtreeHasData(setActual_->Place()->id, withRecords);
}

bool Analyzer::ItemHasData(uint32_t id, bool withRecords) const {
    return project_ && project_->SubtreeHasData(id, withRecords);
}

// ---- trend history ----


void Analyzer::ListHistoryFolders() {
    // The list is emptied first, so without a project no old names remain. The rows refer to these
    // names by index, so each new listing makes earlier indices invalid.
    historyNames_.clear();
    const std::string path = GetProjectPath();
    if (path.empty()) return;
    std::vector<k2200::DirEntry> entries;
    k2200::list_dir(entries, path, "*");
    for (const k2200::DirEntry& e : entries)
        if (k2200::is_dir_entry(e) && analyser::IsHistoryFolderName(e.name)) historyNames_.push_back(e.name);
    // Sorting gives the indices a fixed order whatever the directory returns, and makes the last
    // entry the greatest name.
    std::stable_sort(historyNames_.begin(), historyNames_.end());
}

bool Analyzer::HasHistoryFolders() const {
    // This looks at the disc itself and leaves historyNames_ alone, so the rows of a shown list
    // stay valid.
    const std::string path = GetProjectPath();
    if (path.empty()) return false;
    std::vector<k2200::DirEntry> entries;
    k2200::list_dir(entries, path, "*");
    return std::any_of(entries.begin(), entries.end(),
                       [](const k2200::DirEntry& e) { return k2200::is_dir_entry(e) && analyser::IsHistoryFolderName(e.name); });
}

std::string Analyzer::GetHistoryName(size_t index) const {
    return index < historyNames_.size() ? historyNames_[index] : std::string();
}

std::string Analyzer::GetHistoryRowText(size_t index) const {
    const std::string name = GetHistoryName(index);
    if (name.empty()) return {};
    // The time of the last reading is read from the history folder on each call; nothing is kept
    // between calls.
    return analyser::TrendRowText(name, k2200::ProjectAnalyser::ReadLastReadingTime(GetProjectPath(), name));
}

// no program calls this: the trend history's interface keeps it; no screen step uses it
std::string Analyzer::GetLastHistoryName() const {
    return historyNames_.empty() ? std::string() : historyNames_.back();
}

bool Analyzer::IsOpenHistory(const std::string& name) const {
    return historyProject_ && historyProject_->GetName() == name;
}

std::string Analyzer::GetHistoryProjectName() const {
    return historyProject_ && setHistory_ ? historyProject_->GetName() : std::string();
}

bool Analyzer::DeleteHistoryFolder(const std::string& name, Errors& errors) {
    const std::string path = GetProjectPath();
    // A history that is open is refused without an error text, unlike an invalid name, which adds
    // one.
    if (path.empty() || IsOpenHistory(name)) return false;
    if (!k2200::is_safe_name(name) || !analyser::IsHistoryFolderName(name)) return Fail(k2200::RC_INVALID_NAME, errors);
    // Only a real folder directly in the project folder: a link of that
    // name is no history, and what it points to is never touched.
    std::vector<k2200::DirEntry> found;
    k2200::list_dir(found, path, name);
    // Only an entry of exactly this name that is no folder stops here. If the name is not found at
    // all, the deletion itself reports the result.
    for (const k2200::DirEntry& e : found)
        if (e.name == name && !k2200::is_dir_entry(e)) return Fail(k2200::RC_INVALID_NAME, errors);
    const int code = k2200::delete_dir_safe(k2200::path_join(path, name));
    // The name stays in historyNames_, so ListHistoryFolders has to run again before the rows
    // match the disc.
    if (code == k2200::RC_OK) diskChanged_ = true;
    return Fail(code, errors);
}

void Analyzer::CloseHistory() {
    // Either of the two may exist without the other, so the method ends early only if both are
    // missing.
    if (!setHistory_ && !historyProject_) return;
    // Settings changed while the history was shown are kept.
    if (setActual_ && setHistory_) setActual_->SyncFrom(*setHistory_);
    if (historyProject_ && historyProject_->IsOpen()) {
        k2200::ProjectAnalyser& h = *historyProject_;
        utils::BusyScope busy(k2200::texts::Messages.Closing);
        if (h.IsStructureModified() || h.IsContentModified()) {
            // A failed save is logged and does not stop the closing, and the extras below are
            // still tried. diskChanged_ is set only for what was really written.
            if (const int r = h.Save(); r != k2200::RC_OK)
                k2200::app_log().Logf(0, "Analyzer: history project not saved (%d)", r);
            else
                diskChanged_ = true;
        }
        // Limits set while the history was shown are kept with it.
        if (h.IsExtensionModified()) {
            if (const int r = h.SaveExtension(); r != k2200::RC_OK)
                k2200::app_log().Logf(0, "Analyzer: history project extras not saved (%d)", r);
            else
                diskChanged_ = true;
        }
    }
    // The set goes before the project it belongs to, as in CloseAll.
    setHistory_.reset();
    historyProject_.reset();
}

const std::vector<k2200::DataBuffer*>* Analyzer::GetHistoryBuffers() const {
    return setHistory_ ? &setHistory_->AllBuffers() : nullptr;
}

// ---- running speed ----

SpeedEntry& Analyzer::BindSpeed() {
    // The entry is bound again on each call because project, machine and place change as the
    // cursor moves. Callers should fetch it here instead of keeping it over a move.
    speed_.Bind(this, project_.get(), GetMachine(), GetSetPlace());
    return speed_;
}

// ---- the graph window's provider ----

const std::vector<k2200::DataBuffer*>* Analyzer::GetActualBuffers() { return GetSetBuffers(); }

const std::vector<k2200::DataBuffer*>* Analyzer::GetTrendBuffers() { return GetHistoryBuffers(); }

void Analyzer::GetTimeRange(plat::FileTime& first, plat::FileTime& last) {
    if (setHistory_) return setHistory_->GetTimeRange(first, last);
    // Without a history the range is turned round, with first at the largest time and last at 0.
    // First greater than last thus means an empty range, and a caller that widens it by minimum
    // and maximum can start from it.
    first = std::numeric_limits<plat::FileTime>::max();
    last = 0;
}

bool Analyzer::NextReadingTime(plat::FileTime t, plat::FileTime& out) {
    return setHistory_ && setHistory_->NextReadingTime(t, out);
}

bool Analyzer::PreviousReadingTime(plat::FileTime t, plat::FileTime& out) {
    return setHistory_ && setHistory_->PreviousReadingTime(t, out);
}

k2200::DataBuffer* Analyzer::AddMeasurement(const k2200::k2200_item& item, uint32_t afterId, const std::string& name,
                                            int extra) {
    (void)extra;
    // Cell and graph settings come from the item, but its name does not: an empty name argument
    // gives the title made from the type.
    return AddMeasurement(item.Cell(), afterId, name, &item.Cell().graph);
}

void Analyzer::RemoveBuffer(uint32_t id) { RemoveMeasurement(id); }

void Analyzer::SwapBuffers(uint32_t id1, uint32_t id2) { SwapMeasurements(id1, id2); }

// Nothing is removed here; the call only marks the open set as pending at that time.
void Analyzer::MarkDeleted(plat::FileTime time) { MarkPendingAt(time); }

// The answer depends on the module and the place's flag, not on a loaded history. It can be true
// while GetTrendBuffers still returns null.
bool Analyzer::ShowsHistory() { return IsRunupOrPlaceMarked(); }
