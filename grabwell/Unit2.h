// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Holder window: keeps the numbered series of captured images, shows one at a time centred
// on its black display, steps through them, saves and prints the current image and edits the
// series through the clipboard. Created hidden at start; closing it only hides it.
//
// The components and handlers keep the window's given names (tests find the components by their
// objectName); the work is the series' (Series, HolderSeries.h) and the bitmap layer's:
//
//   control              what the user sees                       handler               routine
//   Form2                the Holder, caption "Image k of n"       FormShow              ShowImage
//   DPanel               the black display                        DPanelPaint, Resize,  pictureRect,
//                                                                 Click                 centredOrigin
//   MRPanel1             the bottom bar
//   Label1, FPS          "FPS:" and the movie's frame rate        -                     read by makeMovie
//   SpinButton1          next / previous image (also Up, Down)    SpinButton1UpClick    stepUp, ShowImage
//                                                                 SpinButton1DownClick  stepDown, ShowImage
//   File1  Save1         File, Save ...                           Save1Click            FullImage.SaveToFile
//          SaveAll1      File, Save All…: the series as numbered  SaveAll1Click         saveSeriesFiles (on a
//                        PNG or bitmap files in a folder                                worker thread)
//          Print1        File, Print                              Print1Click           bitmap::PrintActualSize
//          PrinttoFit1   File, Print to Fit                       PrinttoFit1Click      bitmap::PrintFitToPage
//          Close1        File, Close (hides the window)           Close1Click           close
//   Clipboard1           the Edit menu, its captions at opening   Clipboard1Click       showEditCaptions
//          cut1          Edit, Cut #k                             cut1Click             removeCurrentImage
//          Copy1         Edit, Copy #k                            Copy1Click            bitmap::PutToClipboard
//          Paste1        Edit, Paste New Image at k               Paste1Click           pasteImage
//          Replace1      Edit, Replace #k                         Replace1Click         replaceCurrentImage
//          Remove1       Edit, Remove Image #k                    Remove1Click          removeCurrentImage
//          RemoveAll1    Edit, Remove All                         RemoveAll1Click       removeAllImages
//   View1                the View menu
//          FittoWindow1  View, Fit to Window (Ctrl+F)             FittoWindow1Click     shownSize
//          ActualSize1   View, Actual Size (Ctrl+0)               ActualSize1Click      shownSize
//   MakeMovie1           the Make Movie menu
//          MakeMovie2    Make Movie (AVI)...                      MakeMovie2Click       makeMovie(Forward)
//          MakeMovieBackwards1  Make Movie Backwards ...          MakeMovieBackwards1Click
//                                                                                       makeMovie(Backward)
//   SaveDialog           File, Save's file dialog                 -                     Save1Click
//   SaveAVIDialog        Make Movie's file dialog                 -                     makeMovie
//   PrintDialog1         File, Print's print dialog               -                     Print1Click
#include "bitmap/Bitmap.h"
#include "grabwell/core/HolderSeries.h"
#include "grabwell/core/SaveAll.h"
#include "platform/forms/Align.h"
#include "platform/forms/FileDialogs.h"

#include <QLabel>
#include <QMainWindow>
#include <memory>
#include <optional>

class QAction;
class QPrinter;
class QMenu;
class QPrintDialog;

namespace controls {
class TMRPanel;
class TASpinEdit;
}  // namespace controls

namespace grabwell {

class TSpinButton;

// The client area below the menu bar, and the bottom bar's height.
inline constexpr int kClientWidth = 264;
inline constexpr int kClientHeight = 169;
inline constexpr int kBarHeight = 41;

class TForm2 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    // The Holder's state: the series of images and the current position in it. ImageFiles and
    // ImageIndex are the series' own, under the names the capture path and the Edit menu use.
    HolderSeries Series;
    QStringList& ImageFiles = Series.ImageFiles;
    int& ImageIndex = Series.ImageIndex;

    // A new name appended at the end of the series, for the caller to write an image to.
    QString NewImageFile() { return Series.NewImageFile(); }

    // The components, in declaration order; each object is named like its member.
    controls::TMRPanel* DPanel = nullptr;
    controls::TMRPanel* MRPanel1 = nullptr;
    platform::Aligned<QLabel>* Label1 = nullptr;
    controls::TASpinEdit* FPS = nullptr;
    platform::Aligned<QLabel>* Label2 = nullptr;
    TSpinButton* SpinButton1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* SaveAll1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* PrinttoFit1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Close1 = nullptr;
    QMenu* Clipboard1 = nullptr;
    QAction* cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* Replace1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Remove1 = nullptr;
    QAction* RemoveAll1 = nullptr;
    QMenu* View1 = nullptr;
    QAction* FittoWindow1 = nullptr;
    QAction* ActualSize1 = nullptr;
    QMenu* MakeMovie1 = nullptr;
    QAction* MakeMovie2 = nullptr;
    QAction* MakeMovieBackwards1 = nullptr;
    platform::FileDialog* SaveDialog = nullptr;
    platform::FileDialog* SaveAVIDialog = nullptr;
    QPrintDialog* PrintDialog1 = nullptr;

    // The current image at its full size: what Save, Copy, Cut, Print and Print to Fit use.
    // Empty while no image is shown (an empty series, a file gone or refused).
    bitmap::TBitmap FullImage;
    // What the display draws: the current image at natural size, cut to the whole desktop's size
    // in device pixels.
    bitmap::TBitmap Picture;
    // The last loaded series file.
    HolderImage Image;
    // What Save All was given last (empty folder: the pictures folder), offered again next time.
    QString SaveAllFolder;
    QString SaveAllName = QStringLiteral("image");
    SaveAllFormat SaveAllForm = SaveAllFormat::Png;
    // Set while the window is being destroyed: painting then does nothing.
    bool Closing = false;

    // Brings ImageIndex into the series, sets the caption "Image k of n", loads and draws the
    // current image. Does nothing on an empty series.
    void ShowImage();
    // Whether the bitmap reader accepts the file. Other read errors are thrown.
    bool IsValidBitmapFile(const QString& fileName);
    // Loads the file into Image; a refused file is reported in the message box and false is
    // returned, the previous image staying loaded.
    bool LoadImageFile(const QString& fileName);
    // Draws the loaded image into Picture.
    void RenderImage();
    // Draws Picture centred on the display, while the display paints.
    void DPanelPaint(QObject* sender);
    // A resize of or a click on the display redraws it.
    void DPanelResize(QObject* sender);
    void DPanelClick(QObject* sender);
    // The size the current image is drawn at, in device pixels: its own (Actual Size), or with
    // Fit to Window scaled down to the display, keeping its aspect, when it is larger (a smaller
    // image stays at its own size: it is never enlarged).
    QSize shownSize() const;
    // Where the drawn picture's top left stands on the display, in the display's device pixels:
    // centred, or at the edge along a side where it is larger.
    QPoint pictureOrigin() const;
    // The part of the display that Picture covers, in the display's own coordinates.
    QRect pictureRect() const;
    // The Edit menu's captions name the position its commands act on.
    void showEditCaptions();
    // The empty look: a 1 × 1 picture, caption "Holder", the Show Holder button at "0".
    void ShowEmptyHolder();
    // The tool window's Show Holder button shows the series' count.
    void ShowCount();
    // At start: offers back each series an earlier Grabwell left at an end its user did not
    // choose ("Restore them?"): Yes appends its images to this series, No removes them.
    void OfferLeftSeries();

    // The palette the current image is drawn with: its colour table, none for true colour.
    std::optional<bitmap::LogPalette> drawPalette() const;

    // While a movie is being built from the series, or Save All writes it, the Edit commands, a
    // second Make Movie and Save All are disabled, so the series never changes under the work.
    void setMovieBuildRunning(bool running);
    bool movieBuildRunning() const { return m_movieBuildRunning; }
    void setSaveAllRunning(bool running);
    bool saveAllRunning() const { return m_saveAllRunning; }
    bool seriesBusy() const { return m_movieBuildRunning || m_saveAllRunning; }
    // Ends a Save All still running (the window going): the worker stops after the file it
    // writes and is waited for (Unit2SaveAll.cpp).
    void endSaveAll();
    // Ends a build still running (the window going): its writer is stopped and waited for, the
    // unfinished movie thrown away (Unit2Movie.cpp).
    void endMovieBuild();

    // Handlers.
    void FormShow(QObject* sender);
    void SpinButton1UpClick(QObject* sender);
    void SpinButton1DownClick(QObject* sender);
    void Save1Click(QObject* sender);
    void SaveAll1Click(QObject* sender);  // Unit2SaveAll.cpp
    void FittoWindow1Click(QObject* sender);
    void ActualSize1Click(QObject* sender);
    void Print1Click(QObject* sender);
    void PrinttoFit1Click(QObject* sender);
    void Close1Click(QObject* sender);
    void Clipboard1Click(QObject* sender);
    void cut1Click(QObject* sender);
    void Copy1Click(QObject* sender);
    void Paste1Click(QObject* sender);
    void Replace1Click(QObject* sender);
    void Remove1Click(QObject* sender);
    void RemoveAll1Click(QObject* sender);
    // The movie commands (Unit2Movie.cpp).
    void MakeMovie2Click(QObject* sender);
    void MakeMovieBackwards1Click(QObject* sender);

protected:
    void showEvent(QShowEvent* event) override;
    // Up and Page Up step as the spin button's up arrow does, Down and Page Down as its down
    // arrow (in the FPS box, Up and Down step its value instead); Home shows the first image,
    // End the last.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenu();
    void buildPanels();
    void buildDialogs();
    // Refuses Save, Copy, Cut, Print and Print to Fit while no image is shown.
    bool pictureReady(const QString& what);
    // No image shown: the display black, nothing to save, copy or print.
    void showNoPicture();

    // The scaled picture Fit to Window draws; null when the image is drawn at its own size.
    const QImage* fittedPicture() const;
    void updateSeriesCommands();

    std::unique_ptr<QPrinter> m_printer;
    bool m_movieBuildRunning = false;
    bool m_saveAllRunning = false;
    mutable QImage m_fitted;  // the last scaled picture, made again for another image or size
};

// Runs a save dialog of this window and gives the chosen name, empty when it was cancelled. The
// dialog keeps the name and offers it again the next time.
QString runSaveDialog(platform::FileDialog& dialog);

// The Holder, created at start after the tool window and living until the end.
extern TForm2* Form2;

}  // namespace grabwell
