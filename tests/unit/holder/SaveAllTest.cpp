// SPDX-License-Identifier: GPL-3.0-or-later
// Save All's names and writing, on real files in a scratch folder: every image in the series'
// order, bitmaps byte for byte and PNG pixel for pixel; a file already there is replaced only
// when the caller says so, and a save that stops or fails counts only what it named.
#include "grabwell/core/SaveAll.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using grabwell::SaveAllFormat;

// A file that cannot be opened reads as empty, so a bitmap that was not written differs from its
// source.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// GoogleTest builds a new fixture object for each test, so both folders start empty, and
// QTemporaryDir deletes them at the end. The sources and the output are kept in separate folders,
// so counting the files in `target` counts only what a save wrote.
class SaveAll : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on
        // three usable sources.
        ASSERT_TRUE(series.isValid() && target.isValid());
        // Three series files of different sizes and colours.
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i) {
            // The widths are 5, 6 and 7, so two images put in each other's place differ in size as
            // well as in colour.
            QImage image(5 + i, 3, QImage::Format_RGB32);
            image.fill(colours[i]);
            // One corner pixel differs from the fill, so an image that came back mirrored or
            // upside down would not compare equal.
            image.setPixel(0, 0, qRgb(10 * i, 20, 30));
            const QString path = series.filePath(QStringLiteral("BMP%1.TMP").arg(i));
            // The format is given by name because the suffix TMP does not tell Qt which one to
            // write.
            ASSERT_TRUE(image.save(path, "BMP"));
            sources << path;
            images << image;
        }
    }
    QString out(const QString& name) const { return QDir(target.path()).filePath(name); }

    QTemporaryDir series;
    QTemporaryDir target;
    // `sources` and `images` run in parallel: the picture at an index is what the file at that
    // index holds.
    QStringList sources;
    QList<QImage> images;
};

// Three digits are the least, and a longer series widens the number for all its names: with 1200
// images the first is x0001 and the last x1200, so sorting by name keeps the order of the images.
// A count of 0 gives no names.
TEST(SaveAllNames, NumberedFromOneWithAtLeastThreeDigits)
{
    EXPECT_EQ(grabwell::saveAllNames("shot", SaveAllFormat::Png, 2), (QStringList{"shot001.png", "shot002.png"}));
    EXPECT_EQ(grabwell::saveAllNames("a b", SaveAllFormat::Bitmap, 1), QStringList{"a b001.bmp"});
    const QStringList many = grabwell::saveAllNames("x", SaveAllFormat::Png, 1200);
    EXPECT_EQ(many.first(), "x0001.png");
    EXPECT_EQ(many.last(), "x1200.png");
    EXPECT_TRUE(grabwell::saveAllNames("x", SaveAllFormat::Png, 0).isEmpty());
}

TEST_F(SaveAll, EveryImageInOrderBitmapsAsTheyArePngsPixelForPixel)
{
    // Both formats are saved to the same folder. Their suffixes keep the names apart, so three
    // files from each round make the six counted at the end.
    for (const SaveAllFormat format : {SaveAllFormat::Bitmap, SaveAllFormat::Png}) {
        const QStringList names = grabwell::saveAllNames("img", format, 3);
        std::vector<int> progress;
        const grabwell::SaveAllOutcome outcome = grabwell::saveSeriesFiles(sources, target.path(), names, format, false,
                                                                           [&](int done) {
                                                                               // Called after a file is done, with the number done
                                                                               // so far. Returning true lets the save go on.
                                                                               progress.push_back(done);
                                                                               return true;
                                                                           });
        EXPECT_EQ(outcome.saved, 3);
        EXPECT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
        EXPECT_FALSE(outcome.stopped);
        EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
        for (int i = 0; i < 3; ++i) {
            if (format == SaveAllFormat::Bitmap) {
                EXPECT_EQ(readAll(out(names[i])), readAll(sources[i])) << names[i].toStdString();
            } else {
                // A PNG may be loaded in another pixel format, so it is converted to that of the
                // original before the two are compared.
                const QImage written(out(names[i]), "PNG");
                EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), images[i]) << names[i].toStdString();
            }
        }
    }
    // Nothing else was left in the folder: no temporaries.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden).size(), 6);
}

TEST_F(SaveAll, AFileAlreadyThereIsReplacedOnlyWhenAskedAndAStopCountsWhatWasNamed)
{
    const QStringList names = grabwell::saveAllNames("img", SaveAllFormat::Bitmap, 3);
    {
        // The inner scope closes the file, so its text is on disk before the save looks at the
        // name.
        QFile taken(out(names[1]));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("the user's own");
    }
    // The first image is saved, then the second meets the taken name and the save ends there: the
    // count is 1, the user's file is untouched, and the third name is not created. An empty
    // progress function is allowed.
    grabwell::SaveAllOutcome outcome = grabwell::saveSeriesFiles(sources, target.path(), names, SaveAllFormat::Bitmap,
                                                                 false, {});
    EXPECT_EQ(outcome.saved, 1);
    EXPECT_TRUE(outcome.failure.contains(names[1])) << outcome.failure.toStdString();
    EXPECT_EQ(readAll(out(names[1])), "the user's own");
    EXPECT_FALSE(QFile::exists(out(names[2]))) << "nothing is written after a failure";

    // The same call with replacement allowed also writes over img001.bmp, which the failed attempt
    // had left.
    outcome = grabwell::saveSeriesFiles(sources, target.path(), names, SaveAllFormat::Bitmap, true, {});
    EXPECT_EQ(outcome.saved, 3);
    EXPECT_EQ(readAll(out(names[1])), readAll(sources[1]));

    // A stop after the first file; a source gone fails naming it.
    const QStringList others = grabwell::saveAllNames("other", SaveAllFormat::Png, 3);
    // The callback refuses to go on after the first file. That file stays and is counted, and the
    // outcome is marked as stopped.
    outcome = grabwell::saveSeriesFiles(sources, target.path(), others, SaveAllFormat::Png, false,
                                        [](int) { return false; });
    EXPECT_EQ(outcome.saved, 1);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(QFile::exists(out(others[1])));

    // The last source is taken away, so two files are saved before the failure. The message must
    // name the source that is gone, and no output may appear for it.
    ASSERT_TRUE(QFile::remove(sources[2]));
    const QStringList last = grabwell::saveAllNames("last", SaveAllFormat::Png, 3);
    outcome = grabwell::saveSeriesFiles(sources, target.path(), last, SaveAllFormat::Png, false, {});
    EXPECT_EQ(outcome.saved, 2);
    EXPECT_TRUE(outcome.failure.contains(sources[2])) << outcome.failure.toStdString();
    EXPECT_FALSE(QFile::exists(out(last[2])));
    // existingNames gives back those of the asked names that are in the folder, in the order
    // asked, which confirms that exactly the two counted files were written.
    EXPECT_EQ(grabwell::existingNames(target.path(), last), (QStringList{last[0], last[1]}));
}

}  // namespace
