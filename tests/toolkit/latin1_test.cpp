// What a text field keeps of what is typed or pasted.
#include <gtest/gtest.h>

#include <string>

#include "host/intuisup/latin1.h"

namespace {

struct KeepCase {
    const char* name;
    std::string typed;      // UTF-8, as the field holds it
    // A byte offset into `typed`, while `limit` below counts characters.
    std::size_t cursor;
    std::size_t limit;
    std::string kept;
    std::size_t kept_cursor;
};

TEST(FieldText, KeepsOnlyIso88591CharactersWithinTheLimit)
{
    const KeepCase cases[] = {
        {"plain text stays", "Libs:", 5, 30, "Libs:", 5},
        {"a euro sign is refused", "a\u20ACb", 4, 30, "ab", 1},
        {"Latin-1 letters stay", "caf\u00E9", 5, 30, "caf\u00E9", 5},
        {"control characters go", "a\tb\nc", 5, 30, "abc", 3},
        {"malformed UTF-8 goes", "a\xFF\xC3z", 2, 30, "az", 1},
        {"an overlong slash is no slash", "a\xC0\xAF\xE0\x80\xAFz", 7, 30, "az", 2},
        {"cut after the limit", "abcdef", 6, 3, "abc", 3},
        {"limit counts characters, not bytes", "\u00E9\u00E9\u00E9\u00E9", 8, 3, "\u00E9\u00E9\u00E9", 6},
        {"cursor before a refused character", "ab\u20AC", 1, 30, "ab", 1},
    };
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldText kept = keep_field_text(c.typed, c.cursor, c.limit);
        EXPECT_EQ(kept.text, c.kept);
        EXPECT_EQ(kept.cursor, c.kept_cursor);
    }
}

}  // namespace
