// SPDX-License-Identifier: GPL-3.0-or-later
// A file named on Squeezel's command line is opened as File, Open opens the file chosen in its
// dialog: for files it refuses, the same messages in the same order, the caption left alone.
#include "squeezel/Unit1.h"
#include "tests/support/MovieTools.h"
#include "tests/widgets/avi_dialog/Modal.h"

#include <QAction>

#include <gtest/gtest.h>

#include <fstream>

using movietools::Folder;
using squeezel::TForm1;

namespace {

struct Seen {
    QStringList texts;
    QString caption;
};

// Opens `path` one way or the other, closing each message box, and returns what the user saw.
Seen open(const std::string& path, bool throughMenu, int messages)
{
    TForm1 form;
    form.show();
    auto seen = std::make_shared<QStringList>();
    std::vector<modal::Step> steps;
    if (throughMenu)
        steps.push_back(modal::fileAnswer(QString::fromStdString(path)));
    for (int i = 0; i < messages; ++i) {
        auto message = std::make_shared<modal::Message>();
        steps.push_back([message, seen](QWidget* w) {
            modal::message(message)(w);
            *seen << message->text;
        });
    }
    modal::chain(steps);
    if (throughMenu)
        form.Open1->trigger();
    else
        form.OpenNamedFile(QString::fromStdString(path));
    return {*seen, form.windowTitle()};
}

}  // namespace

TEST(SqueezelOpenNamed, RefusedFilesSayWhatFileOpenSaysAndKeepTheCaption)
{
    Folder folder;
    const std::string text = folder / "notes.avi";
    std::ofstream(text) << "not a movie\n";
    const std::string textOnly = folder / "text-only.avi";
    std::ofstream(textOnly, std::ios::binary) << movietools::textOnlyAvi();
    const std::string empty = folder / "empty.avi";
    std::ofstream(empty).close();  // an empty file
    for (const std::string& path : {text, textOnly, empty}) {
        SCOPED_TRACE(path);
        const Seen menu = open(path, true, 1);
        const Seen named = open(path, false, 1);
        ASSERT_EQ(menu.texts.size(), 1);
        EXPECT_EQ(named.texts, menu.texts);
        EXPECT_EQ(named.caption, QStringLiteral("Squeezel"));
        EXPECT_EQ(menu.caption, QStringLiteral("Squeezel"));
    }
    // The open dialog takes only existing files; a missing one named is refused as unreadable.
    const std::string missing = folder / "missing.avi";
    const Seen named = open(missing, false, 1);
    EXPECT_EQ(named.texts,
              QStringList{QStringLiteral(" Unable to Open ") + QString::fromStdString(missing) + "\nCannot open " +
                          QString::fromStdString(missing) + ": No such file or directory"});
    EXPECT_EQ(named.caption, QStringLiteral("Squeezel"));
}

TEST(SqueezelOpenNamed, AnOpenedFileIsTheCaptionAndTheSource)
{
    Folder folder;
    const std::string path = folder / "clip.avi";
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(1) + " -c:v mjpeg", path));
    TForm1 form;
    form.show();
    form.OpenNamedFile(QString::fromStdString(path));
    EXPECT_EQ(form.windowTitle(), QString::fromStdString(path));
    EXPECT_EQ(form.sourceName(), QString::fromStdString(path));
    EXPECT_TRUE(form.HasVideo);
}
