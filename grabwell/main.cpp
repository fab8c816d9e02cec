// SPDX-License-Identifier: GPL-3.0-or-later
// Grabwell's main block: the application, its title, the tool window (the main window) and the
// Holder (hidden until asked for), and the message loop until the tool window closes. The
// command line (--help, --version; no file) is read before the GUI exists, so it needs no display.
// With --capture the program captures without the strip and ends (CaptureCommand.h).
#include "grabwell/CaptureCommand.h"
#include "grabwell/HolderService.h"
#include "grabwell/Radunit1.h"
#include "grabwell/Unit2.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/app/DisplayOpening.h"
#include "platform/app/Translations.h"
#include "platform/capture/MakeCaptureSource.h"
#include "platform/error/ErrorText.h"
#include "platform/files/Temporaries.h"
#include "platform/shell/TempFolder.h"

#include <QApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    grabwell::ParsedCapture capture;
    {
        // The command line is answered in the user's language, before any display is opened.
        const platform::CommandLineApp commandLineApp(QStringLiteral("grabwell"));
        const platform::CommandLine args = platform::readCommandLine(
            argc, argv,
            {QStringLiteral("grabwell"),
             QCoreApplication::translate("grabwell", "Captures any window on the screen."),
             {},
             {},
             grabwell::captureOptions()});
        if (!args.run)
            return args.status;
        capture = grabwell::readCaptureRequest(args.options);
        if (!capture.complaint.isEmpty()) {
            std::fprintf(stderr, "grabwell: %s\n%s\n", capture.complaint.toLocal8Bit().constData(),
                         QCoreApplication::translate("grabwell", "Try 'grabwell --help' for the options.")
                             .toLocal8Bit()
                             .constData());
            return 2;
        }
    }
    if (capture.capture)
        return grabwell::runCaptureCommand(argc, argv, capture.request);
    // Under Xwayland the strip can stay on top of other windows; on Wayland itself it cannot.
    platform::capture::preferQtPlatform();
    // The pickers are X windows of their own; their siblings need not be.
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // Without a display the program ends here with one line and status 1.
    platform::DisplayOpening opening(QStringLiteral("grabwell"), argc, argv);
    QApplication app(argc, argv);
    opening.opened();
    const platform::Translations translations(QStringLiteral("grabwell"));
    platform::setTitle(QStringLiteral("Grabwell"));
    QApplication::setApplicationVersion(platform::programVersion());
    QApplication::setDesktopFileName(QStringLiteral("io.github.grabwell.Grabwell"));
    QApplication::setWindowIcon(platform::programIcon(QStringLiteral("grabwell")));
    // Set up before anything temporary is made, so every end of the process removes it.
    platform::installExitCleanup();
    int status = 1;
    // Only the user's closing of the tool window is an end the user chose: every other one (a
    // termination signal, as at logout, an error) leaves the Holder's images for the next start.
    bool userClosed = false;
    try {
        const platform::TemporaryBase base = platform::temporaryBase();
        if (!base.problem.empty())
            platform::showErrorBox(QString::fromStdString(base.problem));
        if (base.path.empty())
            return 1;
        grabwell::Form1 = new grabwell::TForm1;
        grabwell::Form2 = new grabwell::TForm2;
        // Only the tool window's closing ends the program.
        grabwell::Form2->setAttribute(Qt::WA_QuitOnClose, false);
        platform::closeOnTerminationSignals(grabwell::Form1);
        grabwell::Form2->OfferLeftSeries();
        // The capture command's --holder reaches this strip's Holder over the session bus.
        grabwell::HolderService holderService(*grabwell::Form1);
        holderService.publish();
        // A termination signal during the question at start ends the program here.
        if (platform::terminationRequested()) {
            status = 0;
        } else {
            grabwell::Form1->show();
            status = app.exec();
            userClosed = status == 0 && !platform::terminationRequested();
        }
    } catch (const std::exception& e) {
        const QString text = platform::errorText(e);
        std::fprintf(stderr, "grabwell: %s\n", text.toLocal8Bit().constData());
        platform::showErrorBox(text);
    } catch (...) {
        const QString unexpected = QCoreApplication::translate("grabwell", "Unexpected error");
        std::fprintf(stderr, "grabwell: %s\n", unexpected.toLocal8Bit().constData());
        platform::showErrorBox(unexpected);
    }
    // The Holder goes first: it deletes its temporary files as it is destroyed, or keeps them.
    if (grabwell::Form2 && !userClosed)
        grabwell::Form2->Series.keepForNextStart();
    delete grabwell::Form2;
    grabwell::Form2 = nullptr;
    delete grabwell::Form1;
    grabwell::Form1 = nullptr;
    return status;
}
