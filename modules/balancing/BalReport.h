#pragma once
// The standard balancer's RTF report: a template of our own layout whose
// placeholders "$&KEY&&" (a key name, optionally followed by one or two
// numbers) are replaced by the job's values as RTF Unicode escapes; every
// other byte is copied unchanged. The polar diagrams go in as metafile
// pictures. The template is read and the report written in text mode: CR LF
// reads as LF, LF is written as CR LF. UI thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k2200 {

class ProjectBalancer;

// What a lookup makes of a placeholder's key text: nothing (the placeholder
// stays as it was) or the bytes to write in its place.
using BalReportLookup = std::function<std::optional<std::string>(const std::string& key)>;

// Copies templ into out, replacing each placeholder the lookup handles. A
// placeholder longer than 256 bytes, a "$" not followed by "&", and one still
// open at the end are copied unchanged. progress is called every
// max(1, size / 50) bytes.
void FillBalReportTemplate(std::string_view templ, const BalReportLookup& lookup, std::string& out,
                           const std::function<void()>& progress = {});
// "\u<code>?" for each UTF-16 code unit of the UTF-8 text.
std::string RtfUnicodeEscape(std::string_view utf8);
// CR LF as LF, and LF back as CR LF.
std::string TextModeRead(std::string_view bytes);
std::string TextModeWrite(std::string_view text);

class BalReport {
public:
    BalReport();
    virtual ~BalReport();

    // Writes "<project name>.rtf" into folder (made with its parents when
    // missing); false when the name is not one safe entry, no template is
    // found or readable, or the report cannot be written (nothing is left
    // then).
    bool Create(const std::string& folder, const ProjectBalancer& project);

    // Where templates are looked for, in order; the "QR7template" folders of
    // the data and program folders by default.
    void SetTemplateFolders(std::vector<std::string> folders) { templateFolders_ = std::move(folders); }
    // Called with each new percentage; a progress window by default.
    void SetProgress(std::function<void(int)> progress) { progress_ = std::move(progress); }
    // The screen's pixels per inch for the pictures (96 by default).
    void SetResolution(int dpi) { dpi_ = dpi > 0 ? dpi : 96; }

    // The replacement of one key text, escaped, or nothing to keep the
    // placeholder; the project must be set (Create does it).
    std::optional<std::string> Lookup(const std::string& key);
    void SetProject(const ProjectBalancer* project);

    static const char* TemplateName(unsigned planes) { return planes == 1 ? "bal1_templ.rtf" : "bal2_templ.rtf"; }

private:
    std::string Picture(int point) const;
    std::string QualityText(bool valid, double unbalance, double grade) const;
    std::string RunText(int r, int p) const;

    const ProjectBalancer* project_ = nullptr;
    bool qualitySeen_ = false;
    int lastRun_ = -1;
    int dpi_ = 96;
    std::vector<std::string> templateFolders_;
    std::function<void(int)> progress_;
};

} // namespace k2200
