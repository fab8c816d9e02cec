/*
 * Opens an AVI file, picks its first video and first sound stream, gives each a record of starting
 * compression settings and saves a re-compressed copy. Index 0 is video and index 1 is sound in
 * both the stream and the record arrays, and two flags tell which of them are in use. The settings
 * dialog and the save both get a packed list of the present pairs, so what the dialog changes in a
 * record is what a later save uses. Closing also drops the records, so opening closes first and
 * then makes new ones.
 */
#include "AviState.h"

#include "platform/app/Application.h"
#include "platform/avi/AviOptions.h"
#include "platform/avi/dialog/AviSaveOptions.h"

namespace squeezel {

using namespace platform::avi;

AviState::AviState()
{
    createOptionRecords();
}

AviState::~AviState()
{
    CloseAviFile();
}

void AviState::createOptionRecords()
{
    SaveOptions[0] = std::make_unique<CompressOptions>();
    SaveOptions[1] = std::make_unique<CompressOptions>();
}

int AviState::PresentCount() const
{
    return (HasVideo ? 1 : 0) + (HasAudio ? 1 : 0);
}

// The pairs are packed without gaps: a file with sound only gives the sound pair at index 0 and
// returns 1. The option pointers still belong to SaveOptions and are valid only until the records
// are replaced or reset.
int AviState::presentStreams(PSourceStream streams[2], CompressOptions* options[2]) const
{
    int n = 0;
    if (HasVideo) {
        streams[n] = Streams[0];
        options[n++] = SaveOptions[0].get();
    }
    if (HasAudio) {
        streams[n] = Streams[1];
        options[n++] = SaveOptions[1].get();
    }
    return n;
}

bool AviState::OpenAviFile(const QString& FileName)
{
    const QString name = FileName;
    // The previous movie is gone from here on, even if the new one fails to open. The records must
    // be made again right after, because closing resets them and the settings below are written
    // through them.
    CloseAviFile();
    createOptionRecords();
    AudioFormatSize = 0;

    const QByteArray path = name.toLocal8Bit();
    if (AVIFileOpen(&SourceFile, path.constData(), OF_READ, nullptr) != AVIERR_OK) {
        if (SourceFile)
            AVIFileRelease(SourceFile);
        platform::showMessage(QStringLiteral(" Unable to Open ") + name);
        return false;
    }
    FileInfo = AviFileInfo{};
    AVIFileInfo(SourceFile, &FileInfo, sizeof FileInfo);
    // This only warns: a file with 3 streams still opens, with the first of each kind.
    if (static_cast<int32_t>(FileInfo.dwStreams) > 2) {
        platform::beep();
        platform::showMessage(QStringLiteral("This File contains more than 2 wave or audio streams.\n"
                                             "This version doesn't support more than 2 AVI streams.\n"
                                             "Only The First Video and Wave Stream will be loaded."));
    }
    if (AVIFileGetStream(SourceFile, &Streams[0], streamtypeVIDEO, 0) == AVIERR_OK)
        HasVideo = true;
    if (AVIFileGetStream(SourceFile, &Streams[1], streamtypeAUDIO, 0) == AVIERR_OK)
        HasAudio = true;
    // The source is still held on this return; the next open or the destructor releases it through
    // CloseAviFile.
    if (!HasVideo && !HasAudio) {
        platform::showMessage(name + QStringLiteral(" Is an AVI File\n") +
                              QStringLiteral("But...  it doesn't have sound or video."));
        return false;
    }
    if (HasVideo) {
        AVIStreamInfo(Streams[0], &VideoInfo, sizeof VideoInfo);
        CompressOptions& video = *SaveOptions[0];
        video.fccType = VideoInfo.fccType;
        video.fccHandler = 0;
        video.dwKeyFrameEvery = 7;
        video.dwQuality = 0xFFFFFFFFu;
        video.dwBytesPerSecond = 60000;
        // The flags make the numbers above count: DATARATE turns on the bytes per second and
        // KEYFRAMES the key frame spacing.
        video.dwFlags = AVICOMPRESSF_DATARATE | AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_VALID;
    }
    if (HasAudio) {
        AVIStreamInfo(Streams[1], &AudioInfo, sizeof AudioInfo);
        CompressOptions& audio = *SaveOptions[1];
        audio.fccType = AudioInfo.fccType;
        audio.dwFlags = AVICOMPRESSF_VALID;
        audio.dwInterleaveEvery = 5;
        const int32_t start = AVIStreamStart(Streams[1]);
        // Asked without a buffer, the call only reports the format's size; the second call fills a
        // block of that size. With a size of 0 no block is made and lpFormat stays null.
        AVIStreamReadFormat(Streams[1], start, nullptr, &AudioFormatSize);
        audio.cbFormat = static_cast<uint32_t>(AudioFormatSize);
        if (AudioFormatSize != 0)
            audio.lpFormat = allocateBlock(static_cast<size_t>(AudioFormatSize));
        if (audio.lpFormat)
            AVIStreamReadFormat(Streams[1], start, audio.lpFormat, &AudioFormatSize);
    }
    return true;
}

bool AviState::ChooseOptions(QWidget* window)
{
    PSourceStream streams[2];
    CompressOptions* options[2] = {};
    const int n = presentStreams(streams, options);
    return AVISaveOptions(window, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE | ICMF_CHOOSE_PREVIEW, n, streams,
                          options) != 0;
}

SaveResult AviState::WriteCompressed(const QString& Target, const SaveCallback& Progress)
{
    PSourceStream streams[2];
    CompressOptions* options[2] = {};
    const int n = presentStreams(streams, options);
    // Kept in a local because constData() points into it for the whole save.
    const QByteArray target = Target.toLocal8Bit();
    return AVISaveV(target.constData(), nullptr, Progress, n, streams, options);
}

void AviState::CloseAviFile()
{
    CompressOptions* options[2] = {};
    PSourceStream streams[2];
    // Collected before the flags are cleared, since with both false the count would be 0.
    const int n = presentStreams(streams, options);
    AVISaveOptionsFree(n, options);
    // A record not handed over (its stream is absent) may still hold the sound format block.
    CompressOptions* all[2] = {SaveOptions[0].get(), SaveOptions[1].get()};
    AVISaveOptionsFree(2, all);
    SaveOptions[0].reset();
    SaveOptions[1].reset();
    HasVideo = false;
    HasAudio = false;
    // The streams came from the file, so they are released before it. The resets below leave
    // nothing for a second close to release.
    if (Streams[0])
        AVIStreamRelease(Streams[0]);
    if (Streams[1])
        AVIStreamRelease(Streams[1]);
    if (SourceFile)
        AVIFileRelease(SourceFile);
    Streams[0].reset();
    Streams[1].reset();
    SourceFile.reset();
}

}  // namespace squeezel
