// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programs' command line, read before the GUI application exists so that --help, --version
// and a wrong option are answered without a display: --help prints the usage, --version the
// program's name and version, both to standard output with status 0; an unknown option or a
// surplus argument prints the complaint and the usage to standard error with status 2; output that
// cannot be written (a full disk) is reported on standard error with status 1. Qt's own
// options (-platform, -display, -style, ...) are left for the GUI application to take.
#include <QCommandLineOption>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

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

// Reads argv. When the program is not to run, the answer has been printed already.
CommandLine readCommandLine(int argc, char** argv, const ProgramInfo& program);

}  // namespace platform
