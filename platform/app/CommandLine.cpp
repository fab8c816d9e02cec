// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace platform {
namespace {

// Options the GUI application itself takes out of argv (with the value that follows them, for
// the first list). Either one or two leading dashes, as Qt accepts.
const QStringList qtOptionsWithValue = {
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("display"),
    QStringLiteral("geometry"),
    QStringLiteral("title"),
    QStringLiteral("name"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
    QStringLiteral("session"),
};
// These take no value, so the argument after one is kept: "-sync a.bmp" still leaves a.bmp.
const QStringList qtFlags = {
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
    QStringLiteral("dograb"),  QStringLiteral("sync"),
};

// argv without Qt's own options; stops looking at "--", after which everything is a file name.
QStringList ourArguments(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // The program's name stays because the parser skips the first entry of its list, and "--"
        // stays so that the parser too takes what follows as file names, even one such as
        // "-style". The inner loop runs i up to argc, which also ends the outer one.
        if (i == 0 || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("--")) {
            args << arg;
            if (arg == QLatin1String("--"))
                for (++i; i < argc; ++i)
                    args << QString::fromLocal8Bit(argv[i]);
            continue;
        }
        QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool hasValue = equals >= 0;
        if (hasValue)
            name.truncate(equals);
        if (qtOptionsWithValue.contains(name)) {
            // "-style fusion" drops both words, while "-style=fusion" is a single word and must
            // not take the next one with it. With nothing after it, the option is dropped alone.
            if (!hasValue && i + 1 < argc)
                ++i;
            continue;
        }
        // A flag given a value, as in "--sync=1", is not taken out here, so the parser refuses it
        // as unknown.
        if (qtFlags.contains(name) && !hasValue)
            continue;
        args << arg;
    }
    return args;
}

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

}  // namespace

QString programVersion()
{
    return QStringLiteral(GW_VERSION);
}

// Parses a filtered copy of argv and leaves the original for Qt. The tests below run in order and
// the first that holds decides: a parse error beats help, so "--help --bogus" ends with status 2,
// but help beats the file checks, so "--help a b" still prints the usage with status 0.
CommandLine readCommandLine(int argc, char** argv, const ProgramInfo& program)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(program.description);
    // Our own --help: Qt's would add --help-all, promising Qt's options, which are not listed.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    if (!program.fileName.isEmpty())
        parser.addPositionalArgument(program.fileName, program.fileHelp,
                                     QLatin1Char('[') + program.fileName + QLatin1Char(']'));

    // Starts as not to run with status 0, which is already the right result for help and version;
    // only a complaint changes the status.
    CommandLine result;
    QString complaint;
    if (!parser.parse(ourArguments(argc, argv)))
        complaint = parser.errorText();
    else if (parser.isSet(help) || parser.isSet(version))
        ;
    else if (program.fileName.isEmpty() && !parser.positionalArguments().isEmpty())
        complaint = QStringLiteral("Unexpected argument '%1': no file is opened from the command line.")
                        .arg(parser.positionalArguments().first());
    else if (parser.positionalArguments().size() > 1)
        complaint = QStringLiteral("Unexpected argument '%1': only one file is opened.")
                        .arg(parser.positionalArguments().at(1));
    else if (!parser.positionalArguments().isEmpty() && parser.positionalArguments().first().isEmpty())
        complaint = QStringLiteral("The file name is empty.");
    else {
        result.run = true;
        // A relative name is resolved against the working directory of this moment, so a later
        // change of directory does not affect it. Whether the file exists is not checked here.
        if (!parser.positionalArguments().isEmpty())
            result.file = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
        // Returns before the core application below is made, since Qt allows one application
        // object at a time and the caller still has to create its own.
        return result;
    }

    // The help text names the executable through the application object; a core application
    // needs no display.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(program.name);
    QCoreApplication::setApplicationVersion(programVersion());
    if (!complaint.isEmpty()) {
        print(stderr, program.name + QStringLiteral(": ") + complaint + QLatin1Char('\n') + parser.helpText());
        result.status = 2;
    } else if (parser.isSet(version)) {
        // Tested before help, so "-h -v" prints the version alone.
        print(stdout, program.name + QLatin1Char(' ') + programVersion() + QLatin1Char('\n'));
    } else {
        print(stdout, parser.helpText());
    }
    return result;
}

}  // namespace platform
