// The analyser's project-list row of a project folder whose name and item
// file come from outside (a data-disc import, a damaged card): the input up to
// the first NUL byte is a folder name, the rest the "script" file. The name
// is also read as a trend folder, the file as its trend project that keeps the
// run's end. A name that leaves the folder builds no
// file access; a row is built for any bytes; a name read as a history folder
// always has a trend text.
#include <filesystem>
#include <string>

#include "app/analyser/ProjectList.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/projects/ProjectAnalyser.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string_view text = fuzz::as_text(data, size);
    const size_t cut = text.find('\0');
    const std::string name(text.substr(0, cut));
    const std::string script(cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1));

    if (analyser::IsHistoryFolderName(name) && analyser::TrendRowText(name, 0).empty())
        fuzz::fail("history folder without a trend text");
    // A run's end as any time: the script's first eight bytes (little-endian).
    const std::string start = analyser::TrendRowText(name, 0);
    uint64_t bits = 0;
    for (size_t i = 0; i < 8 && i < script.size(); ++i) bits |= uint64_t(uint8_t(script[i])) << (8 * i);
    if (analyser::TrendRowText(name, static_cast<plat::FileTime>(bits)).compare(0, start.size(), start) != 0)
        fuzz::fail("trend text with an end that does not begin with the start");
    analyser::CopyBaseName(name);

    const std::string folder = k2200::path_join(fuzz::work_dir(), "projects");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    k2200::make_dirs(k2200::path_join(folder, "P"));
    const std::string scriptPath = k2200::path_join3(folder, "P", "script");
    if (FILE* f = std::fopen(scriptPath.c_str(), "wb")) {
        std::fwrite(script.data(), 1, script.size(), f);
        std::fclose(f);
    }
    // The run's end as a trend project's file gives it.
    const plat::FileTime kept = k2200::ProjectAnalyser::ReadLastReadingTime(folder, "P");
    if (analyser::TrendRowText(name, kept).compare(0, start.size(), start) != 0)
        fuzz::fail("trend text with the kept end that does not begin with the start");
    for (const analyser::Variant v : {analyser::Variant::Analyser, analyser::Variant::Route}) {
        analyser::RowContext context;
        context.variant = v;
        analyser::BuildProjectRow(folder, "P", context);
        const analyser::ProjectRow row = analyser::BuildProjectRow(folder, name, context);
        if (row.label != name) fuzz::fail("row label differs from the name");
    }
    return 0;
}
