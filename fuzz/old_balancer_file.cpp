// Converts an old standard balancer project file made of the input. A
// conversion that succeeds must leave a project the loader reads, with the
// old file kept beside it; one that fails must leave the input untouched.
#include <filesystem>

#include "core/balancer/ProjectBalancer.h"
#include "fuzz/FuzzSupport.h"
#include "modules/balancing/BalancerConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string folder = fuzz::work_dir() + "/old_balancer";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string input(reinterpret_cast<const char*>(data), size);
    {
        std::FILE* f = std::fopen((folder + "/job").c_str(), "wb");
        if (!f) return 0;
        std::fwrite(input.data(), 1, input.size(), f);
        std::fclose(f);
    }
    k2200::BalancerConverter converter(folder, "job", nullptr);
    const k2200::ResultCode rc = converter.Run();
    if (rc == k2200::RC_OK) {
        if (fuzz::read_file(folder + "/job_back01") != input) fuzz::fail("the old file is not kept");
        k2200::ProjectBalancer project;
        if (project.Load(folder, "job") != k2200::RC_OK) fuzz::fail("a converted project does not load");
    } else if (fuzz::read_file(folder + "/job") != input) {
        fuzz::fail("a failed conversion changed the old file");
    }
    return 0;
}
