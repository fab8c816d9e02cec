// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The translation tests' two settings: the pseudo-translation made from the sources (every text
// lupdate finds, marked), and the program's real catalogues under the German locale the test
// runs in. Header-only.
#include "platform/app/Translations.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ShownTexts.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLocale>
#include <QTranslator>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace i18ntest {

// Puts the test program under the German locale made by widgets_i18n_material, as a German
// user's session sets it; called before the application object exists (from a static
// initialiser), since Qt reads the locale when the application starts.
inline bool useGermanLocale()
{
    qputenv("LOCPATH", GW_I18N_MATERIAL "/locales");
    qputenv("LANG", "de_DE.UTF-8");
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LANGUAGE", "");
    return true;
}

// What every pseudo-translated text starts with.
inline const QString kMarker = QStringLiteral("\u27e6");

// Installs the pseudo-translation of `program` while it lives.
class PseudoTranslation {
public:
    explicit PseudoTranslation(const QString& program)
    {
        const QString file = QStringLiteral(GW_I18N_MATERIAL "/pseudo_") + program + QStringLiteral(".qm");
        loaded = m_translator.load(file) && QCoreApplication::installTranslator(&m_translator);
    }
    ~PseudoTranslation() { QCoreApplication::removeTranslator(&m_translator); }
    PseudoTranslation(const PseudoTranslation&) = delete;
    PseudoTranslation& operator=(const PseudoTranslation&) = delete;
    bool loaded = false;

private:
    QTranslator m_translator;
};

// Fails for every text `window` shows in words without the marker, except those `fromElsewhere`
// takes (names that come from FFmpeg, say); returns how many texts it looked at, so that a test
// can tell it saw the window at all.
inline int expectAllTranslated(QWidget* window,
                               const std::function<bool(const testsupport::ShownText&)>& fromElsewhere = {})
{
    int seen = 0;
    for (const testsupport::ShownText& shown : testsupport::shownTexts(window)) {
        if (!testsupport::isWords(shown.text) || (fromElsewhere && fromElsewhere(shown)))
            continue;
        ++seen;
        EXPECT_TRUE(shown.text.contains(kMarker))
            << "not translated: " << shown.where.toStdString() << ": \"" << shown.text.toStdString() << '"';
    }
    return seen;
}

// The German catalogues of `program` as the program loads them, from the build tree.
inline std::unique_ptr<platform::Translations> germanCatalogues(const QString& program)
{
    return std::make_unique<platform::Translations>(
        program, QStringList{QStringLiteral(GW_BUILD_DIR "/") + program + QStringLiteral("/translations")});
}

// Runs `open` (which shows a modal box or dialog and waits for it) and hands the modal widget to
// `look` before closing it; false when nothing modal appeared.
inline bool lookAtModal(const std::function<void()>& open, const std::function<void(QWidget*)>& look)
{
    auto seen = std::make_shared<bool>(false);
    testsupport::onNextModal([seen, look](QWidget* modal) {
        *seen = true;
        look(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    open();
    return *seen;
}

}  // namespace i18ntest
