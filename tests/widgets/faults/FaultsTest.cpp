// SPDX-License-Identifier: GPL-3.0-or-later
// Storage faults tried for real on the offscreen platform, through the real windows and their
// real dialogs: the Holder's Make Movie and Squeezel's compressed copy onto a disk that fills
// (a small tmpfs where the test may mount one; a file size limit everywhere) and into a
// read-only folder, and the Holder's series files deleted or replaced behind its back. Each
// ends with a message that says why, no success claimed (nothing opened afterwards), and an
// existing file of the target's name as it was.
#include "bitmap/BmpFormat.h"
#include "grabwell/Unit2.h"
#include "squeezel/Unit1.h"
#include "tests/support/FaultyDisks.h"
#include "tests/support/FileBytes.h"
#include "tests/support/MovieTools.h"
#include "tests/support/OpenedFiles.h"
#include "tests/support/ReplaceQuestion.h"
#include "tests/widgets/squeezel/SaveEnd.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;
using movietools::Folder;

using testsupport::OpenedFiles;

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Answers the modal dialogs of one command while it runs: each file dialog gets the next name
// of `fileAnswers` (and is confirmed, Yes to replacing a file), each message box is read and
// closed with OK.
class Dialogs {
public:
    explicit Dialogs(QStringList fileAnswers) : m_answers(std::move(fileAnswers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(10);
    }
    QStringList messages;
    QStringList questions;  // asked before a file was replaced
    int fileDialogs = 0;

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages << box->text();
            box->accept();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            ++fileDialogs;
            if (m_answers.isEmpty()) {
                dialog->reject();
                return;
            }
            const QString path = m_answers.takeFirst();
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            dialog->selectFile(path);
            // The question before a replace comes while this timer's own call runs: another
            // timer answers it.
            if (const QString asked = testsupport::confirmFileDialog(dialog); !asked.isEmpty())
                questions << asked;
        } else if (auto* other = qobject_cast<QDialog*>(modal)) {
            other->reject();
        }
    }

    QStringList m_answers;
    QTimer m_timer;
};

using testsupport::readFile;

std::vector<std::string> names(const std::string& folder)
{
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != ".filler")
            all.push_back(e.path().filename().string());
    std::sort(all.begin(), all.end());
    return all;
}

// A 24-bit bitmap file of `width` x `height` in one colour, as every save writes it.
std::vector<std::uint8_t> solidBitmap(int width, int height, std::uint8_t shade)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), shade);
    bitmap::ImageView view;
    view.width = width;
    view.height = height;
    view.bitCount = 24;
    view.layout = bitmap::PixelLayout::Bgrx32;
    view.topRow = pixels.data();
    view.strideBytes = width * 4;
    return bitmap::encodeBitmapFile(view);
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// How the target's folder fails: full for real, or limited by the file size limit.
enum class Fault { FullDisk, FileSizeLimit, ReadOnlyFolder };

const char* nameOf(Fault f)
{
    switch (f) {
    case Fault::FullDisk:
        return "a full disk";
    case Fault::FileSizeLimit:
        return "a file size limit";
    case Fault::ReadOnlyFolder:
        return "a read-only folder";
    }
    return "";
}

// The reason a failed write is expected to name.
const char* reasonOf(Fault f)
{
    switch (f) {
    case Fault::FullDisk:
        return "No space left on device";
    case Fault::FileSizeLimit:
        return "File too large";
    case Fault::ReadOnlyFolder:
        return ::geteuid() == 0 ? "Read-only file system" : "Permission denied";
    }
    return "";
}

// A target folder holding `older` (the file a failed write must leave alone) that then fails
// as `fault` says while `during` runs. False when this fault cannot be made here.
bool withFaultyTarget(Fault fault, const std::string& older,
                      const std::function<void(const std::string& folder)>& during)
{
    switch (fault) {
    case Fault::FullDisk: {
        faults::SmallDisk disk(256 * 1024);
        if (!disk.mounted())
            return false;
        std::ofstream(disk / older) << "older";
        disk.fill();
        during(disk.path());
        return true;
    }
    case Fault::FileSizeLimit: {
        Folder folder;
        std::ofstream(folder / older) << "older";
        const faults::FileSizeLimit limit(64 * 1024);
        if (!limit.set())
            return false;
        during(folder.path().string());
        return true;
    }
    case Fault::ReadOnlyFolder: {
        faults::ReadOnlyFolder folder;
        if (!folder.available())
            return false;
        std::ofstream(folder / older) << "older";
        if (!folder.seal())
            return false;
        during(folder.path());
        return true;
    }
    }
    return false;
}

class Faults : public ::testing::TestWithParam<Fault> {};

}  // namespace

TEST_P(Faults, TheHoldersMovieFailsWithItsReasonAndLeavesTheOlderMovie)
{
    grabwell::TForm2 holder;
    for (int k = 0; k < 6; ++k)
        writeBytes(holder.NewImageFile().toStdString(), solidBitmap(96, 64, static_cast<std::uint8_t>(40 * k)));
    OpenedFiles opened;
    bool ran = withFaultyTarget(GetParam(), "movie.avi", [&](const std::string& folder) {
        Dialogs dialogs({q(folder + "/movie.avi")});
        holder.MakeMovie2->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !holder.movieBuildRunning(); }, 60000)) << "the build ended";
        EXPECT_EQ(dialogs.fileDialogs, 1);
        EXPECT_EQ(dialogs.questions, QStringList{"movie.avi already exists. Do you want to replace it?"});
        ASSERT_FALSE(dialogs.messages.isEmpty()) << "the failure is reported";
        EXPECT_TRUE(dialogs.messages.join('\n').contains(reasonOf(GetParam())))
            << dialogs.messages.join('\n').toStdString();
        EXPECT_EQ(readFile(folder + "/movie.avi"), "older");
        EXPECT_EQ(names(folder), std::vector<std::string>{"movie.avi"}) << "no partial movie left";
    });
    if (!ran)
        GTEST_SKIP() << nameOf(GetParam()) << " cannot be made here";
    EXPECT_TRUE(opened.paths.isEmpty()) << "a failed movie is not opened";
    EXPECT_EQ(holder.ImageFiles.size(), 6) << "the series is untouched";
    for (const QString& file : holder.ImageFiles)
        EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_P(Faults, SqueezelsCopyFailsWithItsReasonAndLeavesTheOlderFile)
{
    Folder sources;
    const std::string source = sources / "source.avi";
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(2, 25, "160x120") + " " + movietools::audioInput(2) +
                                       " -c:v mjpeg -c:a pcm_s16le",
                                   source));
    squeezel::TForm1 form;
    form.show();
    {
        Dialogs dialogs({});
        ASSERT_TRUE(form.OpenAviFile(q(source)));
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
    form.Spawn->setChecked(true);
    OpenedFiles opened;
    bool ran = withFaultyTarget(GetParam(), "copy.avi", [&](const std::string& folder) {
        Dialogs dialogs({q(folder + "/copy.avi")});
        ASSERT_TRUE(squeezeltest::saveToEnd(form, [&] { form.SaveCompressed(); }));
        EXPECT_EQ(dialogs.questions, QStringList{"copy.avi already exists. Do you want to replace it?"});
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages.front().contains(reasonOf(GetParam()))) << dialogs.messages.front().toStdString();
        EXPECT_EQ(readFile(folder + "/copy.avi"), "older");
        EXPECT_EQ(names(folder), std::vector<std::string>{"copy.avi"}) << "no partial copy left";
    });
    if (!ran)
        GTEST_SKIP() << nameOf(GetParam()) << " cannot be made here";
    EXPECT_TRUE(opened.paths.isEmpty()) << "a failed copy is not opened";
    EXPECT_FALSE(form.MRPanel1->isVisible());

    // The fault gone, the same copy succeeds.
    Folder target;
    Dialogs dialogs({q(target / "copy.avi")});
    ASSERT_TRUE(squeezeltest::saveToEnd(form, [&] { form.SaveCompressed(); }));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    EXPECT_EQ(movietools::run("ffprobe -v error " + movietools::quoted(target / "copy.avi")).status, 0);
    EXPECT_EQ(opened.paths, QStringList{q(target / "copy.avi")});
}

INSTANTIATE_TEST_SUITE_P(Storage, Faults,
                         ::testing::Values(Fault::FullDisk, Fault::FileSizeLimit, Fault::ReadOnlyFolder),
                         [](const ::testing::TestParamInfo<Fault>& param) {
                             switch (param.param) {
                             case Fault::FullDisk:
                                 return std::string("fullDisk");
                             case Fault::FileSizeLimit:
                                 return std::string("fileSizeLimit");
                             case Fault::ReadOnlyFolder:
                                 return std::string("readOnlyFolder");
                             }
                             return std::string();
                         });

TEST(SeriesFaults, FilesDeletedOrReplacedBehindTheHolderAreLeftOutOfTheMovieWithAMessage)
{
    grabwell::TForm2 holder;
    for (int k = 0; k < 5; ++k)
        writeBytes(holder.NewImageFile().toStdString(), solidBitmap(32, 24, static_cast<std::uint8_t>(50 * k)));
    // Behind the Holder's back: the second file deleted, the third replaced by text, the fourth
    // by a bitmap cut short, the fifth by a bitmap of another size (converted to the movie's).
    fs::remove(holder.ImageFiles[1].toStdString());
    std::ofstream(holder.ImageFiles[2].toStdString(), std::ios::trunc) << "not a picture";
    auto cut = solidBitmap(32, 24, 7);
    cut.resize(cut.size() / 2);
    writeBytes(holder.ImageFiles[3].toStdString(), cut);
    writeBytes(holder.ImageFiles[4].toStdString(), solidBitmap(40, 10, 200));

    Folder folder;
    OpenedFiles opened;
    Dialogs dialogs({q(folder / "movie.avi")});
    holder.MakeMovie2->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !holder.movieBuildRunning(); }, 60000)) << "the build ended";
    ASSERT_EQ(dialogs.fileDialogs, 1);
    // The deleted file and the text are left out, each with its message; the bitmap cut short is
    // read as far as it goes (the rest of its frame black) and the one of another size converted.
    EXPECT_EQ(dialogs.messages,
              (QStringList{holder.ImageFiles[1] + " does not exists\nThis image will not be added to the AVI.",
                           "Invalid Windows Bitmap"}));
    const QJsonObject video = movietools::stream(movietools::probe(folder / "movie.avi"), "video");
    EXPECT_EQ(video.value("width").toInt(), 32);
    EXPECT_EQ(video.value("height").toInt(), 24);
    const long long frames = movietools::number(video, "nb_read_frames");
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(opened.paths, QStringList{q(folder / "movie.avi")}) << "the finished movie is opened";
}

TEST(SeriesFaults, AFileReplacedBehindTheHolderLeavesTheDisplayBlackAndTheSeriesGoesOn)
{
    grabwell::TForm2 holder;
    holder.show();
    for (int k = 0; k < 4; ++k)
        writeBytes(holder.NewImageFile().toStdString(), solidBitmap(32 + k, 24, static_cast<std::uint8_t>(60 * k)));
    // Behind the Holder's back: one file becomes text (the bitmap reader refuses it: skipped
    // without a word), one a bitmap the reader takes but the Holder cannot draw (two planes:
    // refused with its name).
    std::ofstream(holder.ImageFiles[1].toStdString(), std::ios::trunc) << "BM but nothing else";
    auto planes = solidBitmap(33, 24, 9);
    planes[26] = 2;
    writeBytes(holder.ImageFiles[2].toStdString(), planes);
    Dialogs dialogs({});
    holder.ImageIndex = 0;
    holder.ShowImage();
    EXPECT_EQ(holder.Picture.Width(), 32);
    holder.ImageIndex = 1;
    holder.ShowImage();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    EXPECT_EQ(holder.windowTitle(), "Image 2 of 4");
    EXPECT_TRUE(holder.Picture.Empty()) << "the previous picture never stands under the new caption";
    EXPECT_TRUE(holder.FullImage.Empty());
    holder.ImageIndex = 2;
    holder.ShowImage();
    EXPECT_EQ(dialogs.messages, QStringList{holder.ImageFiles[2] + " is an Invalid Windows Bitmap"});
    EXPECT_EQ(holder.windowTitle(), "Image 3 of 4");
    EXPECT_TRUE(holder.Picture.Empty());
    holder.ImageIndex = 3;
    holder.ShowImage();
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(holder.Picture.Width(), 35);
}

TEST(BrokenSources, SqueezelSaysWhyItCannotOpenABrokenFileOrCopiesWhatItOpened)
{
    Folder folder;
    const std::string good = folder / "good.avi";
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(1, 10, "160x120") + " " + movietools::audioInput(1, 8000, 1) +
                                       " -c:v mjpeg -c:a pcm_s16le -shortest",
                                   good));
    const std::string bytes = readFile(good);
    std::string scrambled = bytes;
    for (std::size_t at = 12; at < std::min<std::size_t>(scrambled.size(), 600); at += 11)
        scrambled[at] = static_cast<char>(scrambled[at] ^ 0x5A);
    enum class Opens { Never, Always, Either };  // refused with a message, or opened
    struct Case {
        const char* name;
        std::string bytes;
        Opens opens;
    };
    const Case cases[] = {
        {"empty.avi", "", Opens::Never},
        {"text.avi", "these are not the frames you are looking for", Opens::Never},
        {"riff-only.avi", std::string("RIFF\4\0\0\0AVI ", 12), Opens::Never},
        {"no-streams.avi", movietools::textOnlyAvi(), Opens::Never},
        {"half.avi", bytes.substr(0, bytes.size() / 2), Opens::Always},
        {"scrambled.avi", scrambled, Opens::Either},
    };
    squeezel::TForm1 form;
    form.show();
    OpenedFiles opened;
    std::size_t written = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        QStringList said;
        bool open = false;
        {
            Dialogs dialogs({});
            open = form.OpenAviFile(q(path));
            said = dialogs.messages;
        }
        if (!open) {
            ASSERT_EQ(said.size(), 1);
            // Refused with the reason: what the reader made of the contents.
            const QString refused = " Unable to Open " + q(path) + "\n" + q(path) +
                                    " is not a movie or a format Squeezel reads: ";
            EXPECT_TRUE((said.front().startsWith(refused) && said.front().size() > refused.size() + 2) ||
                        said.front() == q(path) + " Is an AVI File\nBut...  it doesn't have sound or video.")
                << said.front().toStdString();
            EXPECT_NE(c.opens, Opens::Always);
            continue;
        }
        EXPECT_NE(c.opens, Opens::Never);
        EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
        // What opened is copied: either the copy is written and readable, or its failure says why
        // and leaves nothing behind.
        const std::string target = folder / (std::string("copy-") + c.name);
        Dialogs saving({q(target)});
        ASSERT_TRUE(squeezeltest::saveToEnd(form, [&] { form.SaveCompressed(); }));
        if (saving.messages.isEmpty()) {
            ++written;
            EXPECT_EQ(movietools::run("ffprobe -v error " + movietools::quoted(target)).status, 0);
        } else {
            EXPECT_EQ(saving.messages.size(), 1);
            EXPECT_FALSE(saving.messages.front().trimmed().isEmpty());
            EXPECT_FALSE(fs::exists(target));
        }
    }
    // The sources and the copies written, no temporary file left.
    EXPECT_EQ(names(folder.path().string()).size(), 7u + written);
    EXPECT_GE(written, 1u);
}
