/*
 * Keeps the screen makers and the mutex-guarded table of module makers in function-local statics,
 * so a registration that runs during static initialisation already finds them built.
 */
#include "app/shell/ShellScreen.h"

#include <map>
#include <mutex>

namespace shell {

namespace {

struct ModuleTable {
    std::mutex lock;
    std::map<unsigned, ScreenMaker> makers;
};

ModuleTable& module_table() {
    static ModuleTable table;
    return table;
}

} // namespace

ScreenMakers& Screens() {
    static ScreenMakers makers;
    return makers;
}

void RegisterModuleScreen(unsigned number, ScreenMaker maker) {
    ModuleTable& t = module_table();
    std::lock_guard guard(t.lock);
    t.makers[number] = std::move(maker);
}

ScreenMaker FindModuleScreen(unsigned number) {
    ModuleTable& t = module_table();
    std::lock_guard guard(t.lock);
    const auto it = t.makers.find(number);
    // The maker is copied under the lock, so the caller runs it after the lock is released.
    return it == t.makers.end() ? ScreenMaker() : it->second;
}

} // namespace shell
