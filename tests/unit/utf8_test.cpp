// The host's one module of text conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "host/text/utf8.h"

namespace {

// One input and its expected result. In rows that do not decode, character is a filler 0 and is
// not compared.
struct DecodeCase {
    const char* name;
    std::string bytes;
    int length;          // of the sequence at the start: 0 invalid, UTF8_INCOMPLETE
    char32_t character;  // when length > 0
};

TEST(Utf8, DecodesOnlyShortestFormsOfRealCodePoints)
{
    // Limits come in pairs: U+D7FF passes while the surrogates D800 (ED A0 80) and DFFF (ED BF BF)
    // fail, and U+10FFFF passes while F4 90 80 80, which would be U+110000, fails.
    const DecodeCase cases[] = {
        {"ASCII", "/", 1, U'/'},
        {"two bytes", "\xC3\xA9", 2, U'\u00E9'},
        {"three bytes", "\xE2\x82\xAC", 3, U'\u20AC'},
        {"four bytes", "\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"highest code point", "\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
        {"last before the surrogates", "\xED\x9F\xBF", 3, U'\uD7FF'},
        {"overlong slash in two bytes", "\xC0\xAF", 0, 0},
        {"overlong in two bytes, C1", "\xC1\xBF", 0, 0},
        {"overlong slash in three bytes", "\xE0\x80\xAF", 0, 0},
        {"overlong in four bytes", "\xF0\x8F\xBF\xBF", 0, 0},
        {"first surrogate", "\xED\xA0\x80", 0, 0},
        {"last surrogate", "\xED\xBF\xBF", 0, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"lead byte F5", "\xF5\x80\x80\x80", 0, 0},
        {"lone continuation byte", "\x80", 0, 0},
        {"continuation missing", "\xC3z", 0, 0},
        {"cut off after its lead", "\xE2\x82", UTF8_INCOMPLETE, 0},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        char32_t character = 0;
        EXPECT_EQ(utf8_sequence(c.bytes, 0, character), c.length);
        if (c.length > 0) {
            EXPECT_EQ(character, c.character);
        }
    }
}

TEST(Utf8, EncodesLatin1AndEveryCodePointItDecodes)
{
    // The lengths are given because the text holds a NUL that would otherwise end it. Eight
    // Latin-1 bytes become ten, since E9 and FF take two bytes each.
    EXPECT_EQ(latin1_to_utf8(std::string("caf\xE9 \xFF\x00!", 8)), std::string("caf\u00E9 \u00FF\0!", 10));
    // The values sit where the encoded length changes: 7F takes one byte, 80 and 7FF two, 800 and
    // FFFF three, 10000 and 10FFFF four.
    for (const char32_t character : {U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000',
                                     U'\U0010FFFF'}) {
        std::string text;
        append_utf8(text, character);
        char32_t decoded = 0;
        EXPECT_EQ(utf8_sequence(text, 0, decoded), static_cast<int>(text.size()));
        EXPECT_EQ(decoded, character);
    }
}

TEST(Utf8, ConvertsToTheProgramsLatin1BufferWithoutWritingPastIt)
{
    char buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    // Size 5 is an exact fit: four Latin-1 characters and the terminator.
    utf8_to_latin1("caf\u00E9", buffer, 5);
    EXPECT_STREQ(buffer, "caf\xE9");
    std::fill(std::begin(buffer), std::end(buffer), '#');
    // Size 4 leaves room for three characters and the terminator, so buffer[4], the first byte
    // past the limit, must keep its '#'.
    utf8_to_latin1("caf\u00E9 au lait", buffer, 4);
    EXPECT_STREQ(buffer, "caf");
    EXPECT_EQ(buffer[4], '#');
    // The euro sign has no Latin-1 code and is dropped without a substitute; below, both bytes of
    // an invalid sequence vanish likewise.
    utf8_to_latin1("a\u20ACb", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "ab");
    utf8_to_latin1("..\xC0\xAF..", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "....");
}

}  // namespace
