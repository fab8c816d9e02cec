// SPDX-License-Identifier: GPL-3.0-or-later
// Quick-save names in a real folder: the lowest free number, given to the written file in one
// exclusive step, the bound.
#include "grabwell/core/QuickSave.h"

#include "platform/error/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using grabwell::PlaceOutcome;

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// A written quick-save file holding `text`, not yet named.
std::unique_ptr<platform::ReplacementFile> written(const QString& folder, const std::string& text = "picture")
{
    auto file = grabwell::newQuickSaveFile(folder);
    file->writeAt(text.data(), text.size(), 0);
    return file;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The hidden files a quick save writes before it is named.
QStringList hiddenIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).filter(QRegularExpression("^\\."));
}

TEST(QuickSave, FolderGetsOneSeparator)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"/home/u/Pictures", "/home/u/Pictures/"}, {"/home/u/Pictures/", "/home/u/Pictures/"}, {"/", "/"}};
    for (const auto& [folder, expected] : cases) {
        EXPECT_EQ(grabwell::withTrailingSeparator(folder), expected) << folder.toStdString();
    }
    EXPECT_EQ(grabwell::quickSaveName("/p/", 12), "/p/12.BMP");
}

TEST(QuickSave, GivesTheWrittenFileTheLowestFreeNumber)
{
    QTemporaryDir dir;
    const QString folder = grabwell::withTrailingSeparator(dir.path());
    touch(folder + "0.BMP");
    touch(folder + "1.BMP");
    touch(folder + "3.BMP");
    QDir().mkdir(folder + "2.bmp");  // other letter case: another name
    int steps = 0;
    auto file = written(folder, "whole picture");
    const auto r = grabwell::placeQuickSaveFile(folder, *file, [&] { return ++steps, true; });
    EXPECT_EQ(r.outcome, PlaceOutcome::Placed);
    EXPECT_EQ(r.name, folder + "2.BMP");
    EXPECT_EQ(steps, 3) << "messages are processed at every name tried";
    EXPECT_TRUE(QFileInfo(r.name).isFile());
    EXPECT_EQ(contentsOf(r.name), "whole picture");
    file.reset();
    EXPECT_TRUE(QFileInfo(r.name).isFile()) << "a placed file is no longer a temporary";
    EXPECT_EQ(hiddenIn(folder), QStringList{});

    // The next search starts at 0 again, and a freed number is used again.
    QFile::remove(folder + "0.BMP");
    EXPECT_EQ(grabwell::placeQuickSaveFile(folder, *written(folder), [] { return true; }).name, folder + "0.BMP");
}

TEST(QuickSave, TheNumberedFileAppearsOnlyWhenWhole)
{
    // Until it is placed the file has no name in the folder (a hidden one where the file system
    // has no unnamed files): nothing numbered exists, and a file left unplaced (every end of the
    // save but success) goes with its temporary.
    QTemporaryDir dir;
    const QString folder = grabwell::withTrailingSeparator(dir.path());
    {
        auto file = written(folder);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{});
        EXPECT_EQ(hiddenIn(folder).size(), file->temporaryPath().empty() ? 0 : 1);
        struct stat st {};
        ASSERT_EQ(::fstat(file->fd(), &st), 0);
        EXPECT_EQ(st.st_size, 7) << "the picture is written, only not named";
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}

TEST(QuickSave, ANameTakenMeanwhileMovesTheSearchOn)
{
    QTemporaryDir dir;
    const QString folder = grabwell::withTrailingSeparator(dir.path());
    // While the first search processes its messages a second capture runs a whole quick save
    // of its own; both get names of their own, each with its own picture.
    QString inner;
    int steps = 0;
    auto outerFile = written(folder, "outer");
    const auto outer = grabwell::placeQuickSaveFile(folder, *outerFile, [&] {
        if (++steps == 1)
            inner = grabwell::placeQuickSaveFile(folder, *written(folder, "inner"), [] { return true; }).name;
        return true;
    });
    EXPECT_EQ(inner, folder + "0.BMP");
    EXPECT_EQ(outer.name, folder + "1.BMP");
    EXPECT_EQ(contentsOf(inner), "inner");
    EXPECT_EQ(contentsOf(outer.name), "outer");

    // A name taken between the test and the rename (another program's file appears just
    // then) is never replaced: the exclusive rename refuses it and the search moves on.
    auto file = written(folder, "third");
    EXPECT_EQ(file->commitIfFree((folder + "1.BMP").toStdString()), platform::ReplacementFile::Placement::Taken);
    EXPECT_EQ(contentsOf(folder + "1.BMP"), "outer");
    EXPECT_EQ(grabwell::placeQuickSaveFile(folder, *file, [] { return true; }).name, folder + "2.BMP");
    EXPECT_EQ(contentsOf(folder + "2.BMP"), "third");
}

TEST(QuickSave, EveryNumberTakenGivesNoFileAndAClearMessage)
{
    QTemporaryDir dir;
    const QString folder = grabwell::withTrailingSeparator(dir.path());
    for (int n = 0; n <= grabwell::kLastQuickSaveNumber; ++n) {
        const QByteArray path = QFile::encodeName(grabwell::quickSaveName(folder, n));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    auto file = written(folder);
    const auto r = grabwell::placeQuickSaveFile(folder, *file, [] { return true; });
    EXPECT_EQ(r.outcome, PlaceOutcome::AllTaken);
    file.reset();
    EXPECT_FALSE(QFileInfo::exists(folder + "32768.BMP"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), grabwell::kLastQuickSaveNumber + 1);
    const QString message = grabwell::allQuickSaveNamesTakenMessage(folder);
    EXPECT_TRUE(message.contains(folder + "0.BMP") && message.contains(folder + "32767.BMP")) << message.toStdString();
}

TEST(QuickSave, StopOrAnUnusableFolderCreatesNothing)
{
    QTemporaryDir dir;
    const QString folder = grabwell::withTrailingSeparator(dir.path());
    touch(folder + "0.BMP");
    int steps = 0;
    {
        auto file = written(folder);
        const auto r = grabwell::placeQuickSaveFile(folder, *file, [&] { return ++steps < 2; });
        EXPECT_EQ(r.outcome, PlaceOutcome::Stopped);
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"0.BMP"});

    try {
        grabwell::newQuickSaveFile(folder + "missing/");
        ADD_FAILURE() << "a missing folder is an error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.kind(), platform::ErrorKind::File);
        EXPECT_NE(std::string(e.what()).find("missing/0.BMP"), std::string::npos) << e.what();
    }
}

}  // namespace
