// SPDX-License-Identifier: GPL-3.0-or-later
// Grabwell's windows, menus and message boxes offscreen: under the pseudo-translation every text
// they show has passed through the translation; under the German locale the test runs in, they
// are in German.
#include "grabwell/Radunit1.h"
#include "grabwell/Unit2.h"
#include "platform/app/Application.h"
#include "platform/forms/FileDialogs.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ToolWindows.h"
#include "tests/widgets/i18n/TextChecks.h"

#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace grabwell {
namespace {

using i18ntest::expectAllTranslated;
using i18ntest::lookAtModal;

// The whole program runs under the German locale; the pseudo-translated tests install only their
// own catalogue, so the locale does not reach them.
const bool germanLocale = i18ntest::useGermanLocale();

class GrabwellPseudoTranslated : public grabwelltest::ToolWindowsTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pseudo.loaded) << "no pseudo-translation in " GW_I18N_MATERIAL;
        platform::setTitle(QStringLiteral("Grabwell"));
        showToolWindows();
    }
    i18ntest::PseudoTranslation pseudo{QStringLiteral("grabwell")};
};

TEST_F(GrabwellPseudoTranslated, TheToolWindowItsMenuAndTheHolderShowOnlyTranslatedTexts)
{
    EXPECT_EQ(Form1->Hints1->text(), i18ntest::kMarker + "Hints");  // the translation is in place
    EXPECT_GT(expectAllTranslated(Form1), 15);
    // The Holder's Edit menu names the position when it opens, with an image and without.
    emit Form2->Clipboard1->aboutToShow();
    EXPECT_GT(expectAllTranslated(Form2), 15);
    for (const platform::FileDialog* dialog : {Form1->SaveDialog1, Form2->SaveDialog, Form2->SaveAVIDialog}) {
        // The filter string is translated whole ("Bitmap (*.BMP)|*.BMP|All Files (*.*)|*.*").
        ASSERT_GE(dialog->nameFilters().size(), 2);
        EXPECT_TRUE(dialog->nameFilters().first().startsWith(i18ntest::kMarker))
            << dialog->nameFilters().first().toStdString();
    }
}

TEST_F(GrabwellPseudoTranslated, MessageBoxesAndQuestionsShowOnlyTranslatedTexts)
{
    const QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("there.BMP"));
    QFile(existing).open(QIODevice::WriteOnly);
    const struct {
        const char* what;
        std::function<void()> open;
    } cases[] = {
        {"About", [] { Form1->About1->trigger(); }},
        {"Save with no image", [] { Form2->Save1->trigger(); }},
        {"Print with no image", [] { Form2->Print1->trigger(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(lookAtModal(c.open, [](QWidget* modal) { EXPECT_GT(expectAllTranslated(modal), 0); }));
    }
    // The question before a name chosen in a save dialog replaces a file.
    const auto seen = testsupport::answerNextFileDialog(existing);
    Form1->SaveDialog1->exec();
    EXPECT_TRUE(seen->question.contains(i18ntest::kMarker)) << seen->question.toStdString();
}

class GrabwellGerman : public grabwelltest::ToolWindowsTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QLocale::system().name(), QStringLiteral("de_DE")) << "the test runs under LANG=de_DE.UTF-8";
        ASSERT_TRUE(catalogues->programCatalogue());
        platform::setTitle(QStringLiteral("Grabwell"));
        showToolWindows();
    }
    std::unique_ptr<platform::Translations> catalogues = i18ntest::germanCatalogues(QStringLiteral("grabwell"));
};

TEST_F(GrabwellGerman, MenusCaptionsAndMessagesAreInGerman)
{
    EXPECT_EQ(Form1->Hints1->text(), "Hinweise");
    EXPECT_EQ(Form1->About1->text(), "Über");
    EXPECT_EQ(Form1->close1->text(), "Schließen");
    EXPECT_EQ(Form1->Roll1->Items(), QStringList({"Zwischenablage", "Speichern", "Schnell speichern", "Drucken",
                                                  "An Seite angepasst drucken", "Ablage"}));
    EXPECT_EQ(Form1->BitBtn3->toolTip(), "Gewähltes neu zeichnen");
    EXPECT_EQ(Form2->windowTitle(), "Ablage");
    EXPECT_EQ(Form2->File1->title(), "&Datei");
    EXPECT_EQ(Form2->Save1->text(), "&Speichern unter …");
    EXPECT_EQ(Form2->MakeMovie2->text(), "Film erstellen (AVI) …");
    emit Form2->Clipboard1->aboutToShow();
    EXPECT_EQ(Form2->Paste1->text(), "Neues Bild einfügen");
    QString said;
    EXPECT_TRUE(lookAtModal([] { Form2->Save1->trigger(); },
                            [&](QWidget* modal) { said = qobject_cast<QMessageBox*>(modal)->text(); }));
    EXPECT_EQ(said, "Es gibt noch kein Bild zum Speichern.");
}

TEST_F(GrabwellGerman, QtsOwnButtonsAreInGermanToo)
{
    QStringList buttons;
    EXPECT_TRUE(lookAtModal([] { platform::askYesNo(QStringLiteral("?")); },
                            [&](QWidget* modal) {
                                for (QAbstractButton* b : qobject_cast<QMessageBox*>(modal)->buttons())
                                    buttons << b->text();
                            }));
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"&Ja", "&Nein"}));
}

}  // namespace
}  // namespace grabwell
