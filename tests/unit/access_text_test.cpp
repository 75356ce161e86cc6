// What the accessibility bridge reads without a display: the Text
// interface's pieces of a text (characters, words, lines, counted in
// characters), and the session bus's socket from its address.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/access/status_watch.h"
#include "host/access/text_reading.h"

namespace {

// These numbers go to piece_at as they are. LINE_START further down goes to piece_by_boundary
// instead, so the two sets must not be mixed.
constexpr std::uint32_t CHARACTER = 0;
constexpr std::uint32_t WORD = 1;
constexpr std::uint32_t LINE = 3;

// Offsets count decoded characters, and end is one past the last: "one " runs from 0 to 4.
struct PieceCase {
    const char* text;
    std::int32_t offset;
    std::uint32_t granularity;
    const char* piece;
    std::int32_t start;
    std::int32_t end;
};

TEST(AccessText, PiecesAtAnOffsetCountCharactersNotBytes)
{
    // The accented rows tell characters from bytes. The é takes two bytes but counts once, so "au
    // " spans 5 to 8, where a byte count would give 6 to 9.
    const PieceCase cases[] = {
        {"one two\nthree\n", 1, CHARACTER, "n", 1, 2},
        {"one two\nthree\n", 0, WORD, "one ", 0, 4},
        {"one two\nthree\n", 3, WORD, "one ", 0, 4},           // a blank belongs to the word before it
        {"one two\nthree\n", 5, WORD, "two", 4, 7},            // the line feed is no part of a word
        {"one two\nthree\n", 2, LINE, "one two\n", 0, 8},
        {"one two\nthree\n", 9, LINE, "three\n", 8, 14},
        {"one two\nthree\n", 14, LINE, "", 14, 14},             // at the end: nothing
        {"one two\nthree", 10, LINE, "three", 8, 13},            // a last line without its line feed
        {"caf\xC3\xA9 au lait", 3, CHARACTER, "\xC3\xA9", 3, 4},
        {"caf\xC3\xA9 au lait", 6, WORD, "au ", 5, 8},
        {"\xE2\x82\xAC\n\xE2\x82\xAC\xE2\x82\xAC\n", 3, LINE, "\xE2\x82\xAC\xE2\x82\xAC\n", 2, 5},
    };
    for (const PieceCase& c : cases) {
        const TextPiece piece = piece_at(decode_text(c.text), c.offset, c.granularity);
        EXPECT_EQ(piece.text, c.piece) << c.text << " at " << c.offset;
        EXPECT_EQ(piece.start, c.start) << c.text << " at " << c.offset;
        EXPECT_EQ(piece.end, c.end) << c.text << " at " << c.offset;
    }
}

TEST(AccessText, PiecesBeforeAndAfterAndRanges)
{
    // The lines start at characters 0, 8 and 14, and the text ends at 18. The last argument of
    // piece_by_boundary picks the line before (-1), at (0) or after (1) the one holding the
    // offset.
    const std::u32string text = decode_text("one two\nthree\nfour");
    constexpr std::uint32_t LINE_START = 5;
    EXPECT_EQ(piece_by_boundary(text, 9, LINE_START, -1).text, "one two\n");
    EXPECT_EQ(piece_by_boundary(text, 2, LINE_START, 1).text, "three\n");
    // The first line has none before it, so the piece is empty.
    EXPECT_EQ(piece_by_boundary(text, 2, LINE_START, -1).text, "");
    EXPECT_EQ(piece_by_boundary(text, 15, LINE_START, 0).text, "four");
    // An end of -1 means the end of the text; one past the end is cut back to it, and one before
    // the start yields nothing.
    EXPECT_EQ(text_between(text, 4, -1), "two\nthree\nfour");
    EXPECT_EQ(text_between(text, 14, 1000), "four");
    EXPECT_EQ(text_between(text, 5, 2), "");
}

// When found is false, the test reads neither abstract nor path.
struct AddressCase {
    const char* address;
    bool found;
    bool abstract;
    const char* path;
};

TEST(AccessStatus, TheSessionBusSocketFromItsAddress)
{
    // An entry of another transport is passed over for a later unix one, keys may come in any
    // order, and %20 becomes a blank, while a malformed escape fails the lookup.
    const AddressCase cases[] = {
        {"unix:path=/run/user/1000/bus", true, false, "/run/user/1000/bus"},
        {"unix:path=/tmp/dbus-Ab12,guid=0123abcd", true, false, "/tmp/dbus-Ab12"},
        {"unix:abstract=/tmp/dbus-Xy,guid=99", true, true, "/tmp/dbus-Xy"},
        {"tcp:host=localhost,port=4000;unix:path=/run/bus", true, false, "/run/bus"},
        {"unix:guid=1,path=/tmp/a%20b", true, false, "/tmp/a b"},
        {"unix:path=/tmp/bad%zz", false, false, ""},
        {"tcp:host=localhost,port=4000", false, false, ""},
        {"unix:tmpdir=/tmp", false, false, ""},
        {"", false, false, ""},
    };
    for (const AddressCase& c : cases) {
        sockaddr_un where{};
        socklen_t length = 0;
        ASSERT_EQ(bus_socket_address(c.address, where, length), c.found) << c.address;
        if (!c.found) {
            continue;
        }
        EXPECT_EQ(where.sun_family, AF_UNIX) << c.address;
        EXPECT_EQ(where.sun_path[0] == '\0', c.abstract) << c.address;
        // An abstract name follows a leading zero byte, which has to be skipped or the string
        // would compare as empty.
        const char* path = where.sun_path + (c.abstract ? 1 : 0);
        EXPECT_STREQ(path, c.path) << c.address;
        // The length leaves out the closing zero, since in an abstract name every byte counted is
        // part of the name. For "/tmp/dbus-Xy" that is 12 bytes plus the leading zero, 13 past the
        // offset of sun_path.
        EXPECT_EQ(length, offsetof(sockaddr_un, sun_path) + std::strlen(c.path) + (c.abstract ? 1 : 0)) << c.address;
    }
}

}  // namespace
