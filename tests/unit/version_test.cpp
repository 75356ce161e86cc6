// The version tag and the report's fixed lines, as the program writes them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/version.h"

namespace {

TEST(VersionTag, IsTheVersionStringWithTheAuthorsNotice)
{
    const std::string tag = version_tag;
    const std::string head = "$VER: KestrilonGUI 1.7.1-PPC+PowerUP (30.10.99), ";
    ASSERT_GT(tag.size(), head.size());
    EXPECT_EQ(tag.substr(0, head.size()), head);
    EXPECT_EQ(version_tag_text(), version_tag + 6);
    EXPECT_EQ(tag.find('\n'), std::string::npos);
}

// The version command finds the tag in the program file by these bytes,
// up to and including the terminator.
TEST(VersionTag, IsExactlyTheseBytesWithItsTerminator)
{
    const char expected[] = "$VER: KestrilonGUI 1.7.1-PPC+PowerUP (30.10.99), written by the KestrilonGUI developers";
    ASSERT_EQ(std::strlen(version_tag), std::strlen(expected));
    EXPECT_EQ(std::memcmp(version_tag, expected, sizeof expected), 0);
}

}  // namespace
