/*
 * Calls a change and turns any exception into one message box and a false result, so nothing
 * thrown by the change reaches the dialog code. Nothing is rolled back here: a field keeps its old
 * value only if the change throws before writing it.
 */
#include "ui/paramdlg/ParamErrors.h"

#include <exception>

#include "core/exceptions/ExException.h"
#include "core/exceptions/Exception.h"
#include "core/exceptions/ParamException.h"
#include "core/params/ParamBase.h"
#include "core/texts/MessagesSection.h"
#include "ui/dialogs/MsgDlg.h"

using k2200::texts::Messages;

// Handlers are tried from top to bottom, so the specific types stand before the general ones. A
// handler for a base type moved upwards would take over the cases below it and lose their
// row-specific wording.
bool RunParamChange(const std::function<void()>& change, const std::string& row) {
    try {
        change();
        return true;
    } catch (const k2200::Exceptions::InvalidText& e) {
        // A typed text a row cannot read: the words every dialog uses for it.
        if (const k2200::Param* param = e.GetParam())
            ShowInvalidValue(param->GetCaption(), {});
        else
            MsgBox(Messages.Error, e.GetText());
    } catch (const k2200::Exceptions::Exception& e) {
        MsgBox(e.IsError() ? Messages.Error : Messages.Warning, e.GetText());
    } catch (const k2200::Ex::UnreadableText& e) {
        if (!row.empty())
            ShowInvalidValue(row, {});
        else
            MsgBox(Messages.Error, e.GetMessage());
    } catch (const k2200::Ex::NotAbove& e) {
        if (!row.empty())
            ShowMustBeGreater(row, {}, e.GetBound());
        else
            MsgBox(Messages.Error, e.GetMessage());
    } catch (const k2200::Ex::Warning& e) {
        MsgBox(Messages.Warning, e.GetMessage());
    } catch (const k2200::Ex::Error& e) {
        MsgBox(Messages.Error, e.GetMessage());
    } catch (const std::exception& e) {
        MsgBox(e.what(), {});
    } catch (...) {
        MsgBox(Messages.Error, {});
    }
    return false;
}
