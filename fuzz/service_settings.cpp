// The service's settings file: every reader over whatever the file holds.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "server/host/ServiceSettings.h"

// Stores the input as an INI file, opens the settings on it and calls the getters one after
// another. Results that are cast to void only have to be obtained without a crash, while the
// others are held to a range or form whatever the text says.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string path = fuzz::write_input(data, size, "Pellion.ini");
    k2200::service::ServiceSettings s(path);
    (void)s.GetMinimalTimeDiffMSec();
    (void)s.GetLogComm();
    (void)s.GetRestartOnConfig();
    (void)s.GetRestartMin();
    (void)s.GetSocketIdleTimeoutSec();
    if (s.GetUaUpdateRateMS() < 50) fuzz::fail("update rate below its floor");
    (void)s.GetUaAllowTransferSubscriptions();
    if (s.GetUaGlobPrefix().size() > 3) fuzz::fail("prefix above 3 characters");
    if (s.GetMaxBlockBytes() == 0 || s.GetMaxClients() <= 0) fuzz::fail("a limit of 0");
    (void)s.GetAllowedPeers();
    // Having no program under this name is accepted; one that is found must start with a slash.
    const auto exec = s.GetExecProgram("a");
    if (exec && (*exec)[0] != '/') fuzz::fail("a relative program");
    (void)s.GetDeletableFolders();
    // Both ends are allowed, so 1 and 65535 pass while 0 fails.
    for (const int32_t port : {s.GetUaPort(), s.GetCommandPort(), s.GetEngineCommandPort(), s.GetEngineDataPort()})
        if (port < 1 || port > 65535) fuzz::fail("a port outside 1..65535");
    if (s.GetSocketIdleTimeoutSec() < 1) fuzz::fail("an idle time-out below a second");
    const int32_t rank = s.GetUaScalarRank();
    if (rank < -3 || rank > -1) fuzz::fail("a scalar rank that is none");
    // An empty prefix passes, as the loop then has nothing to check.
    for (const char c : s.GetSharedMemoryPrefix())
        if (c == '/' || c == '.' || c == '\0') fuzz::fail("a prefix that is no plain name");
    s.LogUnreadLines();
    return 0;
}
