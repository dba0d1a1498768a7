/*
 * Saves bitmaps and thermo records to files and copies a window's client area off the screen.
 * SaveAs drives both helpers: it asks for a name when the path is empty, then calls the derived
 * class's Save, which picks an encoder by extension or runs the supplied writer. Failures travel
 * as UtilsError, gaining a message at each level, while a cancelled dialog leaves as
 * UtilsErrorUserAbort. A bitmap from CaptureClientArea can go straight into SaveImage.
 */
#include "ui/utils/SaveImage.h"


#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MessagesSection.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Image.h"
#include "system/text/TextLines.h"
#include "system/utils/FilesAndPaths.h"
#include "system/utils/UserPrompt.h"
#include "system/utils/UtilsError.h"
#include "ui/utils/WindowHelpers.h"

namespace utils {

const std::string ImagesFolder = "images";

namespace {

// A translated text with one "%s" filled in. The text comes from a language
// file, so it is never used as a format: only "%s" and "%%" are read.
std::string fill_text(const std::string& text, const std::string& value) {
    // With the value "images", "100%% in %s" becomes "100% in images". A second "%s", any other
    // pair and a "%" at the very end are copied as they stand.
    std::string out;
    bool filled = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            if (text[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (text[i + 1] == 's' && !filled) {
                out += value;
                filled = true;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so a two-byte letter counts
// once against the name limit.
size_t character_count(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// Includes the dot: "Shot.PNG" gives ".png". A name without a dot gives an empty string, which the
// image Save rejects like an unknown extension.
std::string lower_extension(const std::string& path) {
    const std::string name = k2200::path_file_name(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : k2200::ascii_to_lower(std::string_view(name).substr(dot));
}

std::string image_hint_format() { return ToNextGenerationName(k2200::texts::Messages.ImageStorageDestFmt); }

// The message is translated for the user and the log text stays English; inner is null when there
// is no underlying error to attach.
UtilsError save_error(const std::string& path, const UtilsError* inner) {
    const std::string message = k2200::format("%s (%s)", k2200::texts::Messages.ErrSaveImage.c_str(), path.c_str());
    const std::string log = k2200::format("Error while saving image (%s)", path.c_str());
    return inner ? UtilsError(message, log, *inner) : UtilsError(message, log);
}

} // namespace

SaveImageHelper::SaveImageHelper(const std::string& folder, std::string prefix, std::string extension,
                                 std::string hintFormat)
    : folder_(folder), prefix_(std::move(prefix)), extension_(std::move(extension)),
      hintFormat_(std::move(hintFormat)), clock_(plat::local_now) {}

void SaveImageHelper::SaveAs(std::string& path) {
    try {
        // The chosen path is stored before saving, so the caller's string keeps it even when Save
        // then throws.
        if (path.empty())
            path = AskForPath();
        Save(path);
    } catch (const UtilsErrorUserAbort&) {
        // Passed on unwrapped so that callers can tell a cancel from a failed save.
        throw;
    } catch (const UtilsError& e) {
        throw UtilsError(k2200::texts::Messages.ErrSaveImage, "Error while saving image", e);
    }
}

std::string SaveImageHelper::AskForPath() {
    const plat::SystemTime now = clock_();
    std::string folderPath = folder_;
    // Works on a copy, because the hint below shows folder_ as it was configured.
    GetDataDiscPath(folderPath);
    CreateDir(folderPath);

    // Fixed-width fields make names sort by time: 9:07:02 ends in "_09_07_02".
    std::string name = k2200::format("%s_%d%02d%02d_%02d_%02d_%02d", prefix_.c_str(), now.year, now.month, now.day,
                                     now.hour, now.minute, now.second);
    GetUniquePath(folderPath, name, extension_);
    const std::string hint = fill_text(hintFormat_, Quote(folder_));

    UserPrompt& prompt = GetUserPrompt();
    for (;;) {
        // The caller's path is only set once a name is accepted, so a cancelled
        // dialog never leaves the path of an existing file behind.
        if (!prompt.EditText(k2200::texts::Messages.EnterNewName, name, kMaxNameLength, kRefusedCharacters, hint))
            throw UtilsErrorUserAbort();
        // The typed text is checked again here, with the length counted in characters rather than
        // bytes.
        if (!k2200::is_valid_file_name(name) || character_count(name) > static_cast<size_t>(kMaxNameLength)) {
            prompt.ShowMessage(k2200::texts::Messages.InvalidName, "");
            continue;
        }
        const std::string full = k2200::path_join(folderPath, name + extension_);
        // The proposed name was made unique, but the user may have edited it. After a refusal the
        // loop reopens the dialog with the current name.
        if (k2200::path_exists_w(full)) {
            prompt.ShowMessage(k2200::InterfaceErrorToText(k2200::RC_EXISTS), "");
            continue;
        }
        return full;
    }
}

SaveImageHelperImg::SaveImageHelperImg(const plat::Bitmap& image, const std::string& extension)
    : SaveImageHelper(ImagesFolder, "IMG", extension, image_hint_format()), image_(image) {}

// The extension of the path decides the format, not the one given to the constructor, so a
// caller's own path may end in either.
void SaveImageHelperImg::Save(const std::string& path) {
    const std::string ext = lower_extension(path);
    k2200::ResultCode rc;
    if (ext == ".png")
        rc = plat::save_png(image_, path);
    else if (ext == ".bmp")
        rc = plat::save_bmp(image_, path);
    else
        throw save_error(path, nullptr); // no encoder for this extension
    if (rc != k2200::RC_OK) {
        const std::shared_ptr<UtilsError> cause = MakeError(rc);
        throw save_error(path, cause.get());
    }
}

SaveImageHelperThermo::SaveImageHelperThermo(Writer writeRecord)
    : SaveImageHelper(ImagesFolder, "THM", ".thm", image_hint_format()), writeRecord_(std::move(writeRecord)) {}

void SaveImageHelperThermo::Save(const std::string& path) {
    try {
        // Turns the writer's result code into an exception, so the catch below adds the path to it
        // as well.
        ThrowOnError(writeRecord_(path));
    } catch (const UtilsError& e) {
        throw save_error(path, &e);
    }
}

void SaveImage(const plat::Bitmap& image, const std::string& extension) {
    std::string path;
    // The empty path makes SaveAs ask for a name, and the chosen one is dropped afterwards.
    SaveImage(image, extension, path);
}

void SaveImage(const plat::Bitmap& image, const std::string& extension, std::string& path) {
    SaveImageHelperImg helper(image, extension);
    helper.SaveAs(path);
}

plat::Bitmap CaptureClientArea(const plat::Window& window) {
    plat::Desktop* desktop = plat::Desktop::Current();
    if (!desktop)
        return {};
    // Composing comes first so that the frame read next holds the windows' present state.
    desktop->Compose();
    const plat::Bitmap& frame = desktop->ScreenFrame();
    // Clipped to the screen: a client area from x = -20 to 80 yields a picture 80 pixels wide. One
    // wholly off the screen yields an empty bitmap.
    const plat::Rect area =
        GetClientRectOnScreen(window).Intersect({0, 0, frame.Width(), frame.Height()});
    if (area.IsEmpty())
        return {};
    plat::Bitmap shot(area.Width(), area.Height());
    {
        // The context ends before the picture is handed over.
        plat::Dc dc(shot);
        dc.BitBlt(0, 0, area.Width(), area.Height(), frame, area.left, area.top);
    }
    return shot;
}

} // namespace utils
