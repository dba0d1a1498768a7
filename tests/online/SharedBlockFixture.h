#pragma once
// Shared-memory tests: every object name carries a prefix of this process, and
// the objects a test made are unlinked afterwards, so parallel runs never meet
// and nothing outlives the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "online/SharedMemBlock.h"
#include "platform/SharedMemory.h"

namespace onlinetest {

class SharedBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::shared_memory_settings().namePrefix = "k2200test-" + std::to_string(::getpid()) + "-";
    }
    void TearDown() override {
        for (const std::string& name : names_) {
            plat::SharedObject::Unlink(k2200::SharedMemBlock::DataObjectName(name));
            plat::SharedObject::Unlink(k2200::SharedMemBlock::MutexObjectName(name));
        }
        plat::shared_memory_settings().namePrefix.clear();
    }
    // A fixed block name; removed afterwards (the prefix keeps it apart).
    void Keep(const std::string& name) { names_.push_back(name); }
    // A block name unique to the test; removed afterwards.
    std::string Name(const std::string& base) {
        const std::string name = base + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        names_.push_back(name);
        return name;
    }

private:
    std::vector<std::string> names_;
};

// Shared objects of one test: a name prefix of this process keeps them apart
// from parallel runs, and they are removed afterwards.
struct PrefixedBlocks {
    explicit PrefixedBlocks(std::vector<std::string> names) : names(std::move(names)) {
        plat::shared_memory_settings().namePrefix = "k2200test-" + std::to_string(::getpid()) + "-blocks-";
    }
    ~PrefixedBlocks() {
        for (const std::string& name : names) {
            plat::SharedObject::Unlink(k2200::SharedMemBlock::DataObjectName(name));
            plat::SharedObject::Unlink(k2200::SharedMemBlock::MutexObjectName(name));
        }
        plat::shared_memory_settings().namePrefix.clear();
    }
    std::vector<std::string> names;
};

} // namespace onlinetest
