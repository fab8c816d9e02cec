// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/Unit2.h"

#include "bitmap/Print.h"
#include "grabwell/Radunit1.h"
#include "grabwell/SaveFormat.h"
#include "grabwell/SpinButton.h"
#include "grabwell/ToolWindowMinimised.h"
#include "controls/Aspedit.h"
#include "controls/Mrpanel.h"
#include "platform/app/Application.h"
#include "platform/error/Error.h"
#include "platform/forms/Accessible.h"
#include "platform/forms/FileDialogs.h"

#include <QActionGroup>
#include <QEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QToolButton>
#include <QPrinter>
#include <QScreen>
#include <QShowEvent>
#include <filesystem>
#include <fstream>

namespace grabwell {

// Shows one image of a series at a time and offers the commands that step through, edit, save and
// print it. Stepping and editing change Series first and then call ShowImage(), which reads the
// current file into Image, decodes it into FullImage and cuts that to the desktop's size in
// Picture. The panel paints Picture, or a scaled copy of FullImage when the image is fitted to the
// window. Saving, printing and copying work from FullImage, so neither the cut nor the scaling
// reaches them. Commands that edit the series first ask seriesBusy().
TForm2* Form2 = nullptr;

namespace {

// The whole desktop in device pixels: the smallest rectangle around every monitor. A screen's
// origin is the same in device pixels and in Qt's scaled coordinates; only its size is scaled.
QSize desktopSize()
{
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        // Two monitors side by side, 1920 × 1080 at ratio 1 and 1280 × 720 at ratio 1.5 with its
        // origin at (1920, 0), give rectangles of 1920 × 1080 each and a desktop of 3840 × 1080.
        desktop |= QRect(area.topLeft(), (QSizeF(area.size()) * screen->devicePixelRatio()).toSize());
    }
    // With no screen listed the union stays empty, and a cut to an empty size would leave nothing
    // to show.
    return desktop.isEmpty() ? QSize(1024, 768) : desktop.size();
}

}  // namespace

// An empty string stands for a cancelled dialog and also for one accepted without a file, as
// value(0) gives an empty string for an empty list.
QString runSaveDialog(platform::FileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

// The size is set after buildMenu(), because the menu bar's height hint depends on the entries it
// holds.
TForm2::TForm2(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(tr("Holder"));
    buildMenu();
    buildPanels();
    buildDialogs();
    // The window is 272 × 215 outside with its borders, caption and menu bar: a client area of
    // 264 × 169 below the menu.
    resize(kClientWidth, menuBar()->sizeHint().height() + kClientHeight);
    move(363, 167);
}

void TForm2::buildMenu()
{
    // Makes a menu entry whose handler runs inside platform::guarded() with the action as its
    // sender; an empty key sequence leaves the entry without a shortcut.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys,
                       void (TForm2::*handler)(QObject*)) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty())
            action->setShortcut(keys);
        connect(action, &QAction::triggered, this,
                [this, action, handler] { platform::guarded([&] { (this->*handler)(action); }); });
        return action;
    };
    auto separator = [](QMenu* menu, const char* name) {
        QAction* action = menu->addSeparator();
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };

    File1 = menuBar()->addMenu(tr("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Save1 = item(File1, "Save1", tr("&Save ..."), {}, &TForm2::Save1Click);
    SaveAll1 = item(File1, "SaveAll1", tr("Save &All…"), {}, &TForm2::SaveAll1Click);
    Print1 = item(File1, "Print1", tr("&Print "), {}, &TForm2::Print1Click);
    PrinttoFit1 = item(File1, "PrinttoFit1", tr("Print to Fit"), {}, &TForm2::PrinttoFit1Click);
    N1 = separator(File1, "N1");
    Close1 = item(File1, "Close1", tr("&Close"), {}, &TForm2::Close1Click);

    Clipboard1 = menuBar()->addMenu(tr("&Edit"));
    Clipboard1->setObjectName(QStringLiteral("Clipboard1"));
    cut1 = item(Clipboard1, "cut1", tr("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), &TForm2::cut1Click);
    Copy1 = item(Clipboard1, "Copy1", tr("Copy Image"), QKeySequence(Qt::CTRL | Qt::Key_C), &TForm2::Copy1Click);
    Paste1 = item(Clipboard1, "Paste1", tr("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), &TForm2::Paste1Click);
    Replace1 = item(Clipboard1, "Replace1", tr("Replace"), QKeySequence(Qt::CTRL | Qt::Key_R), &TForm2::Replace1Click);
    N2 = separator(Clipboard1, "N2");
    Remove1 = item(Clipboard1, "Remove1", tr("Remove"), QKeySequence(Qt::CTRL | Qt::Key_Delete), &TForm2::Remove1Click);
    RemoveAll1 = item(Clipboard1, "RemoveAll1", tr("Remove All"), {}, &TForm2::RemoveAll1Click);
    // The captions name the position each time the menu opens.
    connect(Clipboard1, &QMenu::aboutToShow, this,
            [this] { platform::guarded([this] { Clipboard1Click(Clipboard1); }); });

    // Fit to Window and Actual Size, one of them checked; the image starts at its own size.
    View1 = menuBar()->addMenu(tr("&View"));
    View1->setObjectName(QStringLiteral("View1"));
    FittoWindow1 = item(View1, "FittoWindow1", tr("&Fit to Window"), QKeySequence(Qt::CTRL | Qt::Key_F),
                        &TForm2::FittoWindow1Click);
    ActualSize1 = item(View1, "ActualSize1", tr("&Actual Size"), QKeySequence(Qt::CTRL | Qt::Key_0),
                       &TForm2::ActualSize1Click);
    // The exclusive group unchecks one entry when the other is chosen, before the handler runs.
    // The handlers therefore only repaint, and fittedPicture() reads the choice from FittoWindow1.
    auto* viewChoices = new QActionGroup(View1);
    viewChoices->setExclusive(true);
    for (QAction* choice : {FittoWindow1, ActualSize1}) {
        choice->setCheckable(true);
        viewChoices->addAction(choice);
    }
    ActualSize1->setChecked(true);

    MakeMovie1 = menuBar()->addMenu(tr("Make Movie"));
    MakeMovie1->setObjectName(QStringLiteral("MakeMovie1"));
    MakeMovie2 = item(MakeMovie1, "MakeMovie2", tr("Make Movie (AVI)..."), {}, &TForm2::MakeMovie2Click);
    MakeMovieBackwards1 = item(MakeMovie1, "MakeMovieBackwards1", tr("Make Movie Backwards ..."), {},
                               &TForm2::MakeMovieBackwards1Click);
}

void TForm2::buildPanels()
{
    using namespace controls;
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    DPanel = new TMRPanel(client);
    DPanel->setObjectName(QStringLiteral("DPanel"));
    DPanel->setColor(platform::clBlack);
    DPanel->setBevelInner(bvNone);
    DPanel->setBevelOuter(bvNone);
    // The destructor clears these callbacks again, since the panel is a child widget and outlives
    // the fields of this window that they use.
    DPanel->OnPaint = [this](QObject* sender) { DPanelPaint(sender); };
    DPanel->OnResize = [this](QObject* sender) { DPanelResize(sender); };
    DPanel->OnClick = [this](QObject* sender) { DPanelClick(sender); };
    platform::setAccessibleRole(DPanel, QAccessible::Graphic);
    DPanel->setAccessibleName(tr("Current Image"));
    DPanel->setAccessibleDescription(tr("The image of the series the caption names"));

    MRPanel1 = new TMRPanel(client);
    MRPanel1->setObjectName(QStringLiteral("MRPanel1"));
    MRPanel1->setBorderWidth(4);
    MRPanel1->setBounds(0, kClientHeight - kBarHeight, kClientWidth, kBarHeight);

    Label1 = new platform::Aligned<QLabel>(MRPanel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setText(tr("FPS:"));
    Label1->setBounds(0, 0, 30, 0);

    FPS = new TASpinEdit(MRPanel1);
    FPS->setObjectName(QStringLiteral("FPS"));
    QPalette colours = FPS->palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, QColor(0, 255, 0));
    FPS->setPalette(colours);
    QFont bold = FPS->font();
    bold.setBold(true);
    FPS->setFont(bold);
    FPS->setMinValue(1);
    FPS->setMaxValue(30000);
    FPS->setValue(15);
    FPS->setToolTip(tr("How Many Images Per Second for the Movie"));
    FPS->setBounds(30, 0, 73, 0);
    // Lets eventFilter() see the box's key events before the box does.
    FPS->installEventFilter(this);
    FPS->setAccessibleName(tr("Frames per Second"));
    FPS->setAccessibleDescription(tr("How many images a second the movie shows"));
    MRPanel1->setAccessibleName(tr("Movie and Series"));

    Label2 = new platform::Aligned<QLabel>(MRPanel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setBounds(103, 0, 21, 0);

    SpinButton1 = new TSpinButton(MRPanel1);
    SpinButton1->setObjectName(QStringLiteral("SpinButton1"));
    SpinButton1->setToolTip(tr("Next or Previous Image"));
    SpinButton1->OnUpClick = [this](QObject* sender) { SpinButton1UpClick(sender); };
    SpinButton1->OnDownClick = [this](QObject* sender) { SpinButton1DownClick(sender); };
    SpinButton1->setAccessibleName(tr("Next or Previous Image"));
    SpinButton1->upButton()->setAccessibleName(tr("Next Image"));
    SpinButton1->downButton()->setAccessibleName(tr("Previous Image"));
    // The spin button takes the keyboard when the window opens, so the arrow keys step through
    // the series; Tab or a click moves it to the FPS box.
    SpinButton1->setFocusPolicy(Qt::StrongFocus);
    SpinButton1->setFocus();

    // The bounds above already run on from left to right, 0 + 30 = 30 and 30 + 73 = 103. The spin
    // button takes what the three controls on the left leave over.
    Label1->setAlign(platform::alLeft);
    FPS->setAlign(platform::alLeft);
    Label2->setAlign(platform::alLeft);
    SpinButton1->setAlign(platform::alClient);
    MRPanel1->setAlign(platform::alBottom);
    DPanel->setAlign(platform::alClient);
}

void TForm2::buildDialogs()
{
    SaveDialog = platform::makeFileDialog(this, platform::FileDialogMode::Save,
                                          QCoreApplication::translate("grabwell::SaveFormat", kHolderSaveFilter));
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    // One extension for each filter of kHolderSaveFilter, in the same order; a filter added there
    // needs its entry in saveExtensions().
    SaveDialog->setDefaultExtensions(saveExtensions());
    SaveDialog->rememberFolder(QStringLiteral("SaveDialog"));
    SaveAVIDialog = platform::makeFileDialog(this, platform::FileDialogMode::Save,
                                             tr("Video For Windows (*.AVI)|*.AVI|All Files (*.*)|*.*"));
    SaveAVIDialog->setObjectName(QStringLiteral("SaveAVIDialog"));
    SaveAVIDialog->setDefaultExtensions({QStringLiteral("avi")});
    // The print dialog uses this printer without owning it; m_printer keeps it.
    m_printer = std::make_unique<QPrinter>();
    PrintDialog1 = new QPrintDialog(m_printer.get(), this);
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
}

TForm2::~TForm2()
{
    // FormDestroy: from here on nothing paints, and the controls, destroyed after this window's
    // own fields, no longer call back into it. The series deletes its files as it goes, after a
    // build still reading them has ended.
    endMovieBuild();
    endSaveAll();
    Closing = true;
    DPanel->OnPaint = nullptr;
    DPanel->OnResize = nullptr;
    DPanel->OnClick = nullptr;
    SpinButton1->OnUpClick = nullptr;
    SpinButton1->OnDownClick = nullptr;
}

// Asks about each series left behind in turn: yes adopts it into Series, no hands it to
// removeLeftSeries(). Only the count is refreshed here; the picture follows when FormShow() or
// another command calls ShowImage().
void TForm2::OfferLeftSeries()
{
    for (const LeftSeries& left : claimLeftSeries()) {
        const bool restore = platform::askYesNo(leftSeriesQuestion(left));
        // A termination signal closes the question unanswered: the images stay for the next start.
        if (platform::terminationRequested())
            return;
        if (restore) {
            platform::guarded([&] { Series.adoptLeftSeries(left); });
            ShowCount();
        } else {
            removeLeftSeries(left);
        }
    }
}

// ---- showing the current image ----

void TForm2::ShowImage()
{
    // When clampImageIndex() returns false, the title, the count and the picture stay as they are.
    // The index has to be settled before the caption and the file name are asked for, since both
    // belong to the current image.
    if (!Series.clampImageIndex())
        return;
    setWindowTitle(Series.imageCaption());
    ShowCount();
    const QString file = Series.currentFile();
    // A file gone (skipped silently) or refused (reported) leaves the display black: the previous
    // picture never stands under the new caption.
    if (!std::filesystem::exists(file.toStdString()) || !IsValidBitmapFile(file) || !LoadImageFile(file)) {
        showNoPicture();
        return;
    }
    // Taken before RenderImage() replaces Picture. Equal sizes cover the same place again, so
    // drawing over it at once is enough and avoids a black flash. From 800 × 600 to 640 × 480 the
    // old picture's edges would stay visible, so the whole panel is updated.
    const QSize before(Picture.Width(), Picture.Height());
    RenderImage();
    if (QSize(Picture.Width(), Picture.Height()) == before)
        DPanel->repaint(pictureRect());  // draw straight over the old picture
    else
        DPanel->update();  // erased to black and painted again
}

bool TForm2::IsValidBitmapFile(const QString& fileName)
{
    return isValidBitmapFile(fileName);
}

// Fills Image, from which RenderImage() and drawPalette() work. A failure is reported here with
// its reason, and the caller only has to clear the display.
bool TForm2::LoadImageFile(const QString& fileName)
{
    QString why;
    if (loadImageFile(fileName, Image, &why) == LoadResult::Loaded)
        return true;
    platform::showMessage(invalidBitmapMessage(fileName, why));
    return false;
}

void TForm2::RenderImage()
{
    const QImage full = decodeImage(Image);
    if (full.isNull()) {  // no memory for it: nothing is shown rather than the image before
        showNoPicture();
        return;
    }
    FullImage.Assign(full);
    // fittedPicture() scales again only when the fitted size changes, so without this reset a new
    // image of the same size would be shown as the old one.
    m_fitted = QImage();
    // Only the display is limited by the desktop; when the image fits, both share its pixels.
    Picture.Assign(cutToScreen(full, desktopSize()));
}

// Empties all the stages of the picture together. With FullImage empty pictureReady() refuses to
// save, print or copy, and with Picture empty DPanelPaint() draws nothing, so no command can act
// on an image that is not shown.
void TForm2::showNoPicture()
{
    Image = HolderImage{};
    FullImage = bitmap::TBitmap();
    Picture = bitmap::TBitmap();
    m_fitted = QImage();
    DPanel->update();
}

// Returns the image scaled down to the panel, or nullptr when Picture is to be drawn at its own
// size. The result is kept in m_fitted, and the pointer leads to that field, so it should be used
// before anything resets or rescales it.
const QImage* TForm2::fittedPicture() const
{
    if (!FittoWindow1->isChecked() || FullImage.Empty()) {
        m_fitted = QImage();
        return nullptr;
    }
    const qreal scale = DPanel->devicePixelRatioF();
    // The panel's size is in Qt's scaled units; times the ratio it is in device pixels, as the
    // image's size is. A panel 400 wide at ratio 2 has room for 800 pixels.
    const QSize panel(qRound(DPanel->width() * scale), qRound(DPanel->height() * scale));
    const QSize full = FullImage.Image().size();
    if (panel.isEmpty() || (full.width() <= panel.width() && full.height() <= panel.height())) {
        m_fitted = QImage();
        return nullptr;  // it fits: drawn at its own size
    }
    // An image of 2000 × 1000 in a panel of 800 × 600 becomes 800 × 400. A very flat one, 5000 × 2
    // in 500 × 400, would come out 0 high, so each side is kept at 1 or more.
    const QSize fitted = full.scaled(panel, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // Painting and placing both come through here, so the costly smooth scaling is done only for a
    // new size. If that panel shrinks to 800 × 500, the result is still 800 × 400 and the kept
    // copy serves. The proportions are already in the fitted size, hence no aspect mode.
    if (m_fitted.size() != fitted)
        m_fitted = FullImage.Image().scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return &m_fitted;
}

// The size in device pixels of what DPanelPaint() draws. Without fitting it is Picture's and not
// FullImage's, as Picture may have been cut to the desktop.
QSize TForm2::shownSize() const
{
    if (const QImage* fitted = fittedPicture())
        return fitted->size();
    return {Picture.Width(), Picture.Height()};
}

QPoint TForm2::pictureOrigin() const
{
    // Centred in device pixels: one pixel of the image is one pixel of the screen, whatever the
    // desktop's scale.
    const qreal scale = DPanel->devicePixelRatioF();
    const QSize shown = shownSize();
    return {centredOrigin(qRound(DPanel->width() * scale), shown.width()),
            centredOrigin(qRound(DPanel->height() * scale), shown.height())};
}

QRect TForm2::pictureRect() const
{
    const qreal scale = DPanel->devicePixelRatioF();
    const QPoint origin = pictureOrigin();
    const QSize shown = shownSize();
    // Back to the widget's units, rounded outwards so that no edge is missed: at ratio 1.5 an
    // origin of 101 and a width of 300 run from 67.3 to 267.3, and the rectangle covers 67 to 268.
    return QRectF(origin.x() / scale, origin.y() / scale, shown.width() / scale, shown.height() / scale)
        .toAlignedRect();
}

void TForm2::DPanelResize(QObject*)
{
    // The picture is centred, so a new size moves all of it, and when fitted may scale it anew;
    // repainting only the uncovered part would leave pieces in the old place.
    DPanel->update();
}

void TForm2::DPanelClick(QObject*)
{
    DPanel->update();
}

void TForm2::DPanelPaint(QObject*)
{
    if (Closing || Picture.Empty())
        return;
    QPainter painter(DPanel);
    if (const QImage* fitted = fittedPicture()) {
        // Scaled once to the display's device pixels, and drawn pixel for pixel.
        const qreal scale = DPanel->devicePixelRatioF();
        // Undoes the painter's own scaling, so that pictureOrigin() and the image can be given in
        // device pixels: at ratio 2, x = 100 becomes 50 in widget units, which is device pixel 100
        // again.
        painter.setWorldTransform(QTransform::fromScale(1 / scale, 1 / scale), true);
        painter.drawImage(pictureOrigin(), *fitted);
        return;
    }
    Picture.DrawAtDevicePixels(painter, pictureOrigin());
}

void TForm2::FittoWindow1Click(QObject*)
{
    DPanel->update();
}

void TForm2::ActualSize1Click(QObject*)
{
    DPanel->update();
}

std::optional<bitmap::LogPalette> TForm2::drawPalette() const
{
    // An image without a colour table has no palette to pass on, and the callers hand the empty
    // value to SetPalette() as it is.
    if (!Image.isLoaded() || Image.ImageColorTableSize == 0)
        return std::nullopt;
    bitmap::LogPalette palette;
    // The colour table begins 40 bytes into ImageInfo, with four bytes a colour and blue first.
    // The bytes 10 20 30 00 become the entry {30, 20, 10, 0}, and a table of 1024 bytes gives 256
    // entries.
    const std::uint8_t* table = Image.ImageInfo.data() + 40;
    for (int i = 0; i < Image.ImageColorTableSize / 4; ++i)
        palette.palPalEntry.push_back({table[4 * i + 2], table[4 * i + 1], table[4 * i], 0});
    return palette;
}

// ---- life cycle ----

void TForm2::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A restore from the minimised state is no new showing of the window.
    if (!event->spontaneous())
        platform::guarded([&] { FormShow(this); });
}

void TForm2::FormShow(QObject*)
{
    if (!Series.isEmpty())
        ShowImage();
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    // Keys arrive here when the focused control leaves them unused. The arrow and page keys run
    // the same handlers as the spin button's arrows.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        platform::guarded([this] { SpinButton1UpClick(SpinButton1); });
        break;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        platform::guarded([this] { SpinButton1DownClick(SpinButton1); });
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        // In an empty series End would set the index to -1. The key still counts as handled, as
        // the break leads to accept() below.
        if (Series.isEmpty())
            break;
        // With 12 images End goes to index 11.
        ImageIndex = event->key() == Qt::Key_Home ? 0 : Series.count() - 1;
        platform::guarded([this] { ShowImage(); });
        break;
    default:
        QMainWindow::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    // The menu's shortcut keys win over the FPS box's own editing keys (Ctrl+C, Ctrl+V, ...), as
    // the menu's keys do everywhere in the window.
    if (watched == FPS && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        // Only the Edit menu's keys are compared. Separators and entries without a shortcut are
        // passed over, or they could match an empty key sequence.
        for (const QAction* action : Clipboard1->actions()) {
            if (!action->shortcut().isEmpty() && action->shortcut() == pressed) {
                // An accepted override would deliver the key to the box as ordinary input.
                // Ignoring it and returning true keeps the box from claiming it, and Qt goes on to
                // run the menu's shortcut.
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm2::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A change of the colours the window is shown with redraws the rendered picture.
    if (event->type() == QEvent::PaletteChange && DPanel)
        DPanel->update();
}

// ---- navigation ----

void TForm2::SpinButton1UpClick(QObject*)
{
    Series.stepUp();
    ShowImage();
}

void TForm2::SpinButton1DownClick(QObject*)
{
    Series.stepDown();
    ShowImage();
}

// ---- File menu ----

bool TForm2::pictureReady(const QString& what)
{
    // The series can hold images while FullImage is empty, when the current file was missing or
    // could not be read, so both are tested. The argument is the verb set into the message, as in
    // "There is no image to save yet."
    if (!Series.isEmpty() && !FullImage.Empty())
        return true;
    platform::showMessage(tr("There is no image to %1 yet.").arg(what));
    return false;
}

void TForm2::Save1Click(QObject*)
{
    if (!pictureReady(tr("save")))
        return;
    // Made after the check, so a refusal does not disturb the tool window. It lasts to the end of
    // the method, through the dialog and the writing, and gives the keyboard back to this window
    // on each way out, a cancel included.
    ToolWindowMinimised minimised(Form1, this);
    const QString name = runSaveDialog(*SaveDialog);
    if (name.isEmpty())
        return;
    // The palette comes from Image, which still holds the colour table of the file on show, and is
    // set anew before each use of FullImage outside the window.
    FullImage.SetPalette(drawPalette());
    if (saveFormatFor(name, SaveDialog->selectedFilterIndex()) == SaveFormat::Png)
        FullImage.SaveToPngFile(name);
    else
        FullImage.SaveToFile(name);
}

void TForm2::Print1Click(QObject*)
{
    if (!pictureReady(tr("print")))
        return;
    ToolWindowMinimised minimised(Form1, this);
    FullImage.SetPalette(drawPalette());
    bitmap::PrintActualSize(*PrintDialog1, FullImage);
}

void TForm2::PrinttoFit1Click(QObject*)
{
    if (!pictureReady(tr("print")))
        return;
    ToolWindowMinimised minimised(Form1, this);
    FullImage.SetPalette(drawPalette());
    bitmap::PrintFitToPage(*PrintDialog1, FullImage);
}

void TForm2::Close1Click(QObject*)
{
    close();
}

// ---- Edit menu ----

void TForm2::Clipboard1Click(QObject*)
{
    showEditCaptions();
}

void TForm2::showEditCaptions()
{
    const EditCaptions captions = Series.editCaptions();
    cut1->setText(captions.cut);
    Copy1->setText(captions.copy);
    Paste1->setText(captions.paste);
    Replace1->setText(captions.replace);
    Remove1->setText(captions.remove);
}

void TForm2::cut1Click(QObject*)
{
    // pictureReady() comes last because it shows a message; an empty or busy series is passed over
    // silently.
    if (Series.isEmpty() || seriesBusy() || !pictureReady(tr("copy")))
        return;
    FullImage.SetPalette(drawPalette());
    bitmap::PutToClipboard(FullImage);
    // Removed only after the clipboard has the picture, so an exception while copying leaves the
    // image in the series.
    Series.removeCurrentImage();
    if (Series.isEmpty())
        ShowEmptyHolder();
    else
        ShowImage();
}

void TForm2::Copy1Click(QObject*)
{
    // Copying does not change the series, so it is allowed while the series is busy.
    if (Series.isEmpty() || !pictureReady(tr("copy")))
        return;
    FullImage.SetPalette(drawPalette());
    bitmap::PutToClipboard(FullImage);
}

void TForm2::Paste1Click(QObject*)
{
    // An empty series is no obstacle here, unlike in Replace1Click(), which needs an image to
    // replace.
    if (seriesBusy() || !bitmap::ClipboardHasBitmap())
        return;
    // Series supplies the path and calls back to have the clipboard's bitmap written there; the
    // picture shown afterwards is read from the file again.
    Series.pasteImage([](const QString& path) {
        const bitmap::TBitmap pasted = bitmap::GetFromClipboard();
        pasted.SaveToFile(path);
    });
    ShowImage();
}

void TForm2::Replace1Click(QObject*)
{
    if (seriesBusy() || Series.isEmpty() || !bitmap::ClipboardHasBitmap())
        return;
    Series.replaceCurrentImage([](const QString& path) {
        const bitmap::TBitmap pasted = bitmap::GetFromClipboard();
        pasted.SaveToFile(path);
    });
    ShowImage();
}

void TForm2::Remove1Click(QObject*)
{
    // No pictureReady() here, unlike cut: an image whose file cannot be shown can still be
    // removed.
    if (Series.isEmpty() || seriesBusy())
        return;
    Series.removeCurrentImage();
    if (Series.isEmpty())
        ShowEmptyHolder();
    else
        ShowImage();
}

void TForm2::RemoveAll1Click(QObject*)
{
    if (seriesBusy())
        return;
    Series.removeAllImages();
    ShowEmptyHolder();
}

// Resets the window after the last image is gone. m_fitted needs no reset here, because
// fittedPicture() drops it once FullImage is empty.
void TForm2::ShowEmptyHolder()
{
    Image = HolderImage{};
    FullImage = bitmap::TBitmap();
    Picture.SetWidth(1);
    Picture.SetHeight(1);
    ShowCount();
    DPanel->repaint();
    setWindowTitle(tr("Holder"));
    ShowImage();
}

void TForm2::ShowCount()
{
    // The count stands on a button of the tool window, which may not exist.
    if (Form1)
        Form1->bitBtn4->setCaption(QString::number(Series.count()));
}

void TForm2::setMovieBuildRunning(bool running)
{
    // The flag is set first, because updateSeriesCommands() works out the new state from
    // seriesBusy().
    m_movieBuildRunning = running;
    updateSeriesCommands();
}

void TForm2::setSaveAllRunning(bool running)
{
    m_saveAllRunning = running;
    updateSeriesCommands();
}

void TForm2::updateSeriesCommands()
{
    // Copying, saving the current image and printing stay enabled, as they only read the picture
    // already loaded. Disabling an action also silences its shortcut.
    for (QAction* action : {cut1, Paste1, Replace1, Remove1, RemoveAll1, MakeMovie2, MakeMovieBackwards1, SaveAll1})
        action->setEnabled(!seriesBusy());
}

}  // namespace grabwell
