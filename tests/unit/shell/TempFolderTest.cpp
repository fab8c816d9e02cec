#include "platform/shell/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(TempFolder, IsPrivateAndRemovedWithItsFiles)
{
    fs::path where;
    {
        platform::TempFolder folder("gw-test");
        where = folder.path();
        struct stat st {};
        ASSERT_EQ(::stat(where.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        const fs::path a = folder.createFile();
        const fs::path b = folder.createFile();
        EXPECT_EQ(a.filename(), "BMP1.TMP");
        EXPECT_EQ(b.filename(), "BMP2.TMP");
        EXPECT_TRUE(fs::exists(a));
    }
    EXPECT_FALSE(fs::exists(where));
}

TEST(TempFolder, SkipsNamesTakenBehindItsBack)
{
    platform::TempFolder folder("gw-test");
    { std::FILE* f = std::fopen((folder.path() / "BMP1.TMP").c_str(), "w"); std::fclose(f); }
    EXPECT_EQ(folder.createFile().filename(), "BMP2.TMP");
}
