#include "app/screens/ScreenMakers.h"

#include "app/screens/ScreenLauncher.h"
#include "app/screens/ScreenModul.h"
#include "app/shell/ShellScreen.h"

namespace screens {

void InstallScreenMakers(std::function<std::vector<int>()> modules) {
    shell::ScreenMakers& makers = shell::Screens();
    makers.home = [modules] {
        return std::unique_ptr<shell::ShellScreen>(
            std::make_unique<ScreenLauncher>(modules ? modules() : std::vector<int>()));
    };
    makers.placeholder = [](unsigned number, const std::string& title) {
        return std::unique_ptr<shell::ShellScreen>(std::make_unique<PlaceholderScreen>(number, title));
    };
    makers.active = []() -> shell::ShellScreen* { return ActiveScreen(); };
}

} // namespace screens
