#pragma once
// The service functions' secrets: two access codes (repair update and test of
// the interface board) and the two unlock key sequences of the about dialog
// (soft-button and instrument-key mode). They live in an owner-only file of
// their own, never in the shared settings; every value is empty until
// configured, and an empty code or sequence never matches, so the functions
// stay off. Nothing here is logged.
#include <string>
#include <string_view>
#include <vector>

struct ServiceCodes {
    std::string updateCode;
    std::string testCode;
    std::vector<int> softSequence;
    std::vector<int> hwSequence;

    // The text of the file: "key=value" lines ("update code", "test code",
    // "unlock soft", "unlock hw"; sequences as virtual-key numbers separated by
    // commas or blanks), "#" comments. Unknown keys and malformed numbers are
    // skipped; a sequence with any malformed number stays empty.
    static ServiceCodes Parse(std::string_view text);
    // The file when it is a regular file of this user that nobody else may
    // read or write (no symbolic link); otherwise nothing is configured (a
    // line without the values is logged).
    static ServiceCodes Load(const std::string& path);
    // "service.cfg" in the data folder.
    static std::string DefaultPath();

    // Exact comparison; false for an empty code.
    static bool Matches(const std::string& code, const std::string& entered) {
        return !code.empty() && code == entered;
    }
};
