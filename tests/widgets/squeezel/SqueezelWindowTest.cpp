// SPDX-License-Identifier: GPL-3.0-or-later
// Squeezel's window driven through its menu, its real file and settings dialogs and real drops:
// the layout, the same-file refusal, Cancel, Exit and close during a save, Spawn, failed writes,
// damaged sources.
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "squeezel/Unit1.h"
#include "tests/widgets/squeezel/SaveEnd.h"
#include "tests/support/MovieTools.h"
#include "tests/support/OpenedFiles.h"
#include "tests/widgets/avi_dialog/Modal.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>

using movietools::Folder;
using squeezel::TForm1;
using squeezeltest::saveToEnd;
namespace fs = std::filesystem;

using testsupport::OpenedFiles;

namespace {

// movietools and std::filesystem deal in std::string, Qt in QString; the text is taken as UTF-8 on
// the way.
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The defaults give 8 s at 25 pictures a second, 200 in all, which is the number the stopped saves
// are compared with; a call with 1 second gives 25. `name` may hold a subfolder, which has to
// exist before ffmpeg writes there. The check is an EXPECT because ASSERT cannot be used in a
// function that returns a value, so a path comes back even when ffmpeg failed.
std::string longSource(const Folder& folder, const std::string& name = "source.avi", double seconds = 8)
{
    const std::string path = folder / name;
    EXPECT_TRUE(movietools::ffmpeg(movietools::videoInput(seconds, 25, "320x240") + " " +
                                       movietools::audioInput(seconds) + " -c:v mjpeg -c:a pcm_s16le",
                                   path));
    return path;
}

// Opens `path` through File, Open and the real open dialog.
void openThroughMenu(TForm1& form, const std::string& path)
{
    // The answer is arranged before the trigger, because the trigger does not return while the
    // modal dialog waits for one.
    modal::chain({modal::fileAnswer(q(path))});
    form.Open1->trigger();
}

// The settings dialog with MPEG-4 chosen, so the copy takes a while.
modal::Step chooseMpeg4()
{
    return modal::finish(true, [](QWidget* dialog) {
        // A dialog without this box skips the loop instead of crashing, and a list without the
        // codec leaves the choice as it was. The item is matched by the code at its end, so the
        // wording before it may change.
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("compressor"));
        for (int i = 0; combo && i < combo->count(); ++i)
            if (combo->itemText(i).endsWith(QStringLiteral("(FMP4)")))
                combo->setCurrentIndex(i);
    });
}

// Counts the pictures ffprobe really read, not the number a header claims, so a copy that was
// stopped early shows its true length.
long long frames(const std::string& path)
{
    return movietools::number(movietools::stream(movietools::probe(path), "video"), "nb_read_frames");
}

std::vector<std::string> names(const Folder& folder)
{
    // The directory iterator gives no particular order, so the names are sorted to be compared
    // with a fixed list. Everything directly in the folder is listed, which is how a leftover
    // temporary file would show.
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(folder.path()))
        all.push_back(e.path().filename().string());
    std::sort(all.begin(), all.end());
    return all;
}

// Calls `act` once, from inside the save, when the gauge has moved.
void duringSave(TForm1& form, const std::function<void()>& act)
{
    // duringSave returns before the save has even begun, so the timer is owned by the form and
    // keeps its own copy of `act`. What `act` captures by reference must therefore live in the
    // test until the save is over.
    auto* timer = new QTimer(&form);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &form, act] {
        // All three conditions together put the action in the middle of the copy: the save is
        // running, its panel is shown and the gauge has reached 10, so something has been reported
        // as written before a test cancels or closes.
        if (form.saving() && form.MRPanel1->isVisible() && form.Gauge1->Progress() >= 10) {
            // deleteLater takes effect only when control is back in the event loop, and `act` may
            // itself handle events. Stopping the timer first keeps a second timeout from running
            // `act` again.
            timer->stop();
            timer->deleteLater();
            act();
        }
    });
    timer->start(5);
}

}  // namespace

TEST(SqueezelWindow, LaysOutAsCreated)
{
    TForm1 form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Squeezel");
    EXPECT_EQ(form.centralWidget()->size(), QSize(465, 59));
    // The window is the menu bar and that client area, nothing more.
    EXPECT_EQ(form.size(), QSize(465, form.MainMenu1->height() + 59));
    EXPECT_FALSE(form.windowIcon().isNull());
    QStringList menus;
    for (QAction* a : form.MainMenu1->actions())
        menus << a->text();
    // The texts are compared exactly, with the ampersands that mark the access keys and the space
    // that ends "&Compress ".
    EXPECT_EQ(menus, (QStringList{"&File", "&Compress ", "Options", "About"}));
    QStringList file;
    for (QAction* a : form.File1->actions())
        file << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(file, (QStringList{"Open, Compress, Save ...", "&Open ...", "-", "E&xit"}));
    EXPECT_EQ(form.Compress2->text(), "Compress and Save ...");
    EXPECT_EQ(form.Compress2->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(form.Spawn->text(), "Spawn After Compressing");
    EXPECT_TRUE(form.Spawn->isChecked());
    form.Spawn->trigger();
    EXPECT_FALSE(form.Spawn->isChecked());
    EXPECT_EQ(form.AboutSqueezel1->text(), "About Squeezel");
    EXPECT_FALSE(form.MRPanel1->isVisible());
    // The panel is hidden until a save, so it is shown by hand here to be measured. It fills the
    // client area of 465 by 59: the button spans 6 to 95 (6 + 89), the gauge goes on from 95 to
    // 459 (95 + 364), which leaves a margin of 6 on the right, and 6 + 47 leaves 6 at the bottom.
    form.MRPanel1->show();
    EXPECT_EQ(form.MRPanel1->geometry(), QRect(0, 0, 465, 59));
    EXPECT_EQ(form.CancelBtn->geometry(), QRect(6, 6, 89, 47));
    EXPECT_EQ(form.Gauge1->geometry(), QRect(95, 6, 364, 47));
    EXPECT_EQ(form.CancelBtn->text(), "Cancel");

    // The step fills `about` and closes the box while trigger() is still waiting inside it, so the
    // texts can be checked as soon as trigger() has returned.
    auto about = std::make_shared<modal::Message>();
    modal::chain({modal::message(about)});
    platform::setTitle("Squeezel");
    form.AboutSqueezel1->trigger();
    EXPECT_TRUE(about->text.startsWith(QStringLiteral("Squeezel\nVersion ") + platform::programVersion() + "\n"))
        << about->text.toStdString();
    EXPECT_TRUE(about->text.contains("Copyright 2026 "));
    EXPECT_TRUE(about->text.contains("GNU General Public License, version 3 or later"));
    EXPECT_EQ(about->caption, "Squeezel");
}

TEST(SqueezelWindow, TheOpenDialogOffersEveryContainerSqueezelReadsAndTheSaveDialogEveryOneItWrites)
{
    TForm1 form;
    const QStringList open = form.OpenDialog->nameFilters();
    // With fewer than three filters, first(), at(1) and last() would not be three different
    // entries, and at(1) could run past the end; the ASSERT stops the test before that.
    ASSERT_GE(open.size(), 3);
    // All of them under the first filter, in either letter case, then AVI alone, ..., all files.
    for (const char* pattern : {"*.avi", "*.mkv", "*.webm", "*.mp4", "*.mov", "*.mpg", "*.ts", "*.flv", "*.ogv",
                                "*.ogg", "*.wav", "*.MKV", "*.MP4"}) {
        SCOPED_TRACE(pattern);
        // Splitting at spaces and parentheses turns the filter into separate patterns, and
        // contains() on a list compares whole entries. "*.ts" is thus found only as itself, not as
        // the beginning of a longer pattern.
        EXPECT_TRUE(open.first().split(QRegularExpression("[ ()]")).contains(pattern)) << open.first().toStdString();
    }
    EXPECT_TRUE(open.at(1).startsWith("Video For Windows ("));
    EXPECT_EQ(open.last(), "All Files (*)");
    const QStringList save = form.SaveDialog->nameFilters();
    EXPECT_EQ(save, (QStringList{"Video For Windows (*.AVI *.avi)", "Matroska (*.mkv *.MKV)", "MP4 (*.mp4 *.MP4)",
                                 "WebM (*.webm *.WEBM)", "All Files (*)"}));
}

TEST(SqueezelWindow, CompressAndSaveWithNoFileOpenDoesNothing)
{
    TForm1 form;
    form.show();
    form.Compress2->trigger();  // returns at once: no settings dialog, no save dialog
    // No answer is chained, so a dialog that blocks would have kept trigger() from returning; this
    // check is for one left open without blocking.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(form.windowTitle(), "Squeezel");
}

TEST(SqueezelWindow, SavingOverTheSourceByAnyOfItsNamesIsRefusedAndWritesNothing)
{
    Folder folder;
    const std::string source = longSource(folder, "source.avi", 1);
    fs::create_symlink(source, folder / "symbolic.avi");
    fs::create_hard_link(source, folder / "hard.avi");
    const auto before = movietools::packetHashes(source);
    TForm1 form;
    form.show();
    openThroughMenu(form, source);
    ASSERT_EQ(form.windowTitle(), q(source));
    // Four ways to name one file. Comparing the path texts would catch only the first; resolving
    // links and "./" would catch the symbolic link and the last one as well, but a hard link is a
    // name in its own right and shows only by the file it leads to.
    for (const std::string& target : {source, folder / "symbolic.avi", folder / "hard.avi", folder / "./source.avi"}) {
        SCOPED_TRACE(target);
        auto seen = std::make_shared<modal::Message>();
        // The steps run in this order: the first answers the save dialog, the second reads and
        // closes the refusal. SaveCompressed() is called directly, so there is no settings dialog
        // to answer before them.
        modal::chain({modal::fileAnswer(q(target)), modal::message(seen)});
        form.SaveCompressed();
        EXPECT_EQ(seen->text, "You must save to a new file.");
    }
    // Writing through either link would change the source's packets, and a new or temporary file
    // would show up among the names, so the two checks together cover what a refused save might
    // leave behind.
    EXPECT_EQ(movietools::packetHashes(source), before);
    EXPECT_EQ(names(folder), (std::vector<std::string>{"hard.avi", "source.avi", "symbolic.avi"}));
}

TEST(SqueezelWindow, CancelStopsTheSaveRestoresTheWindowAndSpawnsTheShorterFile)
{
    Folder folder;
    const std::string source = longSource(folder);
    const std::string target = folder / "stopped.avi";
    OpenedFiles opened;
    TForm1 form;
    form.show();
    openThroughMenu(form, source);
    bool disabledDuring = false;
    QString captionDuring;
    // This is set up before the save starts and runs while saveToEnd handles events. The state of
    // the menu and the caption is only noted here and checked afterwards, because the end of the
    // save puts both back.
    duringSave(form, [&] {
        disabledDuring = !form.Open1->isEnabled() && !form.Compress2->isEnabled() &&
                         !form.OpenCompressSave1->isEnabled();
        captionDuring = form.windowTitle();
        QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
    });
    modal::chain({chooseMpeg4(), modal::fileAnswer(q(target))});
    ASSERT_TRUE(saveToEnd(form, [&] { form.Compress2->trigger(); }));
    EXPECT_TRUE(disabledDuring);
    EXPECT_EQ(captionDuring, "Saving " + q(target) + " ... ");
    EXPECT_FALSE(form.MRPanel1->isVisible());
    EXPECT_EQ(form.windowTitle(), q(source));
    EXPECT_EQ(form.Gauge1->Progress(), 0);
    EXPECT_TRUE(form.Open1->isEnabled());
    ASSERT_TRUE(fs::exists(target));
    // Cancel keeps what was written, so the copy holds more than none and fewer than all of the
    // 200 pictures. Spawn is still checked, as it is when the window is created, so the shortened
    // file is opened too.
    const long long written = frames(target);
    EXPECT_GT(written, 0);
    EXPECT_LT(written, 200);
    EXPECT_EQ(opened.paths, QStringList{q(target)});

    // A Cancel or an Escape between saves does not stop the next one; Spawn unchecked opens
    // nothing.
    form.CancelBtnClick();
    QApplication::setActiveWindow(&form);
    QTest::keyClick(&form, Qt::Key_Escape);
    form.Spawn->setChecked(false);
    const std::string second = folder / "whole.avi";
    QString compressorShown;
    modal::chain(
        {modal::finish(true,
                       [&](QWidget* d) {
                           // The box is only read here. MPEG-4 was chosen for the first save and
                           // nothing chooses it again, so the codec check below shows that the
                           // remembered choice is also used for writing, not just displayed.
                           compressorShown = d->findChild<QComboBox*>(QStringLiteral("compressor"))->currentText();
                       }),
         modal::fileAnswer(q(second))});
    ASSERT_TRUE(saveToEnd(form, [&] { form.Compress2->trigger(); }));
    EXPECT_TRUE(compressorShown.endsWith("(FMP4)")) << "the second dialog starts from the first one's choice";
    EXPECT_EQ(frames(second), 200);
    EXPECT_EQ(movietools::stream(movietools::probe(second), "video").value("codec_name").toString(), "mpeg4");
    // Still only the first save's path: the second one ended with Spawn unchecked and added
    // nothing.
    EXPECT_EQ(opened.paths, QStringList{q(target)});
}

TEST(SqueezelWindow, TheSaveDialogStartsInTheSourcesFolderAndANameWithoutExtensionGetsAvi)
{
    Folder folder;
    // Both folders must be there before longSource writes into them. Two are needed so that a
    // dialog which simply went back to the folder used last would be told apart from one that
    // follows the source.
    fs::create_directory(folder / "first");
    fs::create_directory(folder / "second");
    const std::string first = longSource(folder, "first/a.avi", 1);
    const std::string second = longSource(folder, "second/b.avi", 1);
    TForm1 form;
    form.Spawn->setChecked(false);
    form.show();

    // Types `name` into the save dialog's name box and saves, as a user does; keeps the folder
    // the dialog started in.
    auto typeName = [](const QString& name, QString* startedIn) {
        // The step runs later, inside the save dialog, and writes through the `startedIn` pointer,
        // so the string it points to must outlive the save. A failed ASSERT in here leaves only
        // this step, not the test.
        return [name, startedIn](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            *startedIn = dialog->directory().absolutePath();
            // A user types once the folder is listed: a name offered again is selected in the
            // list when the listing arrives, and a selection made later would win over the typing.
            // The first rows listed need not hold that name yet, so the wait is for the name itself
            // to be selected. The typing goes to the name box once it has the focus, as keys do:
            // only then does the new name take the old one's selection off.
            auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
            ASSERT_NE(list, nullptr);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            const QString offered = edit->text();
            // A name offered for a file not there yet (the source's with the container's
            // extension) has nothing to select.
            auto offeredIsSelected = [&] {
                if (offered.isEmpty() || !QFileInfo::exists(QDir(dialog->directory()).filePath(offered)))
                    return true;
                // Exactly one selected row with the offered name counts. No selection yet, or one
                // on another row, means that the dialog is still catching up with its listing.
                const QModelIndexList rows = list->selectionModel()->selectedRows();
                return rows.size() == 1 && rows.first().data().toString() == offered;
            };
            // The source itself lies in the folder the dialog should start in, so a list with no
            // rows means that the listing has not arrived, not that the folder is empty.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return list->model()->rowCount(list->rootIndex()) > 0 && offeredIsSelected(); }, 20000));
            EXPECT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 20000));
            // Events already queued are handled before the name goes in, so that a change of
            // selection still on its way lands now and not on top of the typed name.
            QCoreApplication::processEvents();
            edit->setText(name);
            EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty()) << "the typed name replaces the offered one";
            testsupport::confirmFileDialog(dialog);
        };
    };
    // The cases run in order on one window. The second moves to another folder, the first two are
    // typed without an extension and get ".avi", and "kept.mkv" has one of its own, to which
    // nothing is added.
    struct Case {
        std::string source;
        QString typed;
        std::string written;  // in the source's folder
    } cases[] = {
        {first, "copy", "first/copy.avi"},
        {second, "other", "second/other.avi"},
        {second, "kept.mkv", "second/kept.mkv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        openThroughMenu(form, c.source);
        QString startedIn;
        modal::chain({modal::finish(true), typeName(c.typed, &startedIn)});
        ASSERT_TRUE(saveToEnd(form, [&] { form.Compress2->trigger(); }));
        EXPECT_EQ(startedIn, q(fs::path(c.source).parent_path().string()));
        EXPECT_EQ(frames(folder / c.written), 25) << "the copy is where the name says";
    }
    // The name alone would not show which container was written, so the file typed as plain
    // "other" is probed as well: its content has to be AVI, not only its extension.
    EXPECT_EQ(movietools::probe(folder / "second/other.avi").value("format").toObject().value("format_name").toString(),
              "avi");
}

TEST(SqueezelWindow, EscapeDuringASaveStopsItAsCancelDoesAndOtherwiseDoesNothing)
{
    Folder folder;
    const std::string source = longSource(folder);
    const std::string target = folder / "escaped.avi";
    OpenedFiles opened;
    TForm1 form;
    form.show();
    QApplication::setActiveWindow(&form);
    openThroughMenu(form, source);
    duringSave(form, [&] {
        QApplication::setActiveWindow(&form);  // the dialogs before the save were active last
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    modal::chain({chooseMpeg4(), modal::fileAnswer(q(target))});
    ASSERT_TRUE(saveToEnd(form, [&] { form.Compress2->trigger(); }));
    EXPECT_FALSE(form.MRPanel1->isVisible());
    // The file has to exist before its pictures are counted, hence the ASSERT. The bounds are
    // those of the Cancel test, 200 being the whole of the 8-second source.
    ASSERT_TRUE(fs::exists(target));
    EXPECT_GT(frames(target), 0);
    EXPECT_LT(frames(target), 200) << "the save stopped";
    EXPECT_EQ(opened.paths, QStringList{q(target)}) << "what was written is kept and opened, as after Cancel";
}

TEST(SqueezelWindow, ExitOrACloseDuringASaveAbandonsItKeepsTheOlderFileAndClosesOnceTheWriterReturned)
{
    // Only the user's own Cancel keeps what was written: closing the window (its close box, Exit,
    // a logout's signal) throws the copy away, leaves the target as it was and starts nothing.
    const std::pair<const char*, std::function<void(TForm1&)>> closes[] = {
        {"Exit", [](TForm1& form) { form.Exit1->trigger(); }},
        {"close", [](TForm1& form) { form.close(); }},
    };
    for (const auto& [name, closeBinding] : closes) {
        SCOPED_TRACE(name);
        const std::function<void(TForm1&)>& closeIt = closeBinding;  // a lambda cannot capture a binding
        Folder folder;
        const std::string source = longSource(folder);
        const std::string target = folder / "older.avi";
        // Five bytes, without a newline. Truncating this file or moving a copy over it would
        // change the size that is compared with 5 at the end.
        std::ofstream(target) << "older";
        OpenedFiles opened;
        TForm1 form;
        // With Spawn unchecked nothing would be opened in any case, and the empty list at the end
        // would say nothing about closing.
        ASSERT_TRUE(form.Spawn->isChecked());
        form.show();
        openThroughMenu(form, source);
        bool closedDuring = false;
        duringSave(form, [&] {
            closeIt(form);
            // True only if the action ran and closing returned with the writer still at work, so
            // it also shows that the close did not wait for the copy.
            closedDuring = form.saving();
        });
        bool visibleAtTheEnd = false;
        // The visibility is read inside the signal's own slot, because a look after the wait could
        // not tell whether the window was hidden before saveEnded or shortly after it.
        QObject::connect(&form, &TForm1::saveEnded, &form, [&] { visibleAtTheEnd = form.isVisible(); });
        bool hiddenDuringSave = false;
        // windowHandle() is null until the window has been created, so this has to come after
        // show(). With a null sender nothing would be connected, and `hiddenDuringSave` would stay
        // false whatever happened.
        QObject::connect(form.windowHandle(), &QWindow::visibleChanged, &form,
                         [&](bool visible) { hiddenDuringSave = hiddenDuringSave || (!visible && form.saving()); });
        modal::chain({chooseMpeg4(), modal::fileAnswer(q(target))});
        ASSERT_TRUE(saveToEnd(form, [&] { form.Compress2->trigger(); }));
        EXPECT_TRUE(closedDuring);
        EXPECT_FALSE(hiddenDuringSave) << "the window closes after the writer returned, not inside it";
        EXPECT_FALSE(visibleAtTheEnd);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 10000));
        EXPECT_FALSE(form.SourceFile);
        EXPECT_EQ(fs::file_size(target), 5u) << "the older file is as it was";
        EXPECT_EQ(names(folder), (std::vector<std::string>{"older.avi", "source.avi"})) << "no temporary left";
        EXPECT_TRUE(opened.paths.isEmpty()) << "nothing started";
    }
}

// The copy is written on a thread of its own: the command returns while it runs, the window
// handles its timers and paints meanwhile, and the gauge moves by signals from the writer.
TEST(SqueezelWindow, TheWindowAnswersWhileASaveRunsAndTheGaugeFollowsTheWriter)
{
    Folder folder;
    const std::string source = longSource(folder);
    TForm1 form;
    form.Spawn->setChecked(false);
    form.show();
    openThroughMenu(form, source);

    // An event filter sees each paint of the gauge before the gauge does, and returning false lets
    // the painting go on. It is declared after the form and so destroyed before it, and Qt drops a
    // destroyed filter from the objects it watched.
    struct Seen : QObject {
        TForm1* form = nullptr;
        std::vector<int> gaugePainted;  // the gauge's value at each paint while saving
        QString pace;                   // the pace line beside the gauge, last painted with a rate
        bool eventFilter(QObject* o, QEvent* e) override
        {
            // A value equal to the last one recorded is left out, since the gauge can be repainted
            // without having moved: paints at 3, 3 and 7 give {3, 7}. The three entries asked for
            // below are therefore real moves.
            if (e->type() == QEvent::Paint && o == form->Gauge1 && form->saving() &&
                (gaugePainted.empty() || gaugePainted.back() != form->Gauge1->Progress()))
                gaugePainted.push_back(form->Gauge1->Progress());
            // The line has no rate at the very start, when it reads just "0:00 elapsed", and it is
            // empty again after the save, so only lines with a rate are kept for the check of the
            // full form.
            if (e->type() == QEvent::Paint && o == form->Gauge1 && form->saving() &&
                form->Gauge1->Detail().contains(QStringLiteral("frames/s")))
                pace = form->Gauge1->Detail();
            return false;
        }
    } seen;
    seen.form = &form;
    form.Gauge1->installEventFilter(&seen);
    int ticksWhileSaving = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ticksWhileSaving += form.saving() ? 1 : 0; });
    tick.start(1);
    // Atomic because the slot below sets it on the thread that emits the signal, while the test
    // reads it on the window's thread.
    std::atomic<bool> progressOnTheWindowsThread = false;
    bool returnedWhileSaving = false;
    modal::chain({chooseMpeg4(), modal::fileAnswer(q(folder / "copy.avi"))});
    // The run can be looked up only after the trigger has begun the save. The slot that notes the
    // signal's thread is connected here, before saveToEnd starts to handle events.
    ASSERT_TRUE(saveToEnd(form, [&] {
        form.Compress2->trigger();
        returnedWhileSaving = form.saving();
        auto* run = form.findChild<squeezel::SaveRun*>();
        ASSERT_NE(run, nullptr);
        // A direct connection runs the slot on the thread that emits, which is what is being
        // measured. The default kind would queue the call to the thread the receiver belongs to,
        // and currentThread() would then tell about the receiver instead of the writer.
        QObject::connect(
            run, &squeezel::SaveRun::progressed, run,
            [&](int) {
                progressOnTheWindowsThread = progressOnTheWindowsThread || QThread::currentThread() == qApp->thread();
            },
            Qt::DirectConnection);
    }));
    EXPECT_TRUE(returnedWhileSaving) << "the command returned with the copy still being written";
    EXPECT_FALSE(progressOnTheWindowsThread) << "the writer reports from its own thread";
    EXPECT_GE(ticksWhileSaving, 2) << "timers ran during the save";
    ASSERT_GE(seen.gaugePainted.size(), 3u) << "the gauge was painted as it moved";
    EXPECT_TRUE(std::is_sorted(seen.gaugePainted.begin(), seen.gaugePainted.end()));
    EXPECT_GT(seen.gaugePainted.back(), seen.gaugePainted.front());
    EXPECT_EQ(frames(folder / "copy.avi"), 200);
    // Beside the gauge, the save's pace: elapsed, left, pictures a second; gone afterwards.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+:\\d\\d elapsed, \\d+:\\d\\d left, [\\d.]+ frames/s$"))
                    .match(seen.pace)
                    .hasMatch())
        << seen.pace.toStdString();
    EXPECT_TRUE(form.Gauge1->Detail().isEmpty());
}

TEST(SqueezelWindow, ThePaceLineSaysElapsedLeftAndRate)
{
    struct Case {
        int64_t elapsedMs;
        int percent;
        uint32_t frames;
        const char* line;
    };
    // In the third case 12 s are 40 percent, so the whole takes 30 s and 18 are left; 40 percent
    // of 250 pictures is 100, and 100 in 12 s is 8.3 a second. At 0 percent nothing can be
    // projected, so only the elapsed time is given. With 0 frames the rate is left out but the
    // time left stays. 3723 s is 1:02:03, hours appearing only when there are any.
    const Case cases[] = {
        {0, 0, 250, "0:00 elapsed"},
        {12400, 0, 250, "0:12 elapsed"},
        {12000, 40, 250, "0:12 elapsed, 0:18 left, 8.3 frames/s"},
        {2000, 50, 1000, "0:02 elapsed, 0:02 left, 250 frames/s"},
        {3723000, 50, 0, "1:02:03 elapsed, 1:02:03 left"},
        {5000, 100, 100, "0:05 elapsed, 0:00 left, 20 frames/s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(squeezel::saveProgressLine(c.elapsedMs, c.percent, c.frames).toStdString(), c.line);
}

// A window destroyed while its copy is written (the program ending) abandons the copy and waits
// for the writer first: nothing the writer reads is released under it, and the older file stays.
TEST(SqueezelWindow, AWindowDestroyedDuringASaveAbandonsItAndWaitsForTheWriter)
{
    Folder folder;
    const std::string source = longSource(folder);
    const std::string target = folder / "older.avi";
    std::ofstream(target) << "older";
    OpenedFiles opened;
    // Held by pointer so that the test decides when the window is destroyed. There is no saveToEnd
    // here, because the window is not meant to live until saveEnded.
    auto form = std::make_unique<TForm1>();
    form->show();
    openThroughMenu(*form, source);
    modal::chain({chooseMpeg4(), modal::fileAnswer(q(target))});
    form->Compress2->trigger();
    ASSERT_TRUE(form->saving());
    // Waiting for the gauge makes sure that the writer is in the middle of the copy, so the
    // destruction below really meets a running save.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Gauge1->Progress() >= 10; }, 60000));
    form.reset();
    // No events are handled between the destruction and these checks, so the destructor itself
    // must have waited for the writer and had the temporary file removed.
    EXPECT_EQ(fs::file_size(target), 5u) << "the older file is as it was";
    EXPECT_EQ(names(folder), (std::vector<std::string>{"older.avi", "source.avi"})) << "no temporary left";
    EXPECT_TRUE(opened.paths.isEmpty());
}

TEST(SqueezelWindow, ASaveThatLeftDamagedPacketsOutSaysHowMany)
{
    Folder folder;
    const std::string whole = folder / "whole.avi";
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(1, 25, "320x240") + " -c:v rawvideo -pix_fmt bgr24", whole));
    const std::string source = folder / "cut.avi";
    fs::copy_file(whole, source);
    // Uncompressed pictures all take the same room, so the cut can be placed: two thirds of 25 is
    // about 16.7, which leaves 16 whole pictures and part of one more. That one is the "1 packet"
    // of the message, and the whole ones are why more than 10 are expected in the copy.
    fs::resize_file(source, fs::file_size(whole) * 2 / 3);  // the last frame read is cut short
    const std::string target = folder / "copy.avi";
    TForm1 form;
    form.Spawn->setChecked(false);
    form.show();
    openThroughMenu(form, source);
    // SaveCompressed() is called without the settings dialog, so the compressor is put straight
    // into the first stream's options, once the source is open.
    form.SaveOptions[0]->fccHandler = platform::avi::fourCC("MJPG");
    auto seen = std::make_shared<modal::Message>();
    modal::chain({modal::fileAnswer(q(target)), modal::message(seen)});
    ASSERT_TRUE(saveToEnd(form, [&] { form.SaveCompressed(); }));
    EXPECT_EQ(seen->text, "1 packet of the source could not be decoded and was left out of " + q(target) + ".");
    EXPECT_GT(frames(target), 10);
}

TEST(SqueezelWindow, AFailedWriteSaysWhyKeepsTheOlderFileAndSpawnsNothing)
{
    Folder folder;
    const std::string source = longSource(folder, "source.avi", 1);
    const std::string target = folder / "older.avi";
    std::ofstream(target) << "older";
    OpenedFiles opened;
    TForm1 form;
    form.show();
    openThroughMenu(form, source);
    // No encoder answers to this code, so the save fails after the target has been chosen. The
    // message must name the code, and the older file must keep its five bytes.
    form.SaveOptions[0]->fccHandler = platform::avi::fourCC("NONE");
    auto seen = std::make_shared<modal::Message>();
    modal::chain({modal::fileAnswer(q(target)), modal::message(seen)});
    ASSERT_TRUE(saveToEnd(form, [&] { form.SaveCompressed(); }));
    EXPECT_TRUE(seen->text.contains("NONE")) << seen->text.toStdString();
    EXPECT_EQ(fs::file_size(target), 5u);
    EXPECT_TRUE(opened.paths.isEmpty());
    EXPECT_FALSE(form.MRPanel1->isVisible());
    EXPECT_EQ(form.windowTitle(), q(source));
}

TEST(SqueezelWindow, ADropOfThreeFilesOpensTheFirstAndGoesOnToTheSettings)
{
    Folder folder;
    // The first name is longer than 255 characters: paths are not cut here.
    std::string deep = folder.path().string();
    // The length comes from nested folders because a single name is limited to 255 bytes on common
    // Linux file systems, while a whole path may be longer.
    while (deep.size() < 300)
        deep += "/a-folder-with-a-long-name";
    fs::create_directories(deep);
    // longSource wants a name relative to the folder. "/a-folder-with-a-long-name" is 26
    // characters, so the substr skips the first such part, which is then put back without its
    // leading slash. The 26 has to change together with that name.
    const std::string first = longSource(
        folder, "a-folder-with-a-long-name" + deep.substr(deep.find("/a-folder") + 26) + "/first.avi", 1);
    ASSERT_GE(first.size(), 255u);
    const std::string secondFile = longSource(folder, "second.avi", 1);
    const std::string third = longSource(folder, "third.avi", 1);
    TForm1 form;
    form.show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(q(first)), QUrl::fromLocalFile(q(secondFile)), QUrl::fromLocalFile(q(third))});
    // The events only point at `data`, which must outlive them both. sendEvent delivers the drop
    // whether or not the enter was accepted, so the acceptance of the enter is checked separately;
    // in a real drag the drop depends on it.
    QDragEnterEvent enter(QPoint(100, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    bool settingsShown = false;
    // The settings dialog is refused, so nothing is saved and the test ends with the first file
    // merely opened.
    modal::chain({modal::finish(false, [&](QWidget*) { settingsShown = true; })});
    QApplication::sendEvent(&form, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The dialog may come up after the drop event has returned, so the test waits for it. The flag
    // is set while the dialog is still open, hence the second wait, for it to be gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return settingsShown; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 10000));
    EXPECT_EQ(form.windowTitle(), q(first));
    EXPECT_EQ(form.sourceName(), q(first));
    ASSERT_TRUE(form.Streams[0]);
    EXPECT_EQ(form.Streams[0]->path(), first);
}

// The container chosen in the settings dialog is the Save dialog's: its filter is shown and the
// name offered has its extension; the copy is written in the container the name says.
TEST(SqueezelWindow, TheSaveDialogOffersTheNameAndFilterOfTheContainerChosen)
{
    Folder folder;
    const std::string source = longSource(folder, "movie.avi", 1);
    TForm1 form;
    form.Spawn->setChecked(false);
    form.show();
    openThroughMenu(form, source);
    // One window saves three times and starts each dialog from the choices made before, so every
    // case sets the container, the compressor and the sound itself. ffprobe names the reader it
    // used, which may serve several containers, hence values such as "matroska,webm".
    struct Case {
        const char* container;  // the start of its item in the settings dialog
        QString filter;
        QString offered;
        const char* format;  // ffprobe's name for the copy's container
        const char* sound;   // the sound format chosen
    } cases[] = {
        {"Matroska", "Matroska (*.mkv *.MKV)", "movie.mkv", "matroska,webm", "No Recompression"},
        {"MP4", "MP4 (*.mp4 *.MP4)", "movie.mp4", "mov,mp4,m4a,3gp,3g2,mj2", "AAC"},
        // The source's own name is no name for its copy.
        {"AVI", "Video For Windows (*.AVI *.avi)", "movie copy.avi", "avi", "PCM 16-bit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.container);
        QString filter, offered;
        modal::chain({[&](QWidget* dialog) {
                          auto* container = dialog->findChild<QComboBox*>(QStringLiteral("container"));
                          ASSERT_NE(container, nullptr);
                          for (int i = 0; i < container->count(); ++i)
                              if (container->itemText(i).startsWith(c.container))
                                  container->setCurrentIndex(i);
                          auto* compressor = dialog->findChild<QComboBox*>(QStringLiteral("compressor"));
                          for (int i = 0; i < compressor->count(); ++i)
                              if (compressor->itemText(i).startsWith("Motion JPEG"))
                                  compressor->setCurrentIndex(i);
                          auto* format = dialog->findChild<QComboBox*>(QStringLiteral("format"));
                          for (int i = 0; i < format->count(); ++i)
                              if (format->itemText(i).startsWith(c.sound))
                                  format->setCurrentIndex(i);
                          qobject_cast<QDialog*>(dialog)->accept();
                      },
                      [&](QWidget* w) {
                          auto* dialog = qobject_cast<QFileDialog*>(w);
                          ASSERT_NE(dialog, nullptr);
                          // The filter and the name are read before the dialog is confirmed, and
                          // nothing is typed into it. The offered name is thus also the name of
                          // the file written, which the checks below look for.
                          filter = dialog->selectedNameFilter();
                          const QStringList files = dialog->selectedFiles();
                          offered = files.isEmpty() ? QString() : QFileInfo(files.first()).fileName();
                          testsupport::confirmFileDialog(dialog);
                      }});
        ASSERT_TRUE(saveToEnd(form, [&] { form.Compress2->trigger(); }));
        EXPECT_EQ(filter, c.filter);
        EXPECT_EQ(offered, c.offered);
        const std::string written = folder / c.offered.toStdString();
        EXPECT_EQ(movietools::probe(written).value("format").toObject().value("format_name").toString(), c.format);
        EXPECT_EQ(frames(written), 25);
    }
}

// Several files dropped go into a queue with the settings chosen for the first: each copy is
// written beside its source under a name that replaces nothing, the queue window says what became
// of each, and a file that cannot be read leaves the others written.
TEST(SqueezelWindow, ADropOfSeveralFilesWritesEachWithTheSameSettings)
{
    Folder folder;
    const std::string a = longSource(folder, "a.avi", 1);
    const std::string b = longSource(folder, "b.avi", 1);
    const std::string c = folder / "c.mkv";
    // This source is already in the container chosen below, so its copy cannot be called c.mkv. It
    // also has no sound and smaller pictures than the first file, whose settings have to fit it
    // all the same.
    ASSERT_TRUE(movietools::ffmpeg(movietools::videoInput(1, 25, "64x48") + " -c:v mjpeg", c));
    const std::string broken = folder / "d.avi";
    std::ofstream(broken) << "not a movie";
    TForm1 form;
    form.Spawn->setChecked(false);
    form.show();
    // One step is enough for four files: the settings are asked for once, and no save dialog comes
    // up, since the names are made from those of the sources.
    modal::chain({modal::finish(true, [](QWidget* dialog) {
        auto* container = dialog->findChild<QComboBox*>(QStringLiteral("container"));
        container->setCurrentIndex(container->findText("Matroska (.mkv)"));
        auto* compressor = dialog->findChild<QComboBox*>(QStringLiteral("compressor"));
        for (int i = 0; i < compressor->count(); ++i)
            if (compressor->itemText(i).endsWith(QStringLiteral("(FMP4)")))
                compressor->setCurrentIndex(i);
    })});
    // saveToEnd returns at the first saveEnded, so the checks on the last file rest on the signal
    // coming once, after the whole queue. The unreadable file stands second, so that two good ones
    // come after it.
    ASSERT_TRUE(saveToEnd(form, [&] { form.FormDropFiles({q(a), q(broken), q(b), q(c)}); }));
    for (const char* name : {"a.mkv", "b.mkv", "c 2.mkv"}) {
        SCOPED_TRACE(name);
        const QJsonObject probed = movietools::probe(folder / name);
        EXPECT_EQ(probed.value("format").toObject().value("format_name").toString(), "matroska,webm");
        EXPECT_EQ(movietools::stream(probed, "video").value("codec_name").toString(), "mpeg4");
        EXPECT_EQ(frames(folder / name), 25);
    }
    EXPECT_EQ(movietools::stream(movietools::probe(folder / "a.mkv"), "audio").value("codec_name").toString(),
              "pcm_s16le")
        << "the sound copied as each file has it";
    ASSERT_NE(form.queueWindow(), nullptr);
    EXPECT_TRUE(form.queueWindow()->isVisible());
    auto* list = form.queueWindow()->findChild<QListWidget*>(QStringLiteral("queueList"));
    ASSERT_NE(list, nullptr);
    // The file that could not be read has a row too, in the order of the drop. Its row is compared
    // only up to "not written: ", because the reason that follows is the reader's own wording.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), q(a) + ": written as " + q(folder / "a.mkv"));
    EXPECT_TRUE(list->item(1)->text().startsWith(q(broken) + ": not written: ")) << list->item(1)->text().toStdString();
    EXPECT_EQ(list->item(3)->text(), q(c) + ": written as " + q(folder / "c 2.mkv"));
    EXPECT_FALSE(form.MRPanel1->isVisible());
    EXPECT_TRUE(form.Compress2->isEnabled());
}

// Cancel during a queue stops the copy being written, keeping what it holds, and starts no other.
TEST(SqueezelWindow, CancelDuringAQueueStopsTheCurrentCopyAndTheRest)
{
    Folder folder;
    // The first source is the long one, so that Cancel finds it unfinished; the second only has to
    // be waiting in the queue.
    const std::string first = longSource(folder, "first.avi");
    const std::string second = longSource(folder, "second.avi", 1);
    TForm1 form;
    form.Spawn->setChecked(false);
    form.show();
    modal::chain({chooseMpeg4()});
    ASSERT_TRUE(saveToEnd(form, [&] {
        form.FormDropFiles({q(first), q(second)});
        // The wait is part of the start given to saveToEnd, which is already watching for
        // saveEnded by then, so an end that comes straight after the click is not missed. A gauge
        // above zero means that the stopped copy has something to keep.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.Gauge1->PercentDone() > 0; }, 60000));
        form.CancelBtn->click();
    }));
    auto* list = form.queueWindow()->findChild<QListWidget*>(QStringLiteral("queueList"));
    ASSERT_NE(list, nullptr);
    // The copy stays in AVI, where first.avi is the source itself, so it is written as "first
    // 2.avi". The second file was not begun: its row says no more than that, and no "second 2.avi"
    // may exist.
    EXPECT_EQ(list->item(0)->text(), q(first) + ": stopped; " + q(folder / "first 2.avi") + " holds what was written");
    EXPECT_EQ(list->item(1)->text(), q(second) + ": not written");
    EXPECT_GT(frames(folder / "first 2.avi"), 0);
    EXPECT_LT(frames(folder / "first 2.avi"), 200);
    EXPECT_FALSE(fs::exists(folder / "second 2.avi"));
}
