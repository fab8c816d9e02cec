// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/app/CommandLine.h"

#include "platform/error/Error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <optional>

namespace platform {
namespace {

QString trText(const char* text)
{
    return QCoreApplication::translate("platform::CommandLine", text);
}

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

// False when the text could not be written whole (a full disk, a closed pipe): errno says why.
bool print(FILE* stream, const QString& text)
{
    errno = 0;
    const bool put = std::fputs(text.toLocal8Bit().constData(), stream) >= 0;
    return std::fflush(stream) == 0 && put && !std::ferror(stream);
}

// An argument that reads as an option list of single letters ("-evil.avi") and holds a letter
// that is none of ours: more likely a file name than options, so the complaint says how to name
// such a file.
bool isUnknownLetterRun(const QString& arg)
{
    if (arg.size() <= 2 || !arg.startsWith(QLatin1Char('-')) || arg.startsWith(QLatin1String("--")))
        return false;
    for (const QChar letter : arg.mid(1))
        if (letter != QLatin1Char('h') && letter != QLatin1Char('v') && letter != QLatin1Char('?'))
            return true;
    return false;
}

// The complaint for the first unknown letter run before "--", empty when there is none. Where the
// program takes a file, it says how to name one that starts with "-".
QString letterRunComplaint(const QStringList& arguments, bool takesFile)
{
    const qsizetype optionsEnd = arguments.indexOf(QStringLiteral("--"));
    for (qsizetype i = 1; i < (optionsEnd < 0 ? arguments.size() : optionsEnd); ++i) {
        if (!isUnknownLetterRun(arguments.at(i)))
            continue;
        return takesFile ? trText(QT_TRANSLATE_NOOP("platform::CommandLine",
                                                    "unknown option %1; use -- before a file name that starts with -"))
                               .arg(arguments.at(i))
                         : trText(QT_TRANSLATE_NOOP("platform::CommandLine", "unknown option %1")).arg(arguments.at(i));
    }
    return {};
}

// The file a command-line argument names: a file:// URI (as a file manager may pass one) is
// the local file it names; anything else is a path, taken from the working folder. Empty with
// `complaint` set for a URI that names no local file.
QString namedFile(const QString& arg, QString* complaint)
{
    if (!arg.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QFileInfo(arg).absoluteFilePath();
    QUrl url(arg);
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        url.setHost({});
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty() || url.path().isEmpty()) {
        *complaint = trText(QT_TRANSLATE_NOOP("platform::CommandLine", "'%1' names no file on this machine.")).arg(arg);
        return {};
    }
    return QFileInfo(url.toLocalFile()).absoluteFilePath();
}

}  // namespace

CommandLineApp::CommandLineApp(const QString& program)
    : m_name(program.toLocal8Bit()), m_argv{m_name.data(), nullptr},
      m_app(std::make_unique<QCoreApplication>(m_argc, m_argv))
{
    QCoreApplication::setApplicationName(program);
    QCoreApplication::setApplicationVersion(programVersion());
    m_translations = std::make_unique<Translations>(program);
}

CommandLineApp::~CommandLineApp() = default;

QString programVersion()
{
    return QStringLiteral(GW_VERSION);
}

QString aboutText(const QString& title, const QString& description)
{
    return trText(QT_TRANSLATE_NOOP("platform::CommandLine",
                                    "%1\nVersion %2\n\n%3\n\nCopyright 2026 Grabwell and Squeezel developers\n"
                                    "Free software under the GNU General Public License, version 3 or later."))
        .arg(title, programVersion(), description);
}

CommandLine readCommandLine(int argc, char** argv, const ProgramInfo& program)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(program.description);
    // Our own --help: Qt's would add --help-all, promising Qt's options, which are not listed.
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
        trText(QT_TRANSLATE_NOOP("platform::CommandLine", "Displays help on commandline options.")));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    for (const QCommandLineOption& option : program.options)
        parser.addOption(option);
    if (!program.fileName.isEmpty())
        parser.addPositionalArgument(program.fileName, program.fileHelp,
                                     QLatin1Char('[') + program.fileName +
                                         (program.manyFiles ? QStringLiteral("...]") : QStringLiteral("]")));

    CommandLine result;
    const QStringList arguments = ourArguments(argc, argv);
    QString complaint = letterRunComplaint(arguments, !program.fileName.isEmpty());
    if (!complaint.isEmpty() || !parser.parse(arguments)) {
        if (complaint.isEmpty())
            complaint = parser.errorText();
    } else if (parser.isSet(help) || parser.isSet(version))
        ;
    else if (program.fileName.isEmpty() && !parser.positionalArguments().isEmpty())
        complaint = trText(QT_TRANSLATE_NOOP("platform::CommandLine",
                                             "Unexpected argument '%1': no file is opened from the command line."))
                        .arg(parser.positionalArguments().first());
    else if (parser.positionalArguments().size() > 1 && !program.manyFiles)
        complaint = trText(QT_TRANSLATE_NOOP("platform::CommandLine",
                                             "Unexpected argument '%1': only one file is opened."))
                        .arg(parser.positionalArguments().at(1));
    else if (parser.positionalArguments().contains(QString()))
        complaint = trText(QT_TRANSLATE_NOOP("platform::CommandLine", "The file name is empty."));
    else {
        for (const QString& arg : parser.positionalArguments())
            if (complaint.isEmpty())
                result.files << namedFile(arg, &complaint);
        if (!result.files.isEmpty())
            result.file = result.files.first();
        for (const QCommandLineOption& option : program.options)
            if (parser.isSet(option))
                result.options.insert(option.names().first(),
                                      option.valueName().isEmpty() ? QString() : parser.value(option));
        if (complaint.isEmpty()) {
            result.run = true;
            return result;
        }
    }

    // The help text names the program by the application object's first argument (the path it
    // was started by, left out: the program's name stands there); a core application needs no
    // display.
    std::optional<CommandLineApp> app;
    if (!QCoreApplication::instance())
        app.emplace(program.name);
    if (!complaint.isEmpty()) {
        print(stderr, program.name + QStringLiteral(": ") + complaint + QLatin1Char('\n') + parser.helpText());
        result.status = 2;
        return result;
    }
    const bool written = parser.isSet(version)
                             ? print(stdout, program.name + QLatin1Char(' ') + programVersion() + QLatin1Char('\n'))
                             : print(stdout, parser.helpText());
    if (!written) {
        const int why = errno;
        print(stderr, program.name + QStringLiteral(": ") +
                          trText(QT_TRANSLATE_NOOP("platform::CommandLine", "cannot write to standard output: %1"))
                              .arg(why != 0 ? QString::fromStdString(systemReason(why))
                                            : trText(QT_TRANSLATE_NOOP("platform::CommandLine", "write error"))) +
                          QLatin1Char('\n'));
        result.status = 1;
    }
    return result;
}

}  // namespace platform
