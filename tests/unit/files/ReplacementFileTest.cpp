// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/error/Error.h"
#include "platform/files/ReplacementFile.h"
#include "tests/support/FreshFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using platform::ReplacementFile;

namespace {

struct Folder : testsupport::FreshFolder {
    Folder() : FreshFolder("gw-replace") {}
};

std::string contents(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::string text(64, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

void put(const fs::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace

TEST(ReplacementFile, TheTargetChangesOnlyOnCommitAndKeepsItsPermissionsAndLink)
{
    Folder folder;
    const fs::path real = folder.path / "real.bmp";
    const fs::path link = folder.path / "link.bmp";
    put(real, "old");
    ::chmod(real.c_str(), 0640);
    fs::create_symlink(real, link);
    {
        ReplacementFile file(link);
        EXPECT_EQ(file.target(), fs::canonical(real));
        file.writeAt("new", 3, 0);
        EXPECT_EQ(contents(real), "old");  // nothing replaced before the commit
        file.commit();
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(real), "new");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), {}), 2);
}

TEST(ReplacementFile, WithoutCommitNothingIsLeftAndTheOldFileStays)
{
    Folder folder;
    const fs::path target = folder.path / "movie.avi";
    put(target, "old");
    fs::path temporary;
    {
        ReplacementFile file(target, ReplacementFile::Extension::Kept);
        temporary = file.temporaryPath();
        EXPECT_EQ(temporary.extension(), ".avi");  // writers that choose the format by name
        EXPECT_EQ(temporary.parent_path(), fs::canonical(folder.path));
        file.writeAt("partial", 7, 0);
    }
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(contents(target), "old");
}

TEST(ReplacementFile, RefusesWhatItCannotReplaceNamingTheTarget)
{
    Folder folder;
    for (const fs::path& target : {folder.path, fs::path("/dev/null"), folder.path / "no" / "such.bmp", fs::path()}) {
        try {
            ReplacementFile file(target);
            ADD_FAILURE() << "accepted " << target;
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.kind(), platform::ErrorKind::File);
            EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), {}), 0);
}
