#include "system/utils/ErrorDisplay.h"

#include <exception>

#include "core/exceptions/ExException.h"
#include "core/exceptions/Exception.h"
#include "core/texts/MessagesSection.h"
#include "system/utils/UserPrompt.h"
#include "system/utils/UtilsError.h"

namespace utils {

// no program calls this: no deflection-shape screen runs its actions through it
void RunShowingErrors(const std::function<void()>& action) {
    const auto& texts = k2200::texts::Messages;
    try {
        action();
    } catch (const k2200::Exceptions::Exception& e) {
        GetUserPrompt().ShowMessage(e.IsError() ? texts.Error : texts.Warning, e.GetText());
    } catch (const k2200::Ex::Warning& e) {
        GetUserPrompt().ShowMessage(texts.Warning, e.GetMessage());
    } catch (const k2200::Ex::Error& e) {
        GetUserPrompt().ShowMessage(texts.Error, e.GetMessage());
    } catch (const UtilsErrorUserAbort&) {
        // A cancellation is never turned into an error message.
    } catch (const UtilsError& e) {
        // Its messages say what failed; a bare "Error" would hide them.
        e.Show();
    } catch (const std::exception& e) {
        GetUserPrompt().ShowMessage(e.what(), "\n");
    } catch (...) {
        GetUserPrompt().ShowMessage(texts.Error, "\n");
    }
}

} // namespace utils
