// Saving over a file: the old one stays whole until the new one is.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/console/save_file.h"

namespace {

namespace fs = std::filesystem;

class SaveFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/kestrilon-save-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder_ = name;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string contents(const std::string& path) const
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    void put(const std::string& path, const std::string& text) const { std::ofstream(path) << text; }
    // The names in the folder, to see that nothing of an attempt is left.
    std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {})); }

    std::string folder_;
};

TEST_F(SaveFile, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions)
{
    const std::string path = folder_ + "/out.txt";
    std::string why;
    ASSERT_TRUE(save_file(path, "first\n", why)) << why;
    EXPECT_EQ(contents(path), "first\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(save_file(path, "second\n", why)) << why;
    EXPECT_EQ(contents(path), "second\n");
    struct stat info = {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), 1u);
}

// A write that fails part way (here a file size limit, as a full disk
// fails it) leaves the old file as it was and no partial file beside it. The
// limit's signal (SIGXFSZ) is at its default, which ends a process: the
// save fails with the reason and the program lives on.
TEST_F(SaveFile, AFailedWriteLeavesTheOldFileWhole)
{
    const std::string path = folder_ + "/out.txt";
    const std::string old_text(20000, 'o');
    put(path, old_text);
    EXPECT_EXIT(
        {
            signal(SIGXFSZ, SIG_DFL);
            rlimit small = {};
            getrlimit(RLIMIT_FSIZE, &small);
            small.rlim_cur = 8192;
            setrlimit(RLIMIT_FSIZE, &small);
            std::string why;
            const bool saved = save_file(path, std::string(30000, 'n'), why);
            std::fprintf(stderr, "saved: %d, why: %s\n", saved, why.c_str());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "^saved: 0, why: File too large\n$");
    EXPECT_EQ(contents(path), old_text);
    EXPECT_EQ(entries(), 1u);
}

// A name as long as a folder takes is saved, written first under a name of
// its own that fits beside it; one longer is refused with the reason.
TEST_F(SaveFile, NamesUpToTheLongestAFolderTakes)
{
    const struct {
        std::size_t length;
        const char* why;   // empty: saved
    } cases[] = {{249, ""}, {255, ""}, {256, "File name too long"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string path = folder_ + "/" + std::string(c.length - 4, 'n') + ".txt";
        std::string why;
        const bool saved = save_file(path, "text\n", why);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(saved, why.empty());
        if (saved) {
            EXPECT_EQ(contents(path), "text\n");
            fs::remove(path);
        }
        EXPECT_EQ(entries(), 0u);
    }
}

TEST_F(SaveFile, AFolderThatIsNotThereIsSaid)
{
    std::string why;
    EXPECT_FALSE(save_file(folder_ + "/missing/out.txt", "text\n", why));
    EXPECT_EQ(why, "No such file or directory");
}

// A link to a file still leads to it, now holding the new text; a dangling
// link is a name taken, which the chooser asks about, and is replaced.
TEST_F(SaveFile, SymbolicLinks)
{
    const std::string target = folder_ + "/target.txt";
    const std::string link = folder_ + "/link.txt";
    const std::string dangling = folder_ + "/dangling.txt";
    put(target, "old\n");
    ASSERT_EQ(symlink("target.txt", link.c_str()), 0);
    ASSERT_EQ(symlink("nowhere.txt", dangling.c_str()), 0);
    EXPECT_TRUE(name_taken(link));
    EXPECT_TRUE(name_taken(dangling));
    EXPECT_FALSE(name_taken(folder_ + "/free.txt"));
    std::string why;
    ASSERT_TRUE(save_file(link, "new\n", why)) << why;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(target), "new\n");
    ASSERT_TRUE(save_file(dangling, "fresh\n", why)) << why;
    EXPECT_EQ(contents(dangling), "fresh\n");
    EXPECT_EQ(entries(), 3u);
}

}  // namespace
