// Squeezel: the AVI re-compressor. The command line is read before the GUI exists, so --help,
// --version and a wrong option need no display; a file named on it is opened once the window is
// up, as File, Open would.
#include "recompressor/Unit1.h"
#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    const platform::CommandLine args = platform::readCommandLine(
        argc, argv,
        {QStringLiteral("squeezel"), QStringLiteral("Writes a re-compressed copy of an AVI movie."),
         QStringLiteral("file"), QStringLiteral("The AVI file to open.")});
    if (!args.run)
        return args.status;
    QApplication app(argc, argv);
    platform::setTitle(QStringLiteral("Squeezel"));
    QApplication::setApplicationVersion(platform::programVersion());
    QApplication::setDesktopFileName(QStringLiteral("io.github.grabwell.Squeezel"));
    QApplication::setWindowIcon(platform::programIcon(QStringLiteral("squeezel")));
    squeezel::TForm1 form;
    platform::closeOnTerminationSignals(&form);
    form.show();
    if (!args.file.isEmpty())
        QTimer::singleShot(0, &form, [&form, file = args.file] {
            platform::guarded([&form, &file] { form.OpenNamedFile(file); });
        });
    return app.exec();
}
