#include "core/projects/Project.h"

#include <gtest/gtest.h>

namespace {

using k2200::Project;

// The base has no public way to set its place: a small project kind does.
class PlainProject : public Project {
public:
    void Place(const std::string& directory, const std::string& name) {
        SetLocation(directory, name);
        SetOpen(true);
    }
    void Reset() { ResetProject(); }
};

TEST(Project, FlagsPlaceAndReset) {
    PlainProject p;
    EXPECT_FALSE(p.IsOpen());
    EXPECT_FALSE(p.IsStructureModified());
    EXPECT_FALSE(p.IsContentModified());
    EXPECT_FALSE(p.IsSaved());
    EXPECT_TRUE(p.GetPath().empty());

    p.Place("/data/rec", "Run 1");
    p.SetStructureModified(true);
    p.SetContentModified(true);
    p.SetSaved(true);
    EXPECT_TRUE(p.IsOpen());
    EXPECT_EQ(p.GetPath(), "/data/rec/Run 1");

    // A copy keeps all six fields.
    PlainProject copy = p;
    EXPECT_EQ(copy.GetName(), "Run 1");
    EXPECT_TRUE(copy.IsSaved());

    p.Reset();
    EXPECT_FALSE(p.IsOpen() || p.IsStructureModified() || p.IsContentModified() || p.IsSaved());
    EXPECT_TRUE(p.GetDirectory().empty());
    EXPECT_TRUE(p.GetName().empty());

    // Without a name there is no project path, not the directory itself.
    p.Place("/data/rec", "");
    EXPECT_TRUE(p.GetPath().empty());
}

} // namespace
