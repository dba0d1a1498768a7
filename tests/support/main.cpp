#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/SharedObjects.h"
#include "tests/support/SystemBus.h"

namespace {

// Fails the program when, after all its suites, a shared-memory object named
// with "-<pid>-" of this process is there that was not at its start (objects of
// an earlier run whose pid recurs are not its own). Such an object outlives
// the run; the check removes it after naming it, so a failing run collects none.
class SharedObjectsLeftBehind : public ::testing::Environment {
public:
    void SetUp() override { atStart_ = testsupport::SharedObjectsContaining(Tag()); }
    void TearDown() override {
        for (const std::string& name : testsupport::SharedObjectsContaining(Tag())) {
            if (std::binary_search(atStart_.begin(), atStart_.end(), name)) continue;
            ADD_FAILURE() << testsupport::kSharedObjectFolder << "/" << name
                          << " is left behind: a test removes the shared-memory objects it makes"
                             " (testsupport::SharedPrefixScope)";
            ::shm_unlink(("/" + name).c_str());
        }
    }

private:
    static std::string Tag() { return "-" + std::to_string(::getpid()) + "-"; }
    std::vector<std::string> atStart_;
};

} // namespace

int main(int argc, char** argv) {
    // Tests never depend on the caller's time zone or locale.
    setenv("TZ", "UTC", 1);
    setlocale(LC_ALL, "C");
    // Nor do they reach the computer's system bus (its login manager, its
    // clock): a test that wants a bus makes its own.
    setenv(testsupport::ScopedSystemBus::kName, testsupport::kNoSystemBus, 1);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new SharedObjectsLeftBehind);  // gtest owns it
    return RUN_ALL_TESTS();
}
