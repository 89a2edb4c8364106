/*
 * Checks how text is made fit for a terminal and where that is applied. A table of inputs goes
 * through Printable and IsPrintable, which have to agree on each row. Then one warning is sent
 * through the log with stderr captured, comparing the escaped console line with the raw text given
 * to a sink. The sink writes into a local string, so it is removed before that string goes away.
 */
#include "platform/log/Printable.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/log/Log.h"

namespace {

using namespace std::string_literals;

struct PrintableCase {
    std::string text;
    std::string shown;
};

TEST(PrintableTest, EscapesWhatCouldDriveATerminal) {
    const PrintableCase cases[] = {
        {"plain text, \"quotes\" and \\ stay", "plain text, \"quotes\" and \\ stay"},
        {"Raum\xC3\xBC \xE2\x82\xAC \xF0\x9F\xA7\x9F", "Raum\xC3\xBC \xE2\x82\xAC \xF0\x9F\xA7\x9F"},  // valid UTF-8
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {"two\nlines\r", "two\\x0alines\\x0d"},
        {"tab\there", "tab\\x09here"},
        {"nul\0byte"s, "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xC2\x9B"
         "2J",
         "c1 \\xc2\\x9b2J"},                 // CSI as a UTF-8 code point
        {"bad \xFF\xFE", "bad \\xff\\xfe"},  // never valid
        {"cut \xE2\x82", "cut \\xe2\\x82"},  // a sequence cut short
        {"lone \x80", "lone \\x80"},         // a continuation byte alone
        {"overlong \xC0\xAF \xE0\x80\xAF", "overlong \\xc0\\xaf \\xe0\\x80\\xaf"},
        {"surrogate \xED\xA0\x80", "surrogate \\xed\\xa0\\x80"},
        {"too high \xF4\x90\x80\x80", "too high \\xf4\\x90\\x80\\x80"},
    };
    for (const PrintableCase& c : cases) {
        EXPECT_EQ(Platform::Printable(c.text), c.shown) << c.shown;
        // IsPrintable must be true exactly when escaping would change nothing, so its expected
        // value is derived from the row.
        EXPECT_EQ(Platform::IsPrintable(c.text), c.text == c.shown) << c.shown;
    }
}

TEST(PrintableTest, TheConsoleGetsEscapedLinesAndSinksTheRawText) {
    std::string raw;
    const int sink = Platform::Log::AddSink([&raw](Platform::LogLevel, std::string_view message) { raw = message; });
    testing::internal::CaptureStderr();
    Platform::Log::Warning("script.zcs:3: unknown command \"\x1b]0;pwned\x07\"\nforged line");
    const std::string console = testing::internal::GetCapturedStderr();
    Platform::Log::RemoveSink(sink);
    // The newline inside the message is escaped too, so one warning stays one console line. The
    // only real newline is the one at the end.
    EXPECT_EQ(console, "[warning] script.zcs:3: unknown command \"\\x1b]0;pwned\\x07\"\\x0aforged line\n");
    EXPECT_EQ(raw, "script.zcs:3: unknown command \"\x1b]0;pwned\x07\"\nforged line");
}

}  // namespace
