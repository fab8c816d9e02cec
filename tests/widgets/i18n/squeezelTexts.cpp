// SPDX-License-Identifier: GPL-3.0-or-later
// Squeezel's window, its menus, message boxes and the compression settings dialog offscreen:
// under the pseudo-translation every text they show has passed through the translation; under
// the German locale the test runs in, they are in German.
#include "platform/app/Application.h"
#include "squeezel/Unit1.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/MovieTools.h"
#include "tests/widgets/i18n/TextChecks.h"

#include <QAction>
#include <QGroupBox>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <fstream>
#include <functional>
#include <memory>

namespace squeezel {
namespace {

using i18ntest::expectAllTranslated;
using i18ntest::lookAtModal;

// The whole program runs under the German locale; the pseudo-translated tests install only their
// own catalogue, so the locale does not reach them.
const bool germanLocale = i18ntest::useGermanLocale();

// A short movie with pictures and sound, and a file that is none.
class Material {
public:
    Material()
    {
        // The test tools write their numbers for ffmpeg as C does ("1.000000"), not as German does.
        const std::string numbers = std::setlocale(LC_NUMERIC, nullptr);
        std::setlocale(LC_NUMERIC, "C");
        EXPECT_TRUE(movietools::ffmpeg(
            movietools::videoInput(1) + " " + movietools::audioInput(1) + " -c:v mjpeg -c:a pcm_s16le", movie));
        std::setlocale(LC_NUMERIC, numbers.c_str());
        std::ofstream(text) << "not a movie\n";
    }
    movietools::Folder folder;
    const std::string movie = folder / "movie.avi";
    const std::string text = folder / "notes.avi";
    const std::string missing = folder / "missing.avi";
};

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setTitle(QStringLiteral("Squeezel"));
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    std::unique_ptr<TForm1> form;
};

class SqueezelPseudoTranslated : public Window {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pseudo.loaded) << "no pseudo-translation in " GW_I18N_MATERIAL;
        Window::SetUp();
    }
    i18ntest::PseudoTranslation pseudo{QStringLiteral("squeezel")};
};

TEST_F(SqueezelPseudoTranslated, TheWindowAndItsMenusShowOnlyTranslatedTexts)
{
    EXPECT_EQ(form->File1->title(), i18ntest::kMarker + "&File");  // the translation is in place
    EXPECT_GT(expectAllTranslated(form.get()), 10);
    ASSERT_GE(form->OpenDialog->nameFilters().size(), 2);
    EXPECT_TRUE(form->OpenDialog->nameFilters().first().startsWith(i18ntest::kMarker));
    EXPECT_TRUE(form->SaveDialog->nameFilters().first().startsWith(i18ntest::kMarker));
}

TEST_F(SqueezelPseudoTranslated, MessageBoxesAndTheSettingsDialogShowOnlyTranslatedTexts)
{
    const Material material;
    const struct {
        const char* what;
        std::function<void(TForm1&)> open;
    } cases[] = {
        {"About", [](TForm1& f) { f.AboutSqueezel1->trigger(); }},
        {"a file that is not there", [&](TForm1& f) { f.OpenNamedFile(QString::fromStdString(material.missing)); }},
        {"a file that is no movie", [&](TForm1& f) { f.OpenNamedFile(QString::fromStdString(material.text)); }},
        {"the settings of a movie",
         [&](TForm1& f) {
             f.OpenNamedFile(QString::fromStdString(material.movie));
             f.ChooseOptions(&f);
         }},
    };
    // The kinds of file, compressors and sound formats are listed by their names ("Matroska
    // (.mkv)", FFmpeg's names of its codecs); ours ("No Recompression", "Full Frames
    // (Uncompressed)", "PCM 16-bit") and every note and reason are translated.
    static const QRegularExpression ffmpegName(QStringLiteral("/(container|compressor|format) item \\d+$"));
    const QStringList ours{QStringLiteral("No Recompression"), QStringLiteral("Full Frames (Uncompressed)"),
                           QStringLiteral("PCM ")};
    const auto fromFfmpeg = [&](const testsupport::ShownText& shown) {
        return ffmpegName.match(shown.where).hasMatch() &&
               std::none_of(ours.begin(), ours.end(), [&](const QString& o) { return shown.text.startsWith(o); });
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(lookAtModal([&] { c.open(*form); },
                                [&](QWidget* modal) { EXPECT_GT(expectAllTranslated(modal, fromFfmpeg), 0); }));
    }
}

class SqueezelGerman : public Window {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QLocale::system().name(), QStringLiteral("de_DE")) << "the test runs under LANG=de_DE.UTF-8";
        ASSERT_TRUE(catalogues->programCatalogue());
        Window::SetUp();
    }
    std::unique_ptr<platform::Translations> catalogues = i18ntest::germanCatalogues(QStringLiteral("squeezel"));
};

TEST_F(SqueezelGerman, MenusButtonsAndTheSettingsDialogAreInGerman)
{
    EXPECT_EQ(form->File1->title(), "&Datei");
    EXPECT_EQ(form->Open1->text(), "Ö&ffnen …");
    EXPECT_EQ(form->Exit1->text(), "&Beenden");
    EXPECT_EQ(form->Compress1->title(), "&Komprimieren");
    EXPECT_EQ(form->Options1->title(), "Optionen");
    EXPECT_EQ(form->Spawn->text(), "Nach dem Komprimieren öffnen");
    EXPECT_EQ(form->About1->title(), "Über");
    EXPECT_EQ(form->CancelBtn->text(), "Abbrechen");
    const Material material;
    form->OpenNamedFile(QString::fromStdString(material.movie));
    QString title;
    QStringList groups;
    EXPECT_TRUE(lookAtModal([&] { form->ChooseOptions(form.get()); },
                            [&](QWidget* dialog) {
                                title = dialog->windowTitle();
                                for (const QGroupBox* box : dialog->findChildren<QGroupBox*>())
                                    groups << box->title();
                            }));
    EXPECT_EQ(title, "Kompressionsoptionen");
    for (const char* group : {"Ausgabe", "Video", "Ton"})
        EXPECT_TRUE(groups.contains(QString::fromUtf8(group))) << group << " in " << groups.join(", ").toStdString();
}

TEST_F(SqueezelGerman, MessagesAreInGerman)
{
    const Material material;
    QString said;
    EXPECT_TRUE(lookAtModal([&] { form->OpenNamedFile(QString::fromStdString(material.text)); },
                            [&](QWidget* modal) { said = qobject_cast<QMessageBox*>(modal)->text(); }));
    const QString name = QString::fromStdString(material.text);
    EXPECT_TRUE(said.startsWith(" " + name + " lässt sich nicht öffnen\n" + name +
                                " ist kein Film oder kein Format, das Squeezel liest: "))
        << said.toStdString();
    EXPECT_TRUE(said.endsWith("Squeezel liest AVI, Matroska/WebM, MP4/MOV, MPEG-PS/TS, FLV, Ogg, WAV und einige mehr."))
        << said.toStdString();
}

}  // namespace
}  // namespace squeezel
