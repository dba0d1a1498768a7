/*
 * Checks the error classes that carry a chain of messages for the user and write a separate line
 * to the log. Construction writes the log line, and Show only passes the chain to the prompt.
 * Wrapping puts a new message in front of the inner chain, so the log runs from the innermost
 * error outwards. System error numbers, HRESULT values and the result codes of ThrowOnError,
 * MakeError and CheckResult feed the same chain. The fixture supplies the captured log and a
 * recording prompt.
 */
#include "system/utils/UtilsError.h"

#include <cerrno>
#include <cstring>

#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MessagesSection.h"
#include "tests/system/utils/UtilsTestSupport.h"

using namespace utils;
using utilstest::UtilsTest;

namespace {

using Chain = std::deque<std::string>;

} // namespace

class UtilsErrorTest : public UtilsTest {};

TEST_F(UtilsErrorTest, MessageAndLogTextChoice) {
    // An empty log text falls back to the message, so this logs "A", while the next one logs "B".
    const UtilsError a("A", "");
    const UtilsError b("A", "B");
    const UtilsError silent("", "B");
    EXPECT_EQ(a.Messages(), Chain{"A"});
    EXPECT_EQ(b.Messages(), Chain{"A"});
    EXPECT_TRUE(silent.Messages().empty());
    EXPECT_EQ(silent.Join("\n"), "");
    // With no message there is nothing to show, and the log gains no line either: the three lines
    // below come from the three constructors.
    silent.Show();
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"A", "B", "B"}));
}

TEST_F(UtilsErrorTest, EmptyAndAbortWriteNoLine) {
    // Neither an empty error nor a cancellation leaves a trace in the log or on the screen.
    const UtilsError empty;
    const UtilsErrorUserAbort abort;
    EXPECT_TRUE(empty.Messages().empty());
    EXPECT_TRUE(abort.Messages().empty());
    EXPECT_EQ(abort.GetFirstMessage(), "");
    abort.Show();
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(UtilsErrorTest, WrappingKeepsTheInnerChainAndLogsEachLevel) {
    UtilsError inner("X", "inner log");
    inner.AddBack("Y");
    // Empty texts are not added to either end of the chain.
    inner.AddBack("");
    inner.AddFront("");
    const UtilsError outer("C", "", inner);
    EXPECT_EQ(outer.Messages(), (Chain{"C", "X", "Y"}));
    EXPECT_EQ(outer.GetFirstMessage(), "C");
    EXPECT_EQ(outer.GetDetails(), "X\nY");
    EXPECT_EQ(outer.Join(", "), "C, X, Y");
    // Details are what follows the first message, so a single message has none. This temporary
    // also writes the second "C" in the log.
    EXPECT_EQ(UtilsError("C", "").GetDetails(), "");
    outer.Show();
    ASSERT_EQ(prompt.shown.size(), 1u);
    // The first message becomes the caption and the details become the text.
    EXPECT_EQ(prompt.shown[0].first, "C");
    EXPECT_EQ(prompt.shown[0].second, "X\nY");
    // Innermost first.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"inner log", "C", "C"}));
}

TEST_F(UtilsErrorTest, OutsideTextIsNeverAFormat) {
    // Percent signs in a message must come through unchanged; read as a format, they would ask for
    // arguments that do not exist.
    const UtilsError e("100% of %s %n", "");
    EXPECT_EQ(e.GetFirstMessage(), "100% of %s %n");
    const UtilsErrorWinError w("%s%s%s", "%d %n", ENOENT);
    EXPECT_EQ(w.GetFirstMessage(), "%s%s%s");
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "100% of %s %n");
    // The log line is built as text, error number in hex, system text.
    EXPECT_EQ(lines[1], "%d %n / 0x2 / " + std::string(std::strerror(ENOENT)));
}

TEST_F(UtilsErrorTest, SystemErrorCarriesTheSystemText) {
    const std::string noEntry = std::strerror(ENOENT);
    const UtilsErrorWinError a("Msg", "Log", ENOSPC);
    EXPECT_EQ(a.Messages(), (Chain{"Msg", std::strerror(ENOSPC)}));
    // A number as second argument is the error code, so the log falls back to the message.
    const UtilsErrorWinError b("Msg", ENOENT);
    EXPECT_EQ(b.Messages(), (Chain{"Msg", noEntry}));
    // Without a code the constructor takes errno, which is therefore set directly before it.
    errno = EACCES;
    const UtilsErrorWinError c("Msg", "");
    EXPECT_EQ(c.Messages(), (Chain{"Msg", std::strerror(EACCES)}));
    // A number without a system text, and 0 (no failure recorded), leave only the message.
    const UtilsErrorWinError d("Msg", "", 99999);
    EXPECT_EQ(d.Messages(), Chain{"Msg"});
    const UtilsErrorWinError e("Msg", "", 0);
    EXPECT_EQ(e.Messages(), Chain{"Msg"});
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Log / 0x1c / " + std::string(std::strerror(ENOSPC)));
    EXPECT_EQ(lines[1], "Msg / 0x2 / " + noEntry);
    // 99999 is 0x1869f. The last separator stays although no system text follows it.
    EXPECT_EQ(lines[3], "Msg / 0x1869f / ");
}

TEST_F(UtilsErrorTest, HResultErrors) {
    const UtilsErrorHR a("Msg", "Log", static_cast<int32_t>(0x80040205u));
    EXPECT_EQ(a.GetResult(), static_cast<int32_t>(0x80040205u));
    // 0x80040205 has the low word 0x0205, and 0x0205 - 0x0200 = 5 is the number shown.
    EXPECT_EQ(a.Messages(), (Chain{"Msg", "IDispatch error #5 (80040205)"}));
    const UtilsErrorHR b("Msg", "", static_cast<int32_t>(0x80070005u));
    EXPECT_EQ(b.Messages(), (Chain{"Msg", "Unknown error 0x80070005 (80070005)"}));
    // 0x80040200 itself lies just outside the numbered range, which runs up to 0x8004FFFF: 65535 -
    // 512 = 65023.
    EXPECT_EQ(HResultText(static_cast<int32_t>(0x80040200u)), "Unknown error 0x80040200");
    EXPECT_EQ(HResultText(static_cast<int32_t>(0x8004FFFFu)), "IDispatch error #65023");
    const UtilsError copy = b;   // copies keep the chain
    EXPECT_EQ(copy.Messages(), b.Messages());
    // Two lines for three objects: copying an error does not log it again.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Log / IDispatch error #5 (80040205)",
                                                    "Msg / Unknown error 0x80070005 (80070005)"}));
}

// ---- result codes ----

struct CodeCase {
    int32_t code;
    // Value of errno when the code is thrown; it can turn a general code into a more exact one.
    int lastErrno;
    int32_t shownCode;     // whose text the message is
    const char* logLine;   // empty: the code's English default alone
    bool systemText;       // the errno's system text follows
};

TEST_F(UtilsErrorTest, ThrowOnErrorForATableOfCodes) {
    // Unknown codes such as 99 and -4 share the text of code 13. A general code with a telling
    // errno is replaced: 24 with ENOSPC is shown as 23, 26 with ENOENT as 11. With another errno
    // such as EIO the code stays and the system text is added.
    const CodeCase cases[] = {
        {2, 0, 2, "End of File", false},
        {20, 0, 20, "Damaged file (struct size error)", false},
        {33, 0, 33, "The project is locked", false},
        {99, 0, 13, "Unknown error", false},
        {-4, 0, 13, "Unknown error", false},
        {24, ENOSPC, 23, "Not enough space", false},
        {26, ENOENT, 11, "Invalid Path", false},
        {1, EEXIST, 9, "Item exists", false},
        {25, ENAMETOOLONG, 12, "Invalid Name", false},
        {24, EIO, 24, nullptr, true},
        {26, EACCES, 26, nullptr, true},
        {25, 0, 25, nullptr, false},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.code);
        SCOPED_TRACE(c.lastErrno);
        // The log grows over all rows, so each row checks that exactly one line was added.
        const size_t before = LogLines().size();
        // Set last, since the library calls above may change errno.
        errno = c.lastErrno;
        try {
            ThrowOnError(c.code);
            ADD_FAILURE() << "no error thrown";
        } catch (const UtilsErrorUserAbort&) {
            ADD_FAILURE() << "thrown as a cancellation";
        } catch (const UtilsError& e) {
            Chain expected{k2200::InterfaceErrorToText(c.shownCode)};
            if (c.systemText)
                expected.push_back(std::strerror(c.lastErrno));
            EXPECT_EQ(e.Messages(), expected);
            const auto lines = LogLines();
            ASSERT_EQ(lines.size(), before + 1);
            if (c.logLine)
                EXPECT_EQ(lines.back(), c.logLine);
            else
                EXPECT_EQ(lines.back(), k2200::format("%s / 0x%x / %s",
                                                      k2200::InterfaceErrorDefaultText(c.shownCode).c_str(),
                                                      static_cast<unsigned>(c.lastErrno),
                                                      c.systemText ? std::strerror(c.lastErrno) : ""));
        }
    }
    EXPECT_NO_THROW(ThrowOnError(0));
    // Code 0 means success: nothing is thrown and no error object is made.
    EXPECT_EQ(MakeError(0), nullptr);
}

TEST_F(UtilsErrorTest, MessagesFollowTheActiveLanguage) {
    const std::string saved = k2200::texts::InterfaceError.Eof;
    k2200::texts::InterfaceError.Eof = "Dateiende";
    try {
        ThrowOnError(2);
        ADD_FAILURE();
    } catch (const UtilsError& e) {
        EXPECT_EQ(e.GetFirstMessage(), "Dateiende");
    }
    k2200::texts::InterfaceError.Eof = saved;
    // The user sees the active language, while the log keeps the English default.
    EXPECT_EQ(LogLines().back(), "End of File");
}

TEST_F(UtilsErrorTest, CheckResultShowsTheWrappedError) {
    EXPECT_TRUE(CheckResult(0, "Saving", "Error while saving"));
    EXPECT_TRUE(prompt.shown.empty());
    // Clears what earlier calls left in errno, so that it cannot influence the error for code 23.
    errno = 0;
    // A failure is shown at once and reported as false. The text for the code becomes the inner
    // error, hence two log lines with the inner one first.
    EXPECT_FALSE(CheckResult(23, "Saving (a.txt)", "Error while saving (a.txt)"));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].first, "Saving (a.txt)");
    EXPECT_EQ(prompt.shown[0].second, k2200::InterfaceErrorToText(23));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Not enough space", "Error while saving (a.txt)"}));
}

TEST_F(UtilsErrorTest, WrappingConventionKeepsCancellations) {
    // Runs the thrower inside the usual wrapping pattern. The handler for cancellations comes
    // first and rethrows, so a cancellation reaches the outer level unwrapped; other errors get
    // "outer" in front.
    auto wrapped = [](auto thrower) {
        try {
            try {
                thrower();
            } catch (const UtilsErrorUserAbort&) {
                throw;
            } catch (const UtilsError& e) {
                throw UtilsError("outer", "", e);
            }
        } catch (const UtilsErrorUserAbort&) {
            return std::string("abort");
        } catch (const UtilsError& e) {
            return e.Join("|");
        }
        return std::string();
    };
    EXPECT_EQ(wrapped([] { throw UtilsErrorUserAbort(); }), "abort");
    EXPECT_EQ(wrapped([] { throw UtilsErrorWinError("inner", "", ENOENT); }),
              "outer|inner|" + std::string(std::strerror(ENOENT)));
}
