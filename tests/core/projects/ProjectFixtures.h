/*
 * Builds a small project both in memory and on disk: items are made one by one, collected into a
 * fixed tree, written to bytes by the analyser's own writer, and stored as the item file of a
 * project folder. Tests then load that folder and compare ids, which the helpers here read out in
 * list order.
 */
#pragma once
// Small item trees and item files for the analyser project tests.
#include <cstdint>
#include <string>
#include <vector>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/records/ProjectItem.h"
#include "core/streams/StreamMem.h"
#include "platform/ByteOrder.h"
#include "tests/support/TempDir.h"

namespace projecttest {

using namespace k2200;

// Kinds 2 and 3 get their defaults from the record code; others take the general default, with the
// kind set by hand.
inline k2200_item MakeItem(uint32_t kind, uint32_t id, uint32_t parent, const std::string& name) {
    k2200_item item;
    if (kind == kItemMeasPlace) {
        make_default_measplace_item(item);
    } else if (kind == kItemMeasurement) {
        make_default_measurement_item(item);
    } else {
        item = k2200_item::Default();
        item.settings.kind = kind;
    }
    // Set after the branches, because assigning Default() replaces the whole item.
    item.id = id;
    item.parentId = parent;
    item.SetName(name, 0);
    return item;
}

// root 1 (its own parent); machine 2; place 3 with measurements 4 and 5;
// place 6 with measurement 7; machine 8 with place 9 and measurement 10.
inline std::vector<k2200_item> SampleTree() {
    // Parents come before their children and ids run without gaps, so the item with id n sits at
    // index n - 1. Tests rely on this order, and on 10 being the largest id.
    return {MakeItem(0, 1, 1, "root"),    MakeItem(1, 2, 1, "M1"),  MakeItem(2, 3, 2, "P1"),
            MakeItem(3, 4, 3, "a"),       MakeItem(3, 5, 3, "b"),   MakeItem(2, 6, 2, "P2"),
            MakeItem(3, 7, 6, "c"),       MakeItem(1, 8, 1, "M2"),  MakeItem(2, 9, 8, "P3"),
            MakeItem(3, 10, 9, "d")};
}

inline std::string ScriptBytes(const std::vector<k2200_item>& items, uint32_t version = 5) {
    std::vector<uint8_t> bytes;
    StreamMem stream;
    // The stream writes into bytes, which is declared first and so outlives it.
    stream.OpenVector(&bytes);
    ProjectAnalyser::WriteHeader(stream, version, 0);
    for (const auto& item : items) item.Write(stream);
    return std::string(bytes.begin(), bytes.end());
}

inline std::vector<uint32_t> Ids(const ProjectAnalyser& project) {
    std::vector<uint32_t> ids;
    for (const k2200_item* item : project.GetItems()) ids.push_back(item->id);
    return ids;
}

inline std::vector<uint32_t> Ids(const std::vector<k2200_item*>& items) {
    std::vector<uint32_t> ids;
    for (const k2200_item* item : items) ids.push_back(item->id);
    return ids;
}

// A project folder "P" in tmp with the given item file.
inline std::string MakeProjectFolder(const testsupport::TempDir& tmp, const std::string& script,
                                     const std::string& name = "P") {
    // Only the item file is created. Folders for data and the rest are missing until a test makes
    // them, so their absence can be checked.
    const std::string folder = tmp.File(name);
    make_dirs(folder);
    testsupport::WriteFile(path_join(folder, "script"), script);
    return folder;
}

inline void WriteDataFile(const std::string& folder, uint32_t id, const std::string& bytes = "x") {
    make_dirs(data_dir(folder));
    testsupport::WriteFile(data_file_path(folder, id), bytes);
}

} // namespace projecttest
