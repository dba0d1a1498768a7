#pragma once
// Screenshots and captured pictures saved in the folder of pictures on the data
// disc under a name the user confirms: a time-stamped proposal, checked to be a
// valid file name that is not taken yet.
#include <functional>
#include <string>

#include "platform/ResultCodes.h"
#include "platform/Time.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Window.h"

namespace utils {

// The folder of pictures, relative to the data disc.
extern const std::string ImagesFolder;

class SaveImageHelper {
public:
    // folder is relative to the data disc and must outlive the helper; hintFormat
    // holds one "%s" for the quoted folder.
    SaveImageHelper(const std::string& folder, std::string prefix, std::string extension, std::string hintFormat);
    virtual ~SaveImageHelper() = default;
    SaveImageHelper(const SaveImageHelper&) = delete;
    SaveImageHelper& operator=(const SaveImageHelper&) = delete;

    // With an empty path asks the user for the name and puts the chosen full path
    // into it; then saves. A cancelled dialog throws UtilsErrorUserAbort and leaves
    // the path empty; any other failure throws UtilsError headed by the save error.
    void SaveAs(std::string& path);
    // Writes to the full path; throws UtilsError.
    virtual void Save(const std::string& path) = 0;

    // The local time a proposed name is built from.
    void SetClock(std::function<plat::SystemTime()> clock) { clock_ = std::move(clock); }

    // At most this many characters in a name, and the characters a name may not hold.
    static constexpr int kMaxNameLength = 49;
    static constexpr const char* kRefusedCharacters = "/\\|?*<>:\"";

private:
    std::string AskForPath();

    const std::string& folder_;
    std::string prefix_;
    std::string extension_;
    std::string hintFormat_;
    std::function<plat::SystemTime()> clock_;
};

// A picture saved by its file's extension: ".png" or ".bmp".
class SaveImageHelperImg : public SaveImageHelper {
public:
    // The image must outlive the helper.
    SaveImageHelperImg(const plat::Bitmap& image, const std::string& extension);
    void Save(const std::string& path) override;

private:
    const plat::Bitmap& image_;
};

// A thermal-image record, written by the record itself.
class SaveImageHelperThermo : public SaveImageHelper {
public:
    using Writer = std::function<k2200::ResultCode(const std::string& path)>;
    explicit SaveImageHelperThermo(Writer writeRecord);
    void Save(const std::string& path) override;

private:
    Writer writeRecord_;
};

// Saves under a name the user chooses.
void SaveImage(const plat::Bitmap& image, const std::string& extension);
// An empty path asks for the name and receives the chosen path; a path that is
// not empty is used as it is, without a dialog.
void SaveImage(const plat::Bitmap& image, const std::string& extension, std::string& path);

// The record writes itself with SaveToFile(path) -> result code.
template <class Record>
void SaveThermoImage(Record& record, std::string& path) {
    SaveImageHelperThermo helper([&record](const std::string& p) { return record.SaveToFile(p); });
    helper.SaveAs(path);
}
template <class Record>
void SaveThermoImage(Record& record) {
    std::string path;
    SaveThermoImage(record, path);
}

// The window's client area as the screen shows it, after pending painting; an
// empty bitmap without a desktop or when the area is off the screen.
plat::Bitmap CaptureClientArea(const plat::Window& window);

} // namespace utils
