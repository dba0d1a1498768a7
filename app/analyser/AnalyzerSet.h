#pragma once
// An opened measuring place: the place item of an analyser project and one
// measured-data buffer per measurement below it, in project order. The engine
// writes readings into the buffers, the graphs draw them, and the set decides
// when a buffer's current reading goes into the measurement's data file. The
// buffers do the file work; the set never touches a file itself.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Time.h"

namespace k2200 {
class DataBuffer;
class DataCell;
struct GraphSettings;
class MeasPlaceSettings;
class ProjectAnalyser;
class k2200_item;
} // namespace k2200

class AnalyzerSet {
public:
    using Buffers = std::vector<std::unique_ptr<k2200::DataBuffer>>;
    using Channels = std::set<uint32_t>;

    AnalyzerSet();
    ~AnalyzerSet();
    AnalyzerSet(const AnalyzerSet&) = delete;
    AnalyzerSet& operator=(const AnalyzerSet&) = delete;

    // Opens a buffer per child of the place (only children in the set when
    // inSetOnly); children whose buffer cannot be made are skipped. False
    // unless project and a place item (kind 2) are given.
    bool OpenAll(k2200::ProjectAnalyser* project, k2200::k2200_item* place, bool inSetOnly);
    // The same for the one measurement of that id (none when the place has
    // no such child); the set is single.
    bool OpenOne(k2200::ProjectAnalyser* project, k2200::k2200_item* place, uint32_t measurementId);
    // Forgets project and place and deletes every buffer.
    void Clear();
    // Every buffer opens its stored data file (history sets).
    bool OpenDataFiles();
    // Every buffer loads its reference from the project's "ref" folder.
    bool LoadReferences(k2200::ProjectAnalyser* project);

    // A new measurement below the place after afterId (appended when afterId
    // is not in the set or is the last one); graph settings null: the
    // instrument's defaults for the cell's type. Null when it was not made.
    k2200::DataBuffer* AddMeasurement(const k2200::DataCell& cell, uint32_t afterId, const std::string& name,
                                      const k2200::GraphSettings* graph);
    // Deletes the buffer, then the project removes the measurement (one with
    // stored data only leaves the set).
    void RemoveMeasurement(uint32_t id);
    void Swap(uint32_t a, uint32_t b, bool inProject);
    // The buffer count when absent.
    size_t IndexOf(uint32_t id) const;
    k2200::DataBuffer* Find(uint32_t id) const;
    void InsertAfter(uint32_t afterId, std::unique_ptr<k2200::DataBuffer> buffer);

    void MarkAllPending();
    void MarkPendingAt(plat::FileTime time);
    bool HasPending() const;
    bool HasData() const;
    bool AllHaveData() const;
    bool FirstTimeStamp(plat::FileTime& out, bool pendingOnly) const;
    // Over every buffer's stored records: the first and last time stamps
    // (first stays the largest time and last 0 without any), and the nearest
    // reading strictly after or before t, none skipped; false when there is none.
    void GetTimeRange(plat::FileTime& first, plat::FileTime& last) const;
    bool NextReadingTime(plat::FileTime t, plat::FileTime& out) const;
    bool PreviousReadingTime(plat::FileTime t, plat::FileTime& out) const;
    void CollectChannels(Channels& ac, Channels& dc, Channels& ac2, Channels& dc2) const;
    // base + "%02d" from 01 that no buffer's measurement bears (case ignored).
    std::string MakeMeasurementName(const std::string& base) const;
    bool MeasurementNameExists(const std::string& name) const;

    // Every buffer's measurement loses its stored data; then the place's
    // measurements outside the set are deleted.
    void ClearData();
    // Appends every pending reading to its data file with one common time
    // stamp; see the source for the order. True only when all were stored.
    bool SaveData();
    void ClearBuffers();
    void ReloadItems();
    void UpdatePlaceSettings(const k2200::MeasPlaceSettings& settings, bool force);
    // This (history) set takes the view of the other set.
    void SyncFrom(const AnalyzerSet& other);

    k2200::ProjectAnalyser* Project() const { return project_; }
    k2200::k2200_item* Place() const { return place_; }
    const Buffers& GetBuffers() const { return buffers_; }
    // The buffers whose measurement is in the set, in set order.
    std::vector<k2200::DataBuffer*> InSetBuffers() const;
    // Raw pointers of every buffer (the graph window's list).
    const std::vector<k2200::DataBuffer*>& AllBuffers() const { return raw_; }
    bool Saved() const { return saved_; }
    bool Single() const { return single_; }
    // The project folder joined with the project name; empty without.
    std::string ProjectPath() const;

private:
    bool Begin(k2200::ProjectAnalyser* project, k2200::k2200_item* place);
    void Append(const k2200::k2200_item* item);
    void Rebuild();

    k2200::ProjectAnalyser* project_ = nullptr;
    k2200::k2200_item* place_ = nullptr;
    Buffers buffers_;
    std::vector<k2200::DataBuffer*> raw_;
    bool saved_ = false;
    bool single_ = false;
};
