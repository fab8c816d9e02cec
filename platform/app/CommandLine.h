// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programs' command line, read before the GUI application exists so that --help, --version
// and a wrong option are answered without a display: --help prints the usage, --version the
// program's name and version, both to standard output with status 0; an unknown option or a
// surplus argument prints the complaint and the usage to standard error with status 2; output that
// cannot be written (a full disk) is reported on standard error with status 1. Qt's own
// options (-platform, -display, -style, ...) are left for the GUI application to take.
#include "platform/app/Translations.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QCoreApplication;

namespace platform {

struct ProgramInfo {
    QString name;         // the executable's name, as in "squeezel 1.0"
    QString description;  // one line for the help text
    // The help text's words for the one file the program opens, empty when it takes none.
    QString fileName;
    QString fileHelp;
    // Further options of the program, listed in the help text after --help and --version.
    QList<QCommandLineOption> options;
    // Whether several files may be named (all in `files`); otherwise a second one is refused.
    bool manyFiles = false;
};

struct CommandLine {
    bool run = false;  // false: the program ends at once with `status`
    int status = 0;
    QString file;       // the file named (a file:// URI as the file it names), as an absolute path; empty when none
    QStringList files;  // every file named, so, in order (the first is `file`)
    // The program's further options that were given, by their first name: the value (the last
    // one given), empty for an option that takes none.
    QHash<QString, QString> options;
};

// The version both programs answer with.
QString programVersion();

// The About box's text: the program's title, its version, what it does, the copyright and the
// licence.
QString aboutText(const QString& title, const QString& description);

// A core application (no display) named `program` (the help text's usage line names the
// program, not the path it was started by), with the program's translations installed, so that
// the command line is read and answered in the user's language. Made before the texts of
// ProgramInfo are, and destroyed before the GUI application is made.
class CommandLineApp {
public:
    explicit CommandLineApp(const QString& program);
    ~CommandLineApp();
    CommandLineApp(const CommandLineApp&) = delete;
    CommandLineApp& operator=(const CommandLineApp&) = delete;

private:
    QByteArray m_name;
    int m_argc = 1;
    char* m_argv[2];
    std::unique_ptr<QCoreApplication> m_app;
    std::unique_ptr<Translations> m_translations;
};

// Reads argv under the running core application (a CommandLineApp of its own made when none runs). When the program is not to run, the answer has been printed already.
CommandLine readCommandLine(int argc, char** argv, const ProgramInfo& program);

}  // namespace platform
