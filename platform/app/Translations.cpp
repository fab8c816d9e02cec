// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

QStringList translationFolders(const QString& program)
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    return {exeDir + QStringLiteral("/translations"),
            QDir::cleanPath(exeDir + QStringLiteral("/../share/") + program + QStringLiteral("/translations"))};
}

namespace {

// Loads the catalogue `base`_<language> of the first of the user's languages that has one, from
// the first folder holding it. English, the source language, needs none: a user who puts it
// before another language gets the texts as written.
bool loadFirst(QTranslator& translator, const QString& base, const QStringList& folders)
{
    for (QString language : QLocale::system().uiLanguages()) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        if (language == QLatin1String("C") || language.startsWith(QLatin1String("en")))
            return false;
        QStringList names{language};
        if (language.contains(QLatin1Char('_')))
            names << language.section(QLatin1Char('_'), 0, 0);
        for (const QString& name : names)
            for (const QString& folder : folders)
                if (translator.load(base + QLatin1Char('_') + name, folder))
                    return true;
    }
    return false;
}

}  // namespace

Translations::Translations(const QString& program, const QStringList& folders)
    : m_qt(std::make_unique<QTranslator>()), m_program(std::make_unique<QTranslator>())
{
    // Qt's own texts: the buttons of message boxes ("Yes", "Cancel"), the file and print dialogs.
    if (loadFirst(*m_qt, QStringLiteral("qtbase"), {QLibraryInfo::path(QLibraryInfo::TranslationsPath)}))
        QCoreApplication::installTranslator(m_qt.get());
    if (loadFirst(*m_program, program, folders.isEmpty() ? translationFolders(program) : folders))
        m_programLoaded = QCoreApplication::installTranslator(m_program.get());
}

Translations::~Translations()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::removeTranslator(m_program.get());
        QCoreApplication::removeTranslator(m_qt.get());
    }
}

}  // namespace platform
