#pragma once
// Analyser projects for the holder and list tests, written by the project
// store itself into a temporary folder, and a prompt that answers by script.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/files/Paths.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ProjectItem.h"
#include "tests/app/ServicesSupport.h"
#include "tests/support/TempDir.h"

namespace analysertest {

using namespace k2200;

inline constexpr plat::FileTime kT0 = 133'000'000'000'000'000;  // a time in 2022

inline k2200_item TopItem(uint32_t kind) {
    k2200_item item;
    if (kind == kItemMeasPlace) {
        make_default_measplace_item(item);
    } else {
        item = k2200_item::Default();
        item.settings.kind = kind;
    }
    item.id = 1;
    item.SetName("top", 0);
    return item;
}

inline uint32_t Add(ProjectAnalyser& p, uint32_t parent, const std::string& name) {
    k2200_item* out = nullptr;
    EXPECT_EQ(p.AddNew(&out, parent, ProjectAnalyser::kNoId, name, 0, true), RC_OK) << name;
    return out ? out->id : 0;
}

// A project whose top item is a measuring place with the named measurements.
inline void MakeFlat(const std::string& folder, const std::string& name, const std::vector<std::string>& meas,
                     const std::function<void(ProjectAnalyser&)>& more = {}) {
    ASSERT_EQ(ProjectAnalyser::CreateProject(folder, name, TopItem(kItemMeasPlace),
                                             [&](ProjectAnalyser& p, const k2200_item& top) {
                                                 for (const std::string& m : meas) Add(p, top.id, m);
                                                 if (more) more(p);
                                             }),
              RC_OK);
}

// Top level, machine M1, place P1 with measurement S1 and S2, place P2 with S3.
struct Structured {
    uint32_t machine = 0, p1 = 0, s1 = 0, s2 = 0, p2 = 0, s3 = 0;
};
inline Structured MakeStructured(const std::string& folder, const std::string& name, uint32_t topKind = kItemRoot) {
    Structured ids;
    EXPECT_EQ(ProjectAnalyser::CreateProject(folder, name, TopItem(topKind),
                                             [&](ProjectAnalyser& p, const k2200_item& top) {
                                                 uint32_t parent = top.id;
                                                 if (topKind == kItemRoot) parent = ids.machine = Add(p, top.id, "M1");
                                                 ids.p1 = Add(p, parent, "P1");
                                                 ids.s1 = Add(p, ids.p1, "S1");
                                                 ids.s2 = Add(p, ids.p1, "S2");
                                                 ids.p2 = Add(p, parent, "P2");
                                                 ids.s3 = Add(p, ids.p2, "S3");
                                             }),
              RC_OK);
    return ids;
}

// The screen-service tests' scripted prompt.
using ScriptPrompt = servicestest::ScriptedPrompt;

} // namespace analysertest
