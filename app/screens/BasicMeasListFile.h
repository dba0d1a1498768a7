#pragma once
// The one global list of basic measurements (the user's measurement presets)
// kept in the file "meas_templates" of the template folder: loaded once on
// first use, saved through "<file>.tmp" with "<file>.backup" while the old
// file is replaced, recovered from a backup that an interrupted save left.
// The presets themselves belong to the parameter dialogs: they read and
// write their list through the narrow interface below and install it in the
// slot at start; without one nothing is read or written.
#include <cstddef>
#include <string>

#include "platform/ResultCodes.h"
#include "system/utils/ServiceSlot.h"

namespace k2200 {
class Stream;
}

class BasicMeasPresets {
public:
    virtual ~BasicMeasPresets() = default;
    // Replaces the list by the one read from the stream; 0 or a result code.
    virtual k2200::ResultCode Read(k2200::Stream& in) = 0;
    virtual k2200::ResultCode Write(k2200::Stream& out) const = 0;
    virtual void Clear() = 0;
    virtual void FillDefaults() = 0;
    virtual size_t Count() const = 0;
    // The entry's own name, or its kind's text when it has none.
    virtual std::string DisplayName(size_t index) const = 0;
    // The stored (UTF-8) name.
    virtual std::string StoredName(size_t index) const = 0;
};

utils::ServiceSlot<BasicMeasPresets>& BasicMeasListSlot();
// Set by the first EnsureBasicMeasList.
extern bool BasicMeasListLoaded;

// "meas_templates" in the template folder.
std::string BasicMeasListPath();

// Loads the file; a failure is logged and shown ("Error while loading" and
// the caption), and with tryBackup a backup file left beside it is loaded
// instead and takes the file's name.
void LoadBasicMeasList(BasicMeasPresets& list, const std::string& path, const std::string& caption,
                       bool tryBackup, bool isBackup);
// Writes the whole list (a shorter list leaves no old bytes behind). With
// keepBackup and an existing file the new content goes to "<path>.tmp" first,
// and the old file stays until the new one is complete. A failure is logged
// and shown ("Error while saving" and the caption).
void SaveBasicMeasList(const BasicMeasPresets& list, const std::string& path, const std::string& caption,
                       bool keepBackup);
// Once: the list from its file, the default presets when it is empty.
void EnsureBasicMeasList();
// An entry's display name equals name, or its stored name does.
bool IsInBasicMeasList(const std::string& name);
// The global menu's save: the template folder made, the list saved with backup.
void SaveMeasTemplates();
