// Quick-save names in a real folder: the lowest free number, exclusive creation, the bound.
#include "capture/core/QuickSave.h"

#include "platform/app/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using grabwell::ReserveOutcome;

void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(QuickSave, FolderGetsOneSeparator) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"/home/u/Pictures", "/home/u/Pictures/"}, {"/home/u/Pictures/", "/home/u/Pictures/"},
        {"/", "/"}};
    for (const auto& [folder, expected] : cases) {
        EXPECT_EQ(grabwell::withTrailingSeparator(folder), expected) << folder.toStdString();
    }
    EXPECT_EQ(grabwell::quickSaveName("/p/", 12), "/p/12.BMP");
}

TEST(QuickSave, TakesTheLowestFreeNumberAndCreatesIt) {
    QTemporaryDir dir;
    const QString folder = grabwell::withTrailingSeparator(dir.path());
    touch(folder + "0.BMP");
    touch(folder + "1.BMP");
    touch(folder + "3.BMP");
    QDir().mkdir(folder + "2.bmp");  // other letter case: another name
    int steps = 0;
    const auto r = grabwell::reserveQuickSaveName(folder, [&] { return ++steps, true; });
    EXPECT_EQ(r.outcome, ReserveOutcome::roReserved);
    EXPECT_EQ(r.name, folder + "2.BMP");
    EXPECT_EQ(steps, 3) << "messages are processed at every name tried";
    EXPECT_TRUE(QFileInfo(r.name).isFile());
    EXPECT_EQ(QFileInfo(r.name).size(), 0);

    // The next search starts at 0 again, and a freed number is used again.
    QFile::remove(folder + "0.BMP");
    EXPECT_EQ(grabwell::reserveQuickSaveName(folder, [] { return true; }).name, folder + "0.BMP");
}

TEST(QuickSave, ANameTakenMeanwhileMovesTheSearchOn) {
    QTemporaryDir dir;
    const QString folder = grabwell::withTrailingSeparator(dir.path());
    // While the first search processes its messages a second capture runs a whole quick save
    // of its own; both get names of their own.
    QString inner;
    int steps = 0;
    const auto outer = grabwell::reserveQuickSaveName(folder, [&] {
        if (++steps == 1) inner = grabwell::reserveQuickSaveName(folder, [] { return true; }).name;
        return true;
    });
    EXPECT_EQ(inner, folder + "0.BMP");
    EXPECT_EQ(outer.name, folder + "1.BMP");
}

TEST(QuickSave, EveryNumberTakenGivesNoFileAndAClearMessage) {
    QTemporaryDir dir;
    const QString folder = grabwell::withTrailingSeparator(dir.path());
    for (int n = 0; n <= grabwell::kLastQuickSaveNumber; ++n) {
        const QByteArray path = QFile::encodeName(grabwell::quickSaveName(folder, n));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const auto r = grabwell::reserveQuickSaveName(folder, [] { return true; });
    EXPECT_EQ(r.outcome, ReserveOutcome::roAllTaken);
    EXPECT_FALSE(QFileInfo::exists(folder + "32768.BMP"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), grabwell::kLastQuickSaveNumber + 1);
    const QString message = grabwell::allQuickSaveNamesTakenMessage(folder);
    EXPECT_TRUE(message.contains(folder + "0.BMP") && message.contains(folder + "32767.BMP"))
        << message.toStdString();
}

TEST(QuickSave, StopOrAnUnusableFolderCreatesNothing) {
    QTemporaryDir dir;
    const QString folder = grabwell::withTrailingSeparator(dir.path());
    touch(folder + "0.BMP");
    int steps = 0;
    const auto r = grabwell::reserveQuickSaveName(folder, [&] { return ++steps < 2; });
    EXPECT_EQ(r.outcome, ReserveOutcome::roStopped);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"0.BMP"});

    try {
        grabwell::reserveQuickSaveName(folder + "missing/", [] { return true; });
        ADD_FAILURE() << "a missing folder is an error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.kind(), platform::ErrorKind::File);
        EXPECT_NE(std::string(e.what()).find("missing/0.BMP"), std::string::npos) << e.what();
    }
}

}  // namespace
