// A child process saves a project over and over, alternating two item trees
// and two extension documents, and is killed at many points; the next load
// must always find one whole tree and one whole document.
#include <gtest/gtest.h>
#include <json/json.h>

#include "core/projects/ProjectAnalyser.h"
#include "tests/core/projects/ProjectFixtures.h"
#include "tests/support/KillHarness.h"

using namespace k2200;
using namespace projecttest;

namespace {

// A root, one machine and places with two measurements each.
std::vector<k2200_item> BigTree(unsigned places, const std::string& prefix) {
    // The root has id 1 and is its own parent; the machine has id 2. A place takes three ids in a
    // row: place p has 3 + 3p, its measurements 4 + 3p and 5 + 3p. So 300 places make 902 items
    // and 250 make 752.
    std::vector<k2200_item> items{MakeItem(0, 1, 1, prefix + "root"), MakeItem(1, 2, 1, prefix + "machine")};
    uint32_t id = 3;
    for (unsigned p = 0; p < places; ++p) {
        const uint32_t place = id++;
        items.push_back(MakeItem(2, place, 2, prefix + "place" + std::to_string(p)));
        for (int m = 0; m < 2; ++m) items.push_back(MakeItem(3, id++, place, prefix + "m" + std::to_string(m)));
    }
    return items;
}

// Alarm ids run from 0 to 399 in document 0 and from 1000 to 1399 in document 1, so a blend of the
// two equals neither.
Json::Value Document(int which) {
    Json::Value doc(Json::objectValue);
    doc["which"] = which;
    for (int i = 0; i < 400; ++i) doc["limits"][std::to_string(3 + i)]["alarm_ids"].append(which * 1000 + i);
    return doc;
}

// Clear has to come first, because the child calls this on a project that Load has already filled.
void Fill(ProjectAnalyser& project, const std::vector<k2200_item>& tree, const Json::Value& doc) {
    project.Clear();
    for (const auto& item : tree) project.Append(std::make_unique<k2200_item>(item));
    project.SetMember("which", doc["which"]);
    project.SetMember("limits", doc["limits"]);
}

// The count is compared first, which keeps the index within both trees in the loop.
bool SameTree(const ProjectAnalyser& project, const std::vector<k2200_item>& tree) {
    if (project.GetItemCount() != tree.size()) return false;
    for (unsigned i = 0; i < tree.size(); ++i)
        if (!project.GetItemAt(i)->Equals(tree[i])) return false;
    return true;
}

TEST(ProjectKill, EveryKillLeavesOneWholeTreeAndDocument) {
    testsupport::TempDir tmp;
    const std::string dir = tmp.Path().string();
    const std::vector<k2200_item> trees[2] = {BigTree(300, "a"), BigTree(250, "b")};
    const Json::Value docs[2] = {Document(0), Document(1)};
    {
        ProjectAnalyser first;
        make_dirs(tmp.File("P"));
        first.New();
        Fill(first, trees[0], docs[0]);
        ASSERT_EQ(first.SaveAs(dir, "P"), RC_OK);
        ASSERT_EQ(first.SaveExtension(), RC_OK);
    }
    testsupport::KillRepeatedly(
        [&](int round) {
            ProjectAnalyser project;
            if (project.Load(dir, "P", false) != RC_OK) _exit(3);
            // Rounds 0 to 3 pair tree and document as 0/0, 1/0, 0/1 and 1/1, then the pattern
            // repeats.
            Fill(project, trees[round % 2], docs[(round / 2) % 2]);
            project.Save();
            project.SaveExtension();
        },
        [&](int kill) {
            ProjectAnalyser project;
            ASSERT_EQ(project.Load(dir, "P", false), RC_OK) << "kill " << kill;
            // Tree and document are judged apart: two calls save them, so a kill in between may
            // leave a new tree beside the previous document.
            ASSERT_TRUE(SameTree(project, trees[0]) || SameTree(project, trees[1]))
                << "kill " << kill << ": " << project.GetItemCount() << " items";
            const Json::Value& doc = project.Extension();
            ASSERT_TRUE(doc == docs[0] || doc == docs[1]) << "kill " << kill;
        },
        60, 30000);
}

} // namespace
