// What the log prints cannot drive the terminal: control characters come out escaped, while
// the entries keep the text as written (expect-log matches it).
#include "engine/log/log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Log, PrintsControlCharactersEscaped) {
    struct Case {
        const char* text;
        const char* printed;
    } cases[] = {
        {"plain Zoë 😺", "plain Zoë 😺"},
        {"tab\tand\nnewline", "tab\tand\nnewline"},
        {"esc \x1b[2J bell \x07 del \x7f", "esc \\x1b[2J bell \\x07 del \\x7f"},
        {"c1 \xc2\x9b" "1m next \xc2\xa0", "c1 \\u009b1m next \xc2\xa0"},  // U+00A0 is printable
        {"nul \x01\x1f", "nul \\x01\\x1f"},
    };
    for (const auto& c : cases) EXPECT_EQ(Log::Printable(c.text), c.printed) << c.text;
}

TEST(Log, EntriesKeepTheRawText) {
    Log::SetEcho(false);
    size_t from = Log::Count();
    Log::Info("name \x1b[31mred");
    Log::SetEcho(true);
    ASSERT_EQ(Log::EntriesSince(from).size(), 1u);
    EXPECT_EQ(Log::EntriesSince(from)[0].text, "name \x1b[31mred");
}

}  // namespace
}  // namespace engine
