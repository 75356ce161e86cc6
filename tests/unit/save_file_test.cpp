// Saving over a file: the old one stays whole until the new one is.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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
// fails it) leaves the old file as it was and no partial file beside it.
TEST_F(SaveFile, AFailedWriteLeavesTheOldFileWhole)
{
    const std::string path = folder_ + "/out.txt";
    const std::string old_text(20000, 'o');
    put(path, old_text);
    struct sigaction ignore = {};
    struct sigaction before = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &before);
    rlimit limit = {};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit small{8192, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    std::string why;
    const bool saved = save_file(path, std::string(30000, 'n'), why);
    setrlimit(RLIMIT_FSIZE, &limit);
    sigaction(SIGXFSZ, &before, nullptr);
    EXPECT_FALSE(saved);
    EXPECT_EQ(why, "File too large");
    EXPECT_EQ(contents(path), old_text);
    EXPECT_EQ(entries(), 1u);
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
