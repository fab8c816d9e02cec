// SPDX-License-Identifier: GPL-3.0-or-later
// Squeezel: the movie re-compressor. The command line is read before the GUI exists, so --help,
// --version and a wrong option need no display; a file named on it is opened once the window is
// up, as File, Open would.
#include "squeezel/Unit1.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/app/DisplayOpening.h"
#include "platform/files/Temporaries.h"
#include "platform/x11/DestroyedFromOutside.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char** argv)
{
    const platform::CommandLine args = platform::readCommandLine(
        argc, argv,
        {QStringLiteral("squeezel"),
         QStringLiteral("Writes a re-compressed copy of a movie as an AVI file."),
         QStringLiteral("file"),
         QStringLiteral("The movie to open: AVI, Matroska/WebM, MP4/MOV, MPEG-PS/TS, FLV, Ogg or WAV (a path or a "
                        "file:// URI)."),
         {}});
    if (!args.run)
        return args.status;
    // Without a display the program ends here with one line and status 1.
    platform::DisplayOpening opening(QStringLiteral("squeezel"), argc, argv);
    QApplication app(argc, argv);
    opening.opened();
    platform::setTitle(QStringLiteral("Squeezel"));
    QApplication::setApplicationVersion(platform::programVersion());
    QApplication::setDesktopFileName(QStringLiteral("io.github.grabwell.Squeezel"));
    QApplication::setWindowIcon(platform::programIcon(QStringLiteral("squeezel")));
    // Set up before anything temporary is made, so every end of the process removes it.
    platform::installExitCleanup();
    try {
        auto form = std::make_unique<squeezel::TForm1>();
        platform::closeOnTerminationSignals(form.get());
        form->show();
        platform::x11::closeWhenDestroyedFromOutside(form->windowHandle());
        if (!args.file.isEmpty())
            QTimer::singleShot(0, form.get(), [window = form.get(), file = args.file] {
                platform::guarded([window, &file] { window->OpenNamedFile(file); });
            });
        return app.exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "squeezel: %s\n", e.what());
        platform::showErrorBox(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        std::fprintf(stderr, "squeezel: unexpected error\n");
        platform::showErrorBox(QStringLiteral("Unexpected error"));
    }
    return 1;
}
