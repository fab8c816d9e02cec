// SPDX-License-Identifier: GPL-3.0-or-later
// Squeezel: the movie re-compressor. The command line is read before the GUI exists, so --help,
// --version and a wrong option need no display; a file named on it is opened once the window is
// up, as File, Open would.
#include "squeezel/ConvertCommand.h"
#include "squeezel/Unit1.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/app/DisplayOpening.h"
#include "platform/app/Translations.h"
#include "platform/error/ErrorText.h"
#include "platform/files/Temporaries.h"
#include "platform/x11/DestroyedFromOutside.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

namespace {

// --list-presets and --preset: on a core application, no display.
int commandWithoutWindow(const platform::CommandLine& args, int argc, char** argv)
{
    // Both options need an application object for translations and event handling, but a core one
    // connects to no display. The options were already read in main, so argc and argv only satisfy
    // Qt here.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Squeezel"));
    const platform::Translations translations(QStringLiteral("squeezel"));
    platform::installExitCleanup();
    // Reached with either option; when both are given, --preset wins and the files are converted
    // instead of the list being printed.
    if (!args.options.contains(QStringLiteral("preset")))
        return squeezel::listPresets();
    squeezel::ConvertRequest request;
    request.preset = args.options.value(QStringLiteral("preset"));
    request.files = args.files;
    request.output = args.options.value(QStringLiteral("output"));
    // A given name is resolved against the current folder; without the option it stays empty. The
    // output folder below is passed on as it was typed.
    if (!request.output.isEmpty())
        request.output = QFileInfo(request.output).absoluteFilePath();
    request.outputDir = args.options.value(QStringLiteral("output-dir"));
    // Testing for the option itself, not for a non-empty value, means an empty value is refused
    // like any other non-number.
    if (args.options.contains(QStringLiteral("audio-track"))) {
        bool number = false;
        request.audioTrack = args.options.value(QStringLiteral("audio-track")).toInt(&number);
        // toInt clears the flag for text that is no whole number or does not fit an int, so "two"
        // and "1.5" fail on the flag, while "0" converts and fails on the range. Whether the movie
        // has that many tracks is not checked here.
        if (!number || request.audioTrack < 1) {
            std::fprintf(stderr, "%s\n",
                         QCoreApplication::translate("squeezel::main", "squeezel: --audio-track takes a number from 1.")
                             .toLocal8Bit()
                             .constData());
            return 2;
        }
    }
    // Takes the untranslated literal: QT_TRANSLATE_NOOP at the call marks it for the translation
    // tools, and the lookup happens here. The 2 it returns becomes the program's exit status, as
    // for every refused value in this function.
    const auto refuse = [](const char* message) {
        std::fprintf(stderr, "%s\n", QCoreApplication::translate("squeezel::main", message).toLocal8Bit().constData());
        return 2;
    };
    if (args.options.contains(QStringLiteral("start"))) {
        // An empty optional means the text could not be read as a time. A start of 0 passes,
        // unlike an end of 0.
        const std::optional<double> start = squeezel::parseTime(args.options.value(QStringLiteral("start")));
        if (!start)
            return refuse(
                QT_TRANSLATE_NOOP("squeezel::main", "squeezel: --start takes seconds or [hours:]minutes:seconds."));
        request.edits.startSeconds = *start;
    }
    if (args.options.contains(QStringLiteral("end"))) {
        const std::optional<double> end = squeezel::parseTime(args.options.value(QStringLiteral("end")));
        // The empty optional has to be ruled out before *end is read. The end is not compared with
        // the start here.
        if (!end || *end <= 0)
            return refuse(
                QT_TRANSLATE_NOOP("squeezel::main", "squeezel: --end takes seconds or [hours:]minutes:seconds."));
        request.edits.endSeconds = *end;
    }
    // The option test comes first, so without --scale parseScale is not called and the edits keep
    // their default width and height.
    if (args.options.contains(QStringLiteral("scale")) &&
        !squeezel::parseScale(args.options.value(QStringLiteral("scale")), request.edits.width, request.edits.height))
        return refuse(QT_TRANSLATE_NOOP("squeezel::main",
                                        "squeezel: --scale takes WIDTH:HEIGHT, one of them -1 to keep the shape."));
    return squeezel::runConvertCommand(request);
}

}  // namespace

// Runs in two stages: the options are read and checked first, then either the command without a
// window or the GUI takes over. The status is 2 for an option refused here, 1 for an exception
// that reaches the end, and otherwise what the chosen path returns.
int main(int argc, char** argv)
{
    // Declared outside the block because it outlives it. The block itself ends commandLineApp
    // before another application object is built, as Qt allows just one at a time.
    platform::CommandLine args;
    {
        // The command line is answered in the user's language, before any display is opened.
        const platform::CommandLineApp commandLineApp(QStringLiteral("squeezel"));
        // Looks up at run time the literals that QT_TRANSLATE_NOOP marks; both must use the
        // context squeezel::main or the translation is not found.
        const auto text = [](const char* source) { return QCoreApplication::translate("squeezel::main", source); };
        platform::ProgramInfo program{
            QStringLiteral("squeezel"),
            text(QT_TRANSLATE_NOOP("squeezel::main",
                                   "Writes a re-compressed copy of a movie as an AVI, Matroska, MP4 or WebM file.")),
            text(QT_TRANSLATE_NOOP("squeezel::main", "file")),
            text(QT_TRANSLATE_NOOP("squeezel::main",
                                   "The movie to open: AVI, Matroska/WebM, MP4/MOV, MPEG-PS/TS, FLV, Ogg or WAV (a "
                                   "path or a file:// URI); with --preset, every movie to convert.")),
            {QCommandLineOption(
                 QStringLiteral("preset"),
                 text(QT_TRANSLATE_NOOP(
                     "squeezel::main", "Converts the files with the preset's settings and exits, without the window.")),
                 text(QT_TRANSLATE_NOOP("squeezel::main", "name"))),
             QCommandLineOption(QStringLiteral("list-presets"),
                                text(QT_TRANSLATE_NOOP("squeezel::main", "Prints the presets' names and exits."))),
             QCommandLineOption(QStringLiteral("start"),
                                text(QT_TRANSLATE_NOOP("squeezel::main", "With --preset: where the copy starts, in "
                                                                         "seconds or [hours:]minutes:seconds.")),
                                text(QT_TRANSLATE_NOOP("squeezel::main", "time"))),
             QCommandLineOption(QStringLiteral("end"),
                                text(QT_TRANSLATE_NOOP("squeezel::main", "With --preset: where the copy ends, in "
                                                                         "seconds or [hours:]minutes:seconds.")),
                                text(QT_TRANSLATE_NOOP("squeezel::main", "time"))),
             QCommandLineOption(
                 QStringLiteral("scale"),
                 text(QT_TRANSLATE_NOOP("squeezel::main", "With --preset: the pictures' size, "
                                                          "WIDTH:HEIGHT, one of them -1 to keep the shape.")),
                 text(QT_TRANSLATE_NOOP("squeezel::main", "size"))),
             QCommandLineOption(
                 QStringLiteral("audio-track"),
                 text(QT_TRANSLATE_NOOP("squeezel::main", "With --preset: the sound stream to use, from 1.")),
                 text(QT_TRANSLATE_NOOP("squeezel::main", "n"))),
             QCommandLineOption(
                 QStringLiteral("output"),
                 text(QT_TRANSLATE_NOOP("squeezel::main", "With --preset and one file: the copy's name.")),
                 text(QT_TRANSLATE_NOOP("squeezel::main", "file"))),
             QCommandLineOption(QStringLiteral("output-dir"),
                                text(QT_TRANSLATE_NOOP("squeezel::main", "With --preset: the folder the copies go to "
                                                                         "(beside each file without it).")),
                                text(QT_TRANSLATE_NOOP("squeezel::main", "folder")))},
            true};
        args = platform::readCommandLine(argc, argv, program);
        // When the reading has already settled the outcome, its status is the program's and
        // nothing further is started.
        if (!args.run)
            return args.status;
        const bool converting = args.options.contains(QStringLiteral("preset"));
        if (!args.options.contains(QStringLiteral("list-presets")) && !converting) {
            // The first match in this list is reported, not the first one typed: "--end 5 --start
            // 2" without --preset names --start and ends with 2. With --list-presets the check is
            // skipped and these options have no effect.
            for (const char* option : {"audio-track", "start", "end", "scale", "output", "output-dir"})
                if (args.options.contains(QString::fromLatin1(option))) {
                    std::fprintf(stderr, "%s\n",
                                 text(QT_TRANSLATE_NOOP("squeezel::main", "squeezel: --%1 goes with --preset."))
                                     .arg(QString::fromLatin1(option))
                                     .toLocal8Bit()
                                     .constData());
                    return 2;
                }
        }
    }
    if (args.options.contains(QStringLiteral("list-presets")) || args.options.contains(QStringLiteral("preset")))
        return commandWithoutWindow(args, argc, argv);
    // Without a display the program ends here with one line and status 1.
    platform::DisplayOpening opening(QStringLiteral("squeezel"), argc, argv);
    QApplication app(argc, argv);
    // Must follow the QApplication constructor directly: Qt ends the process inside that
    // constructor when it cannot connect to a display, so getting here means it could.
    opening.opened();
    // Loaded before the window is built, and declared outside the try block so that it still
    // serves the message translated in the last handler.
    const platform::Translations translations(QStringLiteral("squeezel"));
    platform::setTitle(QStringLiteral("Squeezel"));
    QApplication::setApplicationVersion(platform::programVersion());
    QApplication::setDesktopFileName(QStringLiteral("io.github.grabwell.Squeezel"));
    QApplication::setWindowIcon(platform::programIcon(QStringLiteral("squeezel")));
    // Set up before anything temporary is made, so every end of the process removes it.
    platform::installExitCleanup();
    try {
        // Owned inside the try block, so the window is destroyed before app, as Qt requires of
        // widgets, and also before a handler below shows its error box.
        auto form = std::make_unique<squeezel::TForm1>();
        platform::closeOnTerminationSignals(form.get());
        form->show();
        // windowHandle() is null until the native window exists, which show() brings about, so
        // this cannot move above it.
        platform::x11::closeWhenDestroyedFromOutside(form->windowHandle());
        // The zero timers fire once app.exec() runs, so dialogs open from a live event loop.
        // Passing the form as context drops the call if the window is gone by then; the names are
        // captured by copy.
        if (args.files.size() > 1)
            QTimer::singleShot(0, form.get(), [window = form.get(), files = args.files] {
                // This runs inside Qt's event dispatch, through which exceptions must not pass, so
                // it goes through guarded instead of relying on the handlers below.
                platform::guarded([window, &files] { window->RunQueue(files); });
            });
        else if (!args.file.isEmpty())
            QTimer::singleShot(0, form.get(), [window = form.get(), file = args.file] {
                platform::guarded([window, &file] { window->OpenNamedFile(file); });
            });
        return app.exec();
    } catch (const std::exception& e) {
        const QString text = platform::errorText(e);
        // Written before the box is shown, so the terminal has the text even while the box waits
        // for an answer.
        std::fprintf(stderr, "squeezel: %s\n", text.toLocal8Bit().constData());
        platform::showErrorBox(text);
    } catch (...) {
        const QString unexpected = QCoreApplication::translate("squeezel", "Unexpected error");
        std::fprintf(stderr, "squeezel: %s\n", unexpected.toLocal8Bit().constData());
        platform::showErrorBox(unexpected);
    }
    // Reached only after one of the handlers; a normal end returns the event loop's status above.
    return 1;
}
