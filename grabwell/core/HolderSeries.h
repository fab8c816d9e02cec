// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Holder's image series and the loading of its files, without any window: the ordered list
// of bitmap files the Holder keeps, the current position in it, stepping with wrap-around, the
// edits the Edit menu makes, the Holder's own bitmap loader and the rendering of a loaded image
// into the off-screen picture. The Holder window (Unit2.h) puts these on the screen.
#include "platform/shell/TempFolder.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace grabwell {

// Where a picture of `pictureExtent` pixels starts on a panel of `panelExtent` pixels along one
// dimension: truncation toward zero of (panel / 2 − picture / 2), never below 0. A smaller
// picture is thus centred; a larger one starts at the panel's edge and is cut off at the far
// side.
int centredOrigin(int panelExtent, int pictureExtent);

// The captions the Edit menu shows, naming the position the commands act on.
struct EditCaptions {
    QString cut;
    QString copy;
    QString paste;
    QString replace;
    QString remove;
};

// The series: full paths of bitmap files, position 0 first, and the current position. The files
// live in a private folder of the process (mode 0700, locked by this process while it runs)
// under names created exclusively, and belong to the series: removing an entry deletes its file,
// and destroying the series deletes them all, unless it is kept for the next start. After every
// change the folder's record ".order" names the files in the series' order with the current
// position, written whole under another name and renamed over the last, so an end of any kind
// leaves a whole record. While the series holds images they stay at every end the process does
// not see (a crash, a lost display, a termination signal); an empty series' folder goes.
struct LeftSeries;

class HolderSeries {
public:
    // Makes the private folder; throws a File error when that fails.
    HolderSeries();
    // Deletes every file of the series, position 0 first, and the folder; a series kept for the
    // next start that holds images stays in its folder instead.
    ~HolderSeries();
    HolderSeries(const HolderSeries&) = delete;
    HolderSeries& operator=(const HolderSeries&) = delete;

    // The series' files, position 0 first. Other windows read it.
    QStringList ImageFiles;
    // The current position; may lie outside the list until clampImageIndex brings it back.
    int ImageIndex = 0;

    // A new name in the private folder, appended at the end of the series. No file of that name
    // exists: the caller writes the image there. Throws a File error when no name can be had.
    QString NewImageFile();

    int count() const { return static_cast<int>(ImageFiles.size()); }
    bool isEmpty() const { return ImageFiles.isEmpty(); }

    // Brings `ImageIndex` into the series (greater than the last → the last, then below 0 → 0).
    // Returns false, changing nothing, when the series is empty.
    bool clampImageIndex();
    // "Image k of n" for the current position (call after clampImageIndex).
    QString imageCaption() const;
    // The current image's file; empty when the series is empty. Call after clampImageIndex.
    QString currentFile() const;

    // Next and previous image, wrapping from the last to the first and back.
    void stepUp();
    void stepDown();

    // The Edit menu's captions for the current state of the series.
    EditCaptions editCaptions() const;

    // Deletes the current image's file (a file already gone is no matter) and removes its entry.
    // Does nothing on an empty series.
    void removeCurrentImage();
    // Deletes every file, position 0 first, and empties the series.
    void removeAllImages();

    // Inserts a new image at the current position (appends to an empty series): a new name is
    // put into the series and `write` writes the image under it. When `write` throws, the entry
    // and any file it left are removed again and the error goes on to the caller.
    void pasteImage(const std::function<void(const QString& path)>& write);

    // Appends a new image (a capture): as pasteImage, at the end of the series.
    void appendImage(const std::function<void(const QString& path)>& write);

    // Replaces the current image's file by what `write` writes, keeping name and position.
    // `write` writes to a new file beside it, which is renamed over the current file only when
    // the write succeeded; when it throws, the current file is untouched and the error goes on.
    // Does nothing on an empty series.
    void replaceCurrentImage(const std::function<void(const QString& path)>& write);

    // The private folder the series' files live in.
    const std::filesystem::path& folder() const;

    // Leaves the series' images and their order in the folder when the series is destroyed, for
    // the next start to offer back: for every end of the program that the user did not choose.
    void keepForNextStart() { m_keptForNextStart = true; }

    // Appends the images of a series an earlier process left (claimLeftSeries) at the end, in
    // their order, moving their files into this series' folder, and removes the left folder. An
    // empty series takes the left series' current position too. Throws a File error when an
    // image cannot be moved; those moved stay.
    void adoptLeftSeries(const LeftSeries& left);

private:
    QString reserveName();
    void deleteFiles();
    // Runs `write` for the entry `name` just put into the series; takes the entry and its file
    // away again when `write` throws.
    void writeNewEntry(const QString& name, const std::function<void(const QString& path)>& write);
    // Writes the folder's record of the order when the series or its position changed, and lets
    // the ends the process does not see keep the folder while it holds images.
    void recordOrder();

    std::unique_ptr<platform::TempFolder> m_folder;
    std::string m_recordedOrder;
    bool m_keptForNextStart = false;
};

// The images of a series that an earlier Grabwell left in its private folder, held by this
// process (no other offers it meanwhile).
struct LeftSeries {
    std::filesystem::path folder;
    QStringList files;  // the series' files in the order its Holder showed them
    int current = 0;    // the position its Holder showed
    platform::LeftFolderClaim claim;
};

// The series left by Grabwell processes of this user that have ended (never one whose folder's
// lock its owner still holds), each claimed for this process. The order is the folder's record
// of it; files it does not name follow by their numbers, and a folder without a record (from an
// earlier version) goes by the numbers alone. Left folders without images are removed at once.
std::vector<LeftSeries> claimLeftSeries();

// Removes a left series' folder with its images.
void removeLeftSeries(const LeftSeries& left);

// "The Holder of an earlier Grabwell that ended unexpectedly held N images. Restore them?"
QString leftSeriesQuestion(const LeftSeries& left);

// An allocator that leaves the bytes of a growing buffer as they are: the loader reads the file
// over them at once, so clearing them first would only double the work.
template <typename T>
struct UnclearedAllocator {
    using value_type = T;
    UnclearedAllocator() = default;
    template <typename U>
    UnclearedAllocator(const UnclearedAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* at, std::size_t n) noexcept { std::allocator<T>().deallocate(at, n); }
    template <typename U>
    void construct(U* at) noexcept
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    bool operator==(const UnclearedAllocator<U>&) const noexcept
    {
        return true;
    }
};

// Bytes read from a file, never cleared before.
using FileByteBuffer = std::vector<std::uint8_t, UnclearedAllocator<std::uint8_t>>;

// The last file the Holder's loader read: the 14-byte file header, the 40-byte info header with
// its colour table, and the pixel rows, with the sizes taken from them.
struct HolderImage {
    std::array<std::uint8_t, 14> ImageFileHeader{};
    std::vector<std::uint8_t> ImageInfo;  // info header + colour table; empty when none is loaded
    FileByteBuffer ImageBits;             // the pixel rows as stored
    std::int32_t ImageColorTableSize = 0;
    std::int32_t ImageBitsSize = 0;
    int ImageWidth = 0;
    int ImageHeight = 0;  // as stored: negative when the rows are stored top row first

    bool isLoaded() const { return !ImageInfo.empty(); }
    int bitCount() const;
    std::uint32_t compression() const;
    // Bytes of one stored row, padded to a multiple of 4.
    std::int64_t rowBytes() const;
};

// Whether the bitmap reader accepts the file as a picture (an empty file is accepted as an empty
// image). Read errors other than "not a valid picture" are thrown as File errors.
bool isValidBitmapFile(const QString& path);

enum class LoadResult { Loaded, Refused };

// Reads a bitmap file into `image` in the form the Holder draws: a file in the form every save
// writes is taken as it stands; every other form the bitmap reader decodes (a core header, the
// later header forms, RLE8 and RLE4, bit fields, a short colour table) is decoded and converted
// to that form. Refused, leaving `image` as it was: what the reader refuses, a planes field
// other than 1, an image without pixels (0 wide or high, an empty file), pixel data that stops
// before the last row, an image too large for memory, a picture of more than 256 pixels for each
// byte of its file, rows counted in whole steps of 4 pixels (only a compressed form can declare
// one; it would cost memory and time out of all proportion to what the file holds). For the last, `why` (when given) gets the reason, as
// "it declares 16,384 × 16,384 pixels but holds only 1,080 bytes". Throws a File error when the
// file cannot be opened or read.
LoadResult loadImageFile(const QString& path, HolderImage& image, QString* why = nullptr);

// The message shown for a refused file: its name followed by " is an Invalid Windows Bitmap", and
// by ": " and the reason when there is one.
QString invalidBitmapMessage(const QString& path, const QString& why = {});

// The loaded image decoded at its full size: RGB32 for every depth, the colour table applied.
// What Save, Copy, Cut and the prints use. A null image when nothing is loaded.
QImage decodeImage(const HolderImage& image);

// The part of `full` the display shows: `full` itself when it fits on `screen`, else a picture of
// the screen's whole size holding the image 1:1 from its top-left corner; whatever does not fit
// is cut off, and what the image does not cover is black.
QImage cutToScreen(const QImage& full, QSize screen);

// cutToScreen(decodeImage(image), screen): the display's picture of the loaded image.
QImage renderImage(const HolderImage& image, QSize screen);

}  // namespace grabwell
