// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's language: the program's own catalogue and Qt's (the texts of Qt's dialogs and
// buttons), chosen from the system locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) and installed
// into the running application. The programs' texts are written in English, the source
// language: where no catalogue for the language is found, they stay English.
#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

namespace platform {

// The folders searched for the catalogues of `program` ("grabwell" or "squeezel"), first found
// first: `translations` beside the executable (the build tree), then the installed data folder
// `../share/<program>/translations` beside it.
QStringList translationFolders(const QString& program);

// Installs the catalogues while it lives; made after the application object and destroyed
// before it.
class Translations {
public:
    // `folders` empty: translationFolders(program).
    explicit Translations(const QString& program, const QStringList& folders = {});
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // Whether the program's own catalogue for the language was found (false for English).
    bool programCatalogue() const { return m_programLoaded; }

private:
    std::unique_ptr<QTranslator> m_qt;
    std::unique_ptr<QTranslator> m_program;
    bool m_programLoaded = false;
};

}  // namespace platform
