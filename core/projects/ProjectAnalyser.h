#pragma once
// The analyser project: a folder holding the item tree ("script"), the
// extension document with limits, alarm levels and border lists ("scriptex"),
// the summary ("info"), the lock marker and one sub-folder per kind of
// measured data. The items are kept in tree preorder; an id map speeds up
// lookups but is only a hint (every hit is checked, a miss searches the list).
//
// Item file "script" (little-endian): uint32 version (written 5; 5 and 6
// read), uint32 reserved (0), then one item block per item in preorder.
//
// Summary file "info": magic "INFO", uint32 version 1, then a block of 17:
// length, uint8 status flags, uint32 root kind, FILETIME written.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/buffers/ProjectAnalyserView.h"
#include "core/files/SafeFiles.h"
#include "core/projects/Project.h"
#include "core/records/ProjectItem.h"
#include "core/records/ReferencesFile.h"
#include "platform/ResultCodes.h"
#include "platform/Time.h"

namespace Json {
class Value;
}

namespace k2200 {

class Stream;

// The summary shown in project lists.
struct ProjectSummary {
    uint32_t length = 17;
    uint8_t flags = 0;      // bit 0 all done, bit 1 some with mark 1, bit 2 some done
    uint32_t rootKind = 0;  // 3 when the project has no item
    plat::FileTime time = 0;
};

// What ClearItems deletes or clears.
struct ClearOptions {
    bool status = false;
    bool data = false;
    bool references = false;
    bool borders = false;
    bool limits = false;
    bool notices = false;
    bool remove = false;
    bool freeResults = false;
    bool freePrevious = false;
};

class ProjectAnalyser : public Project, public ProjectAnalyserView {
public:
    using ItemList = std::vector<std::unique_ptr<k2200_item>>;

    static constexpr const char* kScriptName = "script";
    static constexpr const char* kExtensionName = "scriptex";
    static constexpr const char* kInfoName = "info";
    static constexpr const char* kLockName = "lock";
    static constexpr const char* kClearChecksName = "clearchecks";
    static constexpr const char* kReferencesName = "references";
    static constexpr const char* kDumpName = "script.txt";
    static constexpr const char* kTmpSuffix = ".tmp";
    static constexpr const char* kBackupSuffix = ".backup";
    static constexpr const char* kDamagedSuffix = k2200::kDamagedSuffix;
    static constexpr uint32_t kVersion = 5;
    static constexpr uint32_t kInfoMagic = 0x4F464E49;  // "INFO"
    static constexpr uint32_t kInfoVersion = 1;
    static constexpr uint32_t kNoId = 0xFFFFFFFF;
    // NextId refuses to go beyond this.
    static constexpr uint32_t kLastId = 0xFFFFFFFE;

    ProjectAnalyser();
    ~ProjectAnalyser() override;
    ProjectAnalyser(const ProjectAnalyser&) = delete;
    ProjectAnalyser& operator=(const ProjectAnalyser&) = delete;

    // ---- construction and reset ----
    void Clear();
    void Close();
    int New();
    int NewWithRoot(const k2200_item* root);
    int BuildFromMeasuringPlace(const std::vector<k2200_item*>& list);
    void Append(std::unique_ptr<k2200_item> item);
    void Append(const k2200_item* item, uint32_t parentId);

    // ---- load and save ----
    int Load(const std::string& directory, const std::string& name, bool ignoreLock);
    int ReadScript(const std::string& path);
    int Save();
    int SaveAs(const std::string& directory, const std::string& name);
    int SaveAsEmpty(const std::string& directory, const std::string& name);
    int SaveExtension();
    static bool WriteHeader(Stream& stream, uint32_t version = kVersion, uint32_t reserved = 0);
    static int CheckVersion(uint32_t version);
    bool IsExtensionModified() const { return extensionModified_; }
    // The reference record of id: the references stream positioned at it.
    bool FindReference(uint32_t id, Stream*& out) override;

    // ---- what the data buffers see of their project ----
    const k2200_item* FindItem(uint32_t id) const override { return GetItem(id); }
    // Update with the flag as the structural flag.
    int32_t UpdateItem(const k2200_item& item, bool update) override;
    // Update and Save; the two further arguments describe the reading and
    // change nothing here.
    int32_t StoreAndSaveItem(const k2200_item& item, bool summaryOfOtherReading, int32_t mode) override;
    // The item's limit entry of the extension document; null when none.
    const Json::Value& GetItemJson(uint32_t id) const override;
    // Alarm levels are not kept per item here: only logged.
    void UpdateItemAlarms(uint32_t id, int32_t a, int32_t b) override;
    // No band lists are stored with an analyser project: always empty.
    void GetBandList(std::vector<ProjectBandEntry>& out, uint32_t id) const override;
    int WriteItems(Stream& stream);
    int ReadItems(Stream& stream);
    int OrderTree();
    // After a load that stopped short: appends the items that only the
    // complete backup file holds, each under its parent. Returns their number.
    unsigned AddMissingFromBackup(const std::string& backup);
    std::string ScriptPath() const;
    std::string ExtensionPath() const;
    std::string ClearChecksLogPath() const;
    // True after a load whose reading stopped at a damaged or cut-short block.
    bool LoadStoppedShort() const { return stoppedShort_; }

    // ---- navigation ----
    class Enumerator {
    public:
        Enumerator(const ItemList& items, unsigned position);
        virtual ~Enumerator() = default;
        virtual bool IsValid() const = 0;
        virtual void Next() = 0;
        k2200_item* Current() const;
        unsigned Position() const { return position_; }

    protected:
        bool Inside() const { return position_ < items_->size(); }
        const k2200_item& At(unsigned p) const { return *(*items_)[p]; }
        const ItemList* items_;
        unsigned position_;
        const k2200_item* start_ = nullptr;
    };
    class EnumeratorItems : public Enumerator {
    public:
        EnumeratorItems(const ItemList& items, unsigned position);
        bool IsValid() const override;
        void Next() override;
    };
    class EnumeratorChildren : public Enumerator {
    public:
        EnumeratorChildren(const ItemList& items, unsigned position);
        bool IsValid() const override;
        void Next() override;
    };
    class EnumeratorSiblings : public Enumerator {
    public:
        EnumeratorSiblings(const ItemList& items, unsigned position);
        bool IsValid() const override;
        void Next() override;
    };

    unsigned IndexOf(uint32_t id) const;
    bool IsKnown(uint32_t id) const { return IndexOf(id) < GetItemCount(); }
    k2200_item* GetItem(uint32_t id) const;
    k2200_item* GetItemAt(unsigned position) const;
    unsigned GetItemCount() const { return static_cast<unsigned>(items_.size()); }
    std::vector<k2200_item*> GetItems() const;
    // The list the enumerators walk.
    const ItemList& Items() const { return items_; }
    k2200_item* GetRoot() const { return GetItemAt(0); }
    int GetRootKind() const;
    bool IsMachineRoot() const;
    bool IsRootLinked() const;
    k2200_item* GetParent(uint32_t id) const;
    k2200_item* GetMachine(uint32_t id) const;
    k2200_item* FindByCellId(uint32_t cellId) const;
    k2200_item* GetChildOf(uint32_t parentId, uint32_t id) const;
    std::vector<k2200_item*> GetChildren(uint32_t id) const;
    std::vector<k2200_item*> GetSubtree(uint32_t id) const;
    static std::vector<k2200_item*> Collect(Enumerator& e);
    unsigned SubtreeEnd(unsigned position) const;
    k2200_item* NextPresentSibling(uint32_t parentId, uint32_t id) const;
    bool HasPlaceWithValue(uint32_t id) const;
    // The check marks of the measurements below id (id itself included): 1
    // when every one has check flag 1, 4 when only some have it, 0 when none;
    // plus 2 when any has check flag 2.
    uint8_t GetMarks(uint32_t id) const;
    bool IsNameUsed(uint32_t parentId, std::string_view name) const;
    bool IsNameUsed(uint32_t parentId, std::string_view narrow, uint32_t codePage) const;
    int GetSubtreeStatus(uint32_t id) const;
    bool HasData(uint32_t id, bool withRecordings) const;
    bool IsPresent(const k2200_item& item) const;
    bool SubtreeHasData(uint32_t id, bool withRecordings) const;
    static bool ProjectHasData(const std::string& directory, const std::string& name);
    bool IsInOrderAt(unsigned position) const;
    bool IsOutOfOrder() const;
    // Drops the id map (lookups then search the list); for tests and benchmarks.
    void ClearIndex() { index_.clear(); }
    // Rebuilds the id map from the list.
    void RebuildIndex();

    // ---- limits and alarm levels (extension document) ----
    Json::Value GetAlarmLevels() const;
    bool HasAlarmLevels() const;
    void SetAlarmLevels(const Json::Value& levels);
    Json::Value GetLimits(uint32_t id) const;
    void SetLimits(uint32_t id, const Json::Value& limits, const Json::Value& levels);
    std::vector<std::string> GetBorderFiles(uint32_t id) const;
    Json::Value GetMember(const std::string& key) const;
    void SetMember(const std::string& key, const Json::Value& value);
    const Json::Value& Extension() const { return *extension_; }

    // ---- edits and clearing ----
    // The largest id plus 1 (1 for an empty list); 0 when no id is left.
    uint32_t NextId() const;
    int AddNew(k2200_item** out, uint32_t parentId, uint32_t afterId, std::string_view name, uint32_t codePage,
               bool checkName);
    int Insert(k2200_item** out, uint32_t parentId, uint32_t afterId, const k2200_item& item, bool checkName);
    int DuplicateSubtree(k2200_item** out, uint32_t parentId, uint32_t sourceId, std::string_view name,
                         uint32_t codePage);
    void InsertAt(std::unique_ptr<k2200_item> item, unsigned position);
    void InsertRange(std::vector<std::unique_ptr<k2200_item>> items, unsigned position);
    unsigned RemoveAt(unsigned position);
    int RenameItem(uint32_t parentId, uint32_t id, std::string_view name, uint32_t codePage, bool checkName);
    int Update(const k2200_item& item, bool structural);
    int SwapItems(uint32_t parentId, uint32_t id1, uint32_t id2);
    void SwapAt(unsigned position1, unsigned position2);
    void Renumber(std::vector<std::unique_ptr<k2200_item>>& list, unsigned position, uint32_t& nextId);
    int ApplyToSubtree(uint32_t parentId, uint32_t id, const ClearOptions& options);
    void ClearItems(unsigned from, unsigned to, const ClearOptions& options);
    int DeleteItem(uint32_t parentId, uint32_t id);
    int DeleteOrHide(uint32_t parentId, uint32_t id);
    int DeleteOrHide(uint32_t parentId, uint32_t id, k2200_item** out);
    int ClearMeasurement(uint32_t parentId, uint32_t id, bool freeResults);
    int ClearChecks(uint32_t parentId, uint32_t id);
    int ClearAllChecks();
    // A fresh start of checking: the check-clearing log is deleted and every
    // item's check flags cleared. 24 (nothing cleared) when the log stays.
    int ResetChecks();
    int ClearAll(bool freeResults, bool freePrevious);
    int PurgeHidden(uint32_t id);
    int ResetMeasurement(const k2200_item& item, bool freeResults, bool freePrevious);
    static void ResetStatus(k2200_item& item, bool freeResults, bool freePrevious);
    static void DeleteDataFiles(const std::string& projectFolder, uint32_t id);
    static bool RemoveSideFolders(const std::string& directory, const std::string& name);
    static int ResetProject(const std::string& directory, const std::string& name);
    static int ClearChecksOfProject(const std::string& directory, const std::string& name);

    // ---- folder services ----
    static bool WriteInfo(const std::string& projectFolder, const ProjectSummary& summary);
    static bool ReadInfo(const std::string& projectFolder, ProjectSummary& summary);
    static void ReadSummary(const std::string& directory, const std::string& name, ProjectSummary& out);
    static bool IsLocked(const std::string& directory, const std::string& name);
    static int CreateLock(const std::string& directory, const std::string& name);
    static int RemoveLock(const std::string& directory, const std::string& name);
    static int CreateProject(const std::string& directory, const std::string& name, const k2200_item& root,
                             const std::function<void(ProjectAnalyser&, const k2200_item&)>& fill);
    static int CopyStructure(const std::string& directory, const std::string& newName, const std::string& name);
    static int RemoveFolder(const std::string& directory, const std::string& name);
    static int ReadRootKind(const std::string& directory, const std::string& name);
    // The time of the latest reading whose summary a measurement of the
    // project keeps; 0 without one (or without a readable project file).
    static plat::FileTime ReadLastReadingTime(const std::string& directory, const std::string& name);
    static bool IsMachineProject(const std::string& directory, const std::string& name);
    static bool ReadFirstItem(const std::string& projectFolder, k2200_item& item);
    static bool HasRootNotice(const std::string& directory, const std::string& name);
    bool SameAs(const ProjectAnalyser& other) const;
    bool DumpToText() const;
    int RebuildFromData();

private:
    void Link(k2200_item& item) const;
    void ReindexFrom(unsigned position);
    bool IsMeasurementSkipped(const k2200_item& item) const;
    void StoreContent(unsigned position, const k2200_item& item, bool structural);
    Json::Value& ExtensionObject();
    void RemoveExtensionEntry(const char* member, uint32_t id);
    int LogClearChecks(const std::string& idText, const std::function<int()>& apply);
    int SetAsideDamaged(const std::string& script);

    ItemList items_;
    std::unique_ptr<Json::Value> extension_;
    bool extensionModified_ = false;
    std::map<uint32_t, unsigned> index_;
    ReferencesFile references_;
    bool stoppedShort_ = false;
};

} // namespace k2200
