// What a drop puts into the file/dir field: the first entry's local path,
// whole or not at all.
#include <gtest/gtest.h>

#include <string>

#include "host/intuisup/field_intake.h"

namespace {

// One dropped text and what should come of it; `path` is not looked at when `taken` is false.
struct DropCase {
    const char* name;
    std::string dropped;
    bool taken;
    std::string path;   // UTF-8
};

TEST(DroppedPath, TakesTheFirstEntrysLocalPathWholeOrNothing)
{
    // The texts with a raw NUL give their length, 8 and 15 bytes, since a plain literal would end
    // at the NUL. The last lengths stand on both sides of the limit: a slash and 119 letters make
    // 120 characters and fit, one letter more is refused and not cut.
    const DropCase cases[] = {
        {"uri list, first entry", "file:///home/me/My%20Scans\r\nfile:///tmp\r\n", true, "/home/me/My Scans"},
        {"comment lines skipped", "# from the file manager\r\nfile:///tmp/x\r\n", true, "/tmp/x"},
        {"localhost", "file://localhost/srv/libs", true, "/srv/libs"},
        {"short form", "file:/srv/libs", true, "/srv/libs"},
        {"escaped latin-1 letter", "file:///tmp/caf%C3%A9", true, "/tmp/caf\u00E9"},
        {"plain text as it is", "Work:Libs 100%20\n", true, "Work:Libs 100%20"},
        {"plain UTF-8 text", "/tmp/\u00E9t\u00E9", true, "/tmp/\u00E9t\u00E9"},
        {"another host", "file://server/share", false, {}},
        {"not in ISO-8859-1", "file:///tmp/%E2%82%AC", false, {}},
        {"a control character", "file:///tmp/a%09b", false, {}},
        {"an escaped NUL", "file:///tmp/a%00b", false, {}},
        {"a NUL", std::string("/tmp/a\0b", 8), false, {}},
        {"a NUL in a file URI", std::string("file:///tmp/a\0b", 15), false, {}},
        {"a lone percent sign", "file:///tmp/100%", true, "/tmp/100%"},
        {"invalid UTF-8 after decoding", "file:///tmp/%FF", false, {}},
        {"120 characters fit", "/" + std::string(119, 'a'), true, "/" + std::string(119, 'a')},
        {"121 do not", "/" + std::string(120, 'a'), false, {}},
        {"nothing", "\r\n# only a comment\r\n", false, {}},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A value no case yields, so that a refusal which still writes to `path` shows up.
        std::string path = "unchanged";
        EXPECT_EQ(dropped_path(c.dropped, 120, path), c.taken);
        // A refused drop has to leave the caller's string as it was, besides returning false.
        EXPECT_EQ(path, c.taken ? c.path : "unchanged");
    }
}

}  // namespace
