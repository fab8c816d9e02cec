// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/core/HolderSeries.h"

#include "bitmap/BmpFormat.h"
#include "bitmap/FileBytes.h"
#include "platform/error/Error.h"
#include "platform/files/Temporaries.h"
#include "platform/files/UniqueFd.h"
#include "platform/shell/TempFolder.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <array>
#include <functional>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace grabwell {

namespace {

constexpr std::int64_t kFileHeaderBytes = 14;
constexpr std::int64_t kInfoHeaderBytes = 40;

std::uint16_t le16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void removeFile(const QString& path)
{
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(path.toStdString()), ignored);
}

// A file open for reading, closed on every path out.
class FileHandle {
public:
    explicit FileHandle(const QString& path) : m_path(path.toStdString())
    {
        m_fd = platform::openForReading(m_path);
        if (!m_fd)
            platform::throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot open %1: %2"), m_path, errno);
    }

    std::int64_t size() const
    {
        struct stat st {};
        if (::fstat(m_fd.get(), &st) != 0)
            platform::throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot read %1: %2"), m_path, errno);
        return st.st_size;
    }

    // Reads exactly `bytes` bytes at `offset`; the caller has checked they lie in the file.
    void readAt(std::int64_t offset, std::uint8_t* into, std::int64_t bytes) const
    {
        while (bytes > 0) {
            const ssize_t got = ::pread(m_fd.get(), into, static_cast<size_t>(bytes), offset);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                platform::throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot read %1: %2"), m_path, errno);
            if (got == 0)
                throw platform::Error(platform::ErrorKind::File,
                                      QT_TRANSLATE_NOOP("platform::Error", "Cannot read %1: it became shorter"),
                                      {m_path});
            into += got;
            offset += got;
            bytes -= got;
        }
    }

private:
    std::string m_path;
    platform::UniqueFd m_fd;
};

bool drawableFormat(int bitCount, std::uint32_t compression)
{
    if (compression != 0)  // only uncompressed rows
        return false;
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

// The loaded image described for the decoder. Throws InvalidPicture when the decoder cannot take
// it (a picture too large for memory).
bitmap::DibDescription describeLoaded(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits)
{
    return bitmap::describeDib(info, bits);
}

}  // namespace

int centredOrigin(int panelExtent, int pictureExtent)
{
    const double start = panelExtent / 2.0 - pictureExtent / 2.0;
    const int origin = static_cast<int>(start);  // truncation toward zero
    return origin < 0 ? 0 : origin;
}

// ---- the series ----

constexpr const char* kSeriesFolderTag = "grabwell-holder";

HolderSeries::HolderSeries() : m_folder(std::make_unique<platform::TempFolder>(kSeriesFolderTag)) {}

// The folder's record of the series' order: "current k" (the position, from 0), then one file
// name a line, position 0 first. Written under the second name and renamed over the first.
constexpr const char* kOrderRecord = ".order";
constexpr const char* kOrderBeingWritten = ".order-being-written";

HolderSeries::~HolderSeries()
{
    if (m_keptForNextStart && !ImageFiles.isEmpty()) {
        recordOrder();
        m_folder->keep();
        return;
    }
    deleteFiles();
}

void HolderSeries::recordOrder()
{
    m_folder->setUnseenEnds(ImageFiles.isEmpty() ? platform::UnseenEnds::Remove : platform::UnseenEnds::Keep);
    std::string text = "current " + std::to_string(ImageIndex) + "\n";
    for (const QString& file : ImageFiles)
        text += std::filesystem::path(file.toStdString()).filename().string() + "\n";
    if (text == m_recordedOrder)
        return;
    // A record that cannot be written leaves the last one; the restore then puts the files it
    // does not name after the others by their numbers, so no image is lost either way.
    const std::filesystem::path fresh = folder() / kOrderBeingWritten;
    const platform::UniqueFd fd(::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd)
        return;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd.get(), text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    if (written == text.size() && ::rename(fresh.c_str(), (folder() / kOrderRecord).c_str()) == 0)
        m_recordedOrder = std::move(text);
    else
        ::unlink(fresh.c_str());
}

const std::filesystem::path& HolderSeries::folder() const
{
    return m_folder->path();
}

QString HolderSeries::reserveName()
{
    // The folder is private and its counter never hands a number out twice, so the name stays
    // ours after the empty file is removed; the writer then creates the file itself.
    const std::filesystem::path made = m_folder->createFile("BMP", ".TMP");
    std::error_code ignored;
    std::filesystem::remove(made, ignored);
    return QString::fromStdString(made.string());
}

QString HolderSeries::NewImageFile()
{
    const QString name = reserveName();
    ImageFiles.append(name);
    recordOrder();
    return name;
}

bool HolderSeries::clampImageIndex()
{
    if (ImageFiles.isEmpty())
        return false;
    if (ImageIndex > count() - 1)
        ImageIndex = count() - 1;
    if (ImageIndex < 0)
        ImageIndex = 0;
    recordOrder();
    return true;
}

QString HolderSeries::imageCaption() const
{
    return QCoreApplication::translate("grabwell::HolderSeries", "Image %1 of %2").arg(ImageIndex + 1).arg(count());
}

QString HolderSeries::currentFile() const
{
    if (ImageIndex < 0 || ImageIndex >= count())
        return {};
    return ImageFiles.at(ImageIndex);
}

void HolderSeries::stepUp()
{
    ++ImageIndex;
    if (ImageIndex > count() - 1)
        ImageIndex = 0;
    recordOrder();
}

void HolderSeries::stepDown()
{
    --ImageIndex;
    if (ImageIndex < 0)
        ImageIndex = count() - 1;
    recordOrder();
}

EditCaptions HolderSeries::editCaptions() const
{
    if (ImageFiles.isEmpty())
        return {QCoreApplication::translate("grabwell::HolderSeries", "Cut"),
                QCoreApplication::translate("grabwell::HolderSeries", "Copy"),
                QCoreApplication::translate("grabwell::HolderSeries", "Paste New Image"),
                QCoreApplication::translate("grabwell::HolderSeries", "Replace"),
                QCoreApplication::translate("grabwell::HolderSeries", "Remove Image")};
    const QString k = QString::number(ImageIndex + 1);
    return {QCoreApplication::translate("grabwell::HolderSeries", "Cut #%1").arg(k),
            QCoreApplication::translate("grabwell::HolderSeries", "Copy #%1").arg(k),
            QCoreApplication::translate("grabwell::HolderSeries", "Paste New Image at %1").arg(k),
            QCoreApplication::translate("grabwell::HolderSeries", "Replace #%1").arg(k),
            QCoreApplication::translate("grabwell::HolderSeries", "Remove Image #%1").arg(k)};
}

void HolderSeries::removeCurrentImage()
{
    if (!clampImageIndex())
        return;
    removeFile(ImageFiles.at(ImageIndex));
    ImageFiles.removeAt(ImageIndex);
    recordOrder();
}

void HolderSeries::removeAllImages()
{
    deleteFiles();
    ImageFiles.clear();
    recordOrder();
}

void HolderSeries::deleteFiles()
{
    for (const QString& file : ImageFiles)
        removeFile(file);
}

void HolderSeries::pasteImage(const std::function<void(const QString& path)>& write)
{
    const QString name = reserveName();
    // The new image takes the current position; the current one and all after it move up.
    const int at = ImageFiles.isEmpty() ? 0 : std::clamp(ImageIndex, 0, count());
    ImageFiles.insert(at, name);
    recordOrder();
    writeNewEntry(name, write);
}

void HolderSeries::appendImage(const std::function<void(const QString& path)>& write)
{
    writeNewEntry(NewImageFile(), write);
}

void HolderSeries::writeNewEntry(const QString& name, const std::function<void(const QString& path)>& write)
{
    try {
        write(name);
    } catch (...) {
        // Never leave an entry that names a file that was not written.
        const qsizetype left = ImageFiles.indexOf(name);
        if (left >= 0)
            ImageFiles.removeAt(left);
        removeFile(name);
        recordOrder();
        throw;
    }
}

void HolderSeries::replaceCurrentImage(const std::function<void(const QString& path)>& write)
{
    if (!clampImageIndex())
        return;
    const QString target = ImageFiles.at(ImageIndex);
    const QString fresh = reserveName();
    // The replacement is a temporary until it takes the current file's place: no end leaves it
    // to come back as an image of its own.
    const platform::RegisteredTemporary pending(fresh.toStdString(), platform::TemporaryKind::File);
    try {
        write(fresh);
    } catch (...) {
        removeFile(fresh);
        throw;
    }
    if (std::rename(fresh.toStdString().c_str(), target.toStdString().c_str()) != 0) {
        const int reason = errno;
        removeFile(fresh);
        platform::throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot replace %1: %2"), target.toStdString(),
                                 reason);
    }
}

// ---- series left by a Grabwell that ended ----

namespace {

// The number n of a series file named BMP<n>.TMP; -1 for any other name (the lock, the order
// record, the hidden file of a write that never finished).
long seriesFileNumber(const std::string& name)
{
    if (name.size() < 8 || name.compare(0, 3, "BMP") != 0 || name.compare(name.size() - 4, 4, ".TMP") != 0)
        return -1;
    const std::string digits = name.substr(3, name.size() - 7);
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stol(digits);
}

// The folder's record of the order: the names it lists (duplicates once) and the position;
// false when there is none.
bool readOrderRecord(const std::filesystem::path& folder, std::vector<std::string>& names, long& current)
{
    std::ifstream in(folder / kOrderRecord);
    std::string word;
    if (!(in >> word) || word != "current" || !(in >> current))
        return false;
    std::set<std::string> seen;
    std::string name;
    while (in >> name)
        if (seriesFileNumber(name) >= 0 && seen.insert(name).second)
            names.push_back(name);
    return true;
}

}  // namespace

std::vector<LeftSeries> claimLeftSeries()
{
    std::vector<LeftSeries> found;
    for (const std::filesystem::path& folder : platform::findLeftFolders(kSeriesFolderTag)) {
        platform::LeftFolderClaim claim = platform::claimLeftFolder(folder);
        if (!claim)
            continue;
        // The images there: series files with something in them, by number.
        std::vector<std::pair<long, std::string>> numbered;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            const long n = seriesFileNumber(name);
            if (n >= 0 && entry.is_regular_file(ec) && entry.file_size(ec) > 0)
                numbered.emplace_back(n, name);
        }
        if (numbered.empty()) {
            platform::removeLeftFolder(folder);
            continue;
        }
        std::sort(numbered.begin(), numbered.end());
        std::set<std::string> present;
        for (const auto& [n, name] : numbered)
            present.insert(name);

        LeftSeries left;
        left.folder = folder;
        std::vector<std::string> listed;
        long current = 0;
        std::set<std::string> taken;
        if (readOrderRecord(folder, listed, current)) {
            // An entry whose file never got written (the end came in between) is left out; the
            // position then falls on the image that followed it, as a removal does.
            for (std::size_t k = 0; k < listed.size(); ++k) {
                if (static_cast<long>(k) == current)
                    left.current = static_cast<int>(left.files.size());
                if (present.count(listed[k]) != 0 && taken.insert(listed[k]).second)
                    left.files.append(QString::fromStdString((folder / listed[k]).string()));
            }
            if (current >= static_cast<long>(listed.size()))
                left.current = static_cast<int>(left.files.size()) - 1;
        }
        for (const auto& [n, name] : numbered)
            if (taken.count(name) == 0)
                left.files.append(QString::fromStdString((folder / name).string()));
        left.current = std::clamp(left.current, 0, static_cast<int>(left.files.size()) - 1);
        left.claim = std::move(claim);
        found.push_back(std::move(left));
    }
    return found;
}

void removeLeftSeries(const LeftSeries& left)
{
    platform::removeLeftFolder(left.folder);
}

QString leftSeriesQuestion(const LeftSeries& left)
{
    const auto n = left.files.size();
    return QCoreApplication::translate(
               "grabwell::HolderSeries",
               "The Holder of an earlier Grabwell that ended unexpectedly held %1. Restore them?")
        .arg(n == 1 ? QCoreApplication::translate("grabwell::HolderSeries", "1 image")
                    : QCoreApplication::translate("grabwell::HolderSeries", "%1 images").arg(n));
}

void HolderSeries::adoptLeftSeries(const LeftSeries& left)
{
    const bool wasEmpty = ImageFiles.isEmpty();
    // The images are kept at every end from the first one moved here on.
    m_folder->setUnseenEnds(platform::UnseenEnds::Keep);
    try {
        for (const QString& file : left.files) {
            const QString name = reserveName();
            std::error_code ec;
            std::filesystem::rename(file.toStdString(), name.toStdString(), ec);
            if (ec)
                platform::throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot restore %1: %2"),
                                         file.toStdString(), ec.value());
            ImageFiles.append(name);
        }
    } catch (...) {
        recordOrder();
        throw;
    }
    if (wasEmpty)
        ImageIndex = left.current;
    recordOrder();
    platform::removeLeftFolder(left.folder);
}

// ---- the loader ----

int HolderImage::bitCount() const
{
    return isLoaded() ? le16(ImageInfo.data() + 14) : 0;
}

std::uint32_t HolderImage::compression() const
{
    return isLoaded() ? le32(ImageInfo.data() + 16) : 0;
}

std::int64_t HolderImage::rowBytes() const
{
    return ((static_cast<std::int64_t>(ImageWidth) * bitCount() + 31) / 32) * 4;
}

bool isValidBitmapFile(const QString& path)
{
    // The reader's rules look at the headers and the colour table and at the file's size, never
    // at the pixels: only the first bytes are read, so a step reads its file once.
    const bitmap::FileReader file(path.toStdString());
    std::array<std::uint8_t, bitmap::kBitmapStartBytes> start{};
    const std::int64_t got = file.readAt(0, start.data(), static_cast<std::int64_t>(start.size()));
    try {
        (void)bitmap::describeBitmapStart({start.data(), static_cast<std::size_t>(got)},
                                          static_cast<std::uint64_t>(file.size()));
    } catch (const platform::Error& e) {
        if (e.kind() == platform::ErrorKind::InvalidPicture)
            return false;
        throw;
    }
    return true;
}

QString invalidBitmapMessage(const QString& path, const QString& why)
{
    return why.isEmpty()
               ? QCoreApplication::translate("grabwell::HolderSeries", "%1 is an Invalid Windows Bitmap").arg(path)
               : QCoreApplication::translate("grabwell::HolderSeries", "%1 is an Invalid Windows Bitmap: %2")
                     .arg(path, why);
}

namespace {

enum class PlainForm { Plain, Other, Refused };

// Reads `bytes` bytes at `offset` of the file being loaded (the caller checked they lie in it).
using ReadAt = std::function<void(std::int64_t offset, std::uint8_t* into, std::int64_t bytes)>;

// Loads a file in the form the Holder draws as it stands (the form every save writes): a 40-byte
// info header, planes 1, no compression, a bit count of 1, 4, 8, 16, 24 or 32, for 1, 4 and 8 bits
// the whole colour table right behind the header, and a pixel block from the bits offset to the
// stated file size that lies in the file and holds every row. Any other form is Other; an image
// the decoder cannot take (too large for memory) is Refused.
PlainForm loadPlainForm(const std::uint8_t* headers, std::int64_t fileBytes, const ReadAt& read, HolderImage& out)
{
    if (fileBytes < kFileHeaderBytes + kInfoHeaderBytes)
        return PlainForm::Other;
    const std::uint8_t* info = headers + kFileHeaderBytes;
    if (le32(info) != kInfoHeaderBytes)
        return PlainForm::Other;
    const std::uint16_t planes = le16(info + 12);
    const int bitCount = le16(info + 14);
    const std::uint32_t compression = le32(info + 16);
    const auto width = static_cast<std::int32_t>(le32(info + 4));
    const auto height = static_cast<std::int32_t>(le32(info + 8));
    const std::uint32_t coloursUsed = le32(info + 32);
    if (planes != 1 || !drawableFormat(bitCount, compression) || width <= 0 || height == 0 || height == INT32_MIN)
        return PlainForm::Other;

    const std::int64_t colours = bitCount == 8 ? 256 : bitCount == 4 ? 16 : bitCount == 1 ? 2 : 0;
    const std::int64_t tableBytes = 4 * colours;
    const std::int64_t statedSize = le32(headers + 2);
    const std::int64_t bitsOffset = le32(headers + 10);
    if (colours > 0 && coloursUsed != 0 && coloursUsed != colours)
        return PlainForm::Other;  // a short colour table
    if (kFileHeaderBytes + kInfoHeaderBytes + tableBytes > std::min(fileBytes, bitsOffset))
        return PlainForm::Other;

    const std::int64_t bitsBytes = statedSize - bitsOffset;
    const std::int64_t rowBytes = ((static_cast<std::int64_t>(width) * bitCount + 31) / 32) * 4;
    const std::int64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
    if (bitsBytes <= 0 || bitsBytes > INT32_MAX || bitsOffset > fileBytes || bitsBytes > fileBytes - bitsOffset ||
        rows > bitsBytes / rowBytes)
        return PlainForm::Other;

    HolderImage loaded;
    std::memcpy(loaded.ImageFileHeader.data(), headers, kFileHeaderBytes);
    loaded.ImageColorTableSize = static_cast<std::int32_t>(tableBytes);
    loaded.ImageInfo.resize(static_cast<size_t>(kInfoHeaderBytes + tableBytes));
    read(kFileHeaderBytes, loaded.ImageInfo.data(), kInfoHeaderBytes + tableBytes);
    loaded.ImageBitsSize = static_cast<std::int32_t>(bitsBytes);
    loaded.ImageBits.resize(static_cast<size_t>(bitsBytes));
    read(bitsOffset, loaded.ImageBits.data(), bitsBytes);
    loaded.ImageWidth = width;
    loaded.ImageHeight = height;
    // What the decoder cannot draw (a picture too large for memory) is refused here too, so a
    // loaded image always renders.
    try {
        (void)describeLoaded(loaded.ImageInfo, loaded.ImageBits);
    } catch (const platform::Error& e) {
        if (e.kind() != platform::ErrorKind::InvalidPicture)
            throw;
        return PlainForm::Refused;
    }
    out = std::move(loaded);
    return PlainForm::Plain;
}

// Whether the pixel data reaches the last row: uncompressed rows all there, a compressed stream
// that ends with its end-of-picture mark. The Holder never shows a picture with rows missing.
bool holdsEveryRow(const bitmap::DibDescription& dib)
{
    const std::span<const std::uint8_t> data = dib.pixels;
    if (dib.compression != bitmap::BI_RLE8 && dib.compression != bitmap::BI_RLE4)
        return static_cast<std::int64_t>(data.size()) >=
               bitmap::rowBytes(dib.width, dib.bitCount) * static_cast<std::int64_t>(dib.height);
    std::size_t i = 0;
    while (i + 1 < data.size()) {
        const std::uint8_t count = data[i];
        const std::uint8_t code = data[i + 1];
        i += 2;
        if (count != 0)
            continue;  // a run of one value
        if (code == 1)
            return true;  // the end of the picture
        if (code == 0)
            continue;  // the end of a row
        if (code == 2) {
            i += 2;  // a move right and down
            continue;
        }
        // `code` pixels as they are, padded to a 16-bit boundary.
        const std::size_t bytes = dib.compression == bitmap::BI_RLE8 ? code : (code + 1u) / 2u;
        i += (bytes + 1) & ~std::size_t{1};
    }
    return false;
}

// The most pixels a file may declare for each of its bytes, rows counted in whole steps of 4
// pixels (the picture as the Holder decodes it, a byte a pixel). No run of either compressed form
// holds more than 255 pixels in its two bytes: a picture of one colour stored in full runs comes
// to 127 pixels a byte; a file beyond 256 leaves nearly all of its picture to moves and an early
// end mark. ImageMagick refuses beyond that same bound (and Qt any picture past 128 MB), so every
// file the peers read still loads, while the cost of a file stays bounded by its size: a picture
// of 16384 x 16384 needs a file of 1 MiB, not a kilobyte.
constexpr std::int64_t kMaxPixelsPerByte = 256;

// Why a file of `fileBytes` bytes declaring `dib`'s picture is refused; empty when it is not.
QString densityRefusal(const bitmap::DibDescription& dib, std::int64_t fileBytes)
{
    if (bitmap::rowBytes(dib.width, 8) * dib.height <= kMaxPixelsPerByte * fileBytes)
        return {};
    const QLocale english(QLocale::English);
    return QCoreApplication::translate("grabwell::HolderSeries",
                                       "it declares %1 \u00d7 %2 pixels but holds only %3 bytes")
        .arg(english.toString(dib.width), english.toString(dib.height), english.toString(qlonglong{fileBytes}));
}

// Every other form the bitmap reader decodes (a core header, the later header forms, RLE8 and
// RLE4, bit fields, a short colour table, rows the data does not reach) decoded and written
// again in the plain form, as a save would write it. Empty when the reader refuses the file, it
// holds no pixels or rows are missing.
std::vector<std::uint8_t> plainFormOf(const bitmap::DibDescription& dib)
{
    if (dib.width <= 0 || dib.height <= 0 || !holdsEveryRow(dib))
        return {};
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(dib.width) * (dib.indexed() ? 1 : 4);
    const auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(stride) *
                                                                       static_cast<std::size_t>(dib.height));
    bitmap::decodePixels(dib, pixels.get(), stride);
    bitmap::ImageView view;
    view.width = dib.width;
    view.height = dib.height;
    view.bitCount = dib.indexed() ? dib.bitCount : 24;
    view.layout = dib.indexed() ? bitmap::PixelLayout::Indexed8 : bitmap::PixelLayout::Bgrx32;
    view.topRow = pixels.get();
    view.strideBytes = stride;
    view.colors = dib.colors;
    return bitmap::encodeBitmapFile(view);
}

}  // namespace

LoadResult loadImageFile(const QString& path, HolderImage& image, QString* why)
{
    const FileHandle file(path);
    const std::int64_t fileBytes = file.size();
    if (fileBytes < kFileHeaderBytes + bitmap::kCoreHeaderSize)
        return LoadResult::Refused;

    std::uint8_t headers[kFileHeaderBytes + kInfoHeaderBytes] = {};
    file.readAt(0, headers, std::min<std::int64_t>(fileBytes, sizeof headers));
    // A planes field other than 1 is refused in every header form (the core header's is at 8).
    const std::uint32_t headerSize = le32(headers + kFileHeaderBytes);
    const std::int64_t planesAt = kFileHeaderBytes + (headerSize == bitmap::kCoreHeaderSize ? 8 : 12);
    if (planesAt + 2 > fileBytes || le16(headers + planesAt) != 1)
        return LoadResult::Refused;

    const ReadAt fromFile = [&file](std::int64_t offset, std::uint8_t* into, std::int64_t bytes) {
        file.readAt(offset, into, bytes);
    };
    switch (loadPlainForm(headers, fileBytes, fromFile, image)) {
    case PlainForm::Plain:
        return LoadResult::Loaded;
    case PlainForm::Refused:
        return LoadResult::Refused;
    case PlainForm::Other:
        break;
    }

    const bitmap::FileBytes whole = bitmap::FileBytes::read(path.toStdString());
    bitmap::DibDescription dib;
    try {
        dib = bitmap::describeBitmapFile(whole.span());
    } catch (const platform::Error& e) {
        if (e.kind() != platform::ErrorKind::InvalidPicture)
            throw;
        return LoadResult::Refused;
    }
    if (const QString refusal = densityRefusal(dib, static_cast<std::int64_t>(whole.size())); !refusal.isEmpty()) {
        if (why)
            *why = refusal;
        return LoadResult::Refused;
    }
    const std::vector<std::uint8_t> plain = plainFormOf(dib);
    if (plain.size() < kFileHeaderBytes + kInfoHeaderBytes)
        return LoadResult::Refused;
    const ReadAt fromMemory = [&plain](std::int64_t offset, std::uint8_t* into, std::int64_t bytes) {
        std::memcpy(into, plain.data() + offset, static_cast<std::size_t>(bytes));
    };
    return loadPlainForm(plain.data(), static_cast<std::int64_t>(plain.size()), fromMemory, image) == PlainForm::Plain
               ? LoadResult::Loaded
               : LoadResult::Refused;
}

// ---- rendering ----

QImage decodeImage(const HolderImage& image)
{
    if (!image.isLoaded())
        return {};
    // The bitmap engine decodes the two blocks the loader checked.
    const bitmap::DibDescription dib = describeLoaded(image.ImageInfo, image.ImageBits);
    QImage decoded(dib.width, dib.height, dib.indexed() ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (decoded.isNull())
        return decoded;
    if (dib.indexed()) {
        QList<QRgb> table;
        table.reserve(256);
        for (const bitmap::RgbQuad& q : dib.colors)
            table.append(qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
        while (table.size() < 256)
            table.append(qRgb(0, 0, 0));
        decoded.setColorTable(table);
    }
    bitmap::decodePixels(dib, decoded.bits(), decoded.bytesPerLine());
    return dib.indexed() ? decoded.convertToFormat(QImage::Format_RGB32) : decoded;
}

QImage cutToScreen(const QImage& full, QSize screen)
{
    if (full.isNull() || (full.width() <= screen.width() && full.height() <= screen.height()))
        return full;
    QImage picture(screen, QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    picture.fill(Qt::black);  // what the image does not cover
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, full);
    return picture;
}

QImage renderImage(const HolderImage& image, QSize screen)
{
    return cutToScreen(decodeImage(image), screen);
}

}  // namespace grabwell
