// SPDX-License-Identifier: GPL-3.0-or-later
#include "squeezel/AviState.h"

#include "platform/app/Application.h"
#include "platform/error/Error.h"
#include "platform/error/ErrorText.h"
#include "platform/media/AviOptions.h"
#include "platform/media/dialog/AviSaveOptions.h"

#include <QCoreApplication>

namespace squeezel {

using namespace platform::avi;

namespace {

// The first line of every message about a file that does not open.
QString unableToOpen(const QString& fileName)
{
    // The newline puts the reason, which each caller appends, on a line of its own.
    return QCoreApplication::translate("squeezel::AviState", " Unable to Open %1").arg(fileName) + QLatin1Char('\n');
}

}  // namespace

AviState::AviState()
{
    createOptionRecords();
}

AviState::~AviState()
{
    CloseAviFile();
}

// Assigning the new records destroys the old ones, so option pointers taken earlier from
// presentStreams must not be used after this.
void AviState::createOptionRecords()
{
    SaveOptions[0] = std::make_unique<CompressOptions>();
    SaveOptions[1] = std::make_unique<CompressOptions>();
}

int AviState::PresentCount() const
{
    return (HasVideo ? 1 : 0) + (HasAudio ? 1 : 0);
}

// The arrays are filled from the front, so an index in them is not an index in Streams: with sound
// only, entry 0 holds Streams[1] and SaveOptions[1]. Entries past the returned count are left as
// the caller passed them.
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
    // Closing comes before the attempt, so a failed open leaves no movie rather than the old one.
    // It also resets the records, which is why they are made again before anything is written
    // through them.
    CloseAviFile();
    createOptionRecords();
    // CloseAviFile does not touch these three, so after a plain close they keep the last movie's
    // values until this point.
    AudioFormatSize = 0;
    SoundTrack = 0;
    Edits = CopyEdits{};

    // Handlers are tried in order, so the two specific ones must stay ahead of the general
    // platform::Error. When openSource throws, the assignment never happens and SourceFile stays
    // empty. An exception of another type passes on to the caller.
    try {
        SourceFile = openSource(FileName.toLocal8Bit().toStdString());
    } catch (const SourceRefused& e) {
        // Not a file to read a movie from: why, so that the refusal is not taken for damage.
        platform::showMessage(unableToOpen(FileName) + platform::errorText(e));
        return false;
    } catch (const SourceUnrecognised& e) {
        // A file that is there and readable, but no movie any reader here takes.
        platform::showMessage(unableToOpen(FileName) +
                              QCoreApplication::translate("squeezel::AviState",
                                                          "%1 is not a movie or a format Squeezel reads: %2.\n"
                                                          "Squeezel reads AVI, Matroska/WebM, MP4/MOV, MPEG-PS/TS, "
                                                          "FLV, Ogg, WAV and a few more.")
                                  .arg(FileName, QString::fromLocal8Bit(e.reason().c_str())));
        return false;
    } catch (const platform::Error& e) {
        // The system's reason: no such file, no permission, a read error.
        platform::showMessage(unableToOpen(FileName) + platform::errorText(e));
        return false;
    }
    FileInfo = SourceFile->info();
    // The count is for the warning only; loading goes on with the first stream of each kind.
    if (static_cast<int32_t>(FileInfo.dwStreams) > 2) {
        platform::beep();
        platform::showMessage(QCoreApplication::translate("squeezel::AviState",
                                                          "This File contains more than 2 wave or audio streams.\n"
                                                          "This version doesn't support more than 2 AVI streams.\n"
                                                          "Only The First Video and Wave Stream will be loaded."));
    }
    Streams[0] = SourceFile->stream(streamtypeVIDEO);
    Streams[1] = SourceFile->stream(streamtypeAUDIO);
    // The flags are taken from the pointers, so a true flag means that its stream can be
    // dereferenced. presentStreams and ChooseOptions rely on this.
    HasVideo = Streams[0] != nullptr;
    HasAudio = Streams[1] != nullptr;
    // The source stays open here with both flags false, so PresentCount gives 0 until the next
    // open.
    if (!HasVideo && !HasAudio) {
        platform::showMessage(QCoreApplication::translate("squeezel::AviState",
                                                          "%1 Is an AVI File\nBut...  it doesn't have sound or video.")
                                  .arg(FileName));
        return false;
    }
    if (HasVideo) {
        VideoInfo = Streams[0]->info();
        CompressOptions& video = *SaveOptions[0];
        video.fccType = VideoInfo.fccType;
        video.fccHandler = 0;
        video.dwKeyFrameEvery = 7;
        video.dwQuality = 0xFFFFFFFFu;
        video.dwBytesPerSecond = 60000;
        // DATARATE and KEYFRAMES put the rate and the key frame spacing into effect. At 60000
        // bytes per second, ten seconds of video aim at about 600000 bytes.
        video.dwFlags = AVICOMPRESSF_DATARATE | AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_VALID;
    }
    if (HasAudio) {
        AudioInfo = Streams[1]->info();
        CompressOptions& audio = *SaveOptions[1];
        audio.fccType = AudioInfo.fccType;
        audio.dwFlags = AVICOMPRESSF_VALID;
        audio.dwInterleaveEvery = 5;
        audio.lpFormat = Streams[1]->format();
        AudioFormatSize = static_cast<int32_t>(audio.lpFormat.size());
    }
    return true;
}

bool AviState::ChooseOptions(QWidget* window)
{
    PSourceStream streams[2];
    CompressOptions* options[2] = {};
    const int n = presentStreams(streams, options);
    SaveChoices choices;
    choices.container = Container;
    // The dialog gets the address of the Edits field itself, while the container and the sound
    // track are copies that are taken back only after it is confirmed.
    choices.edits = &Edits;
    if (SourceFile && HasAudio) {
        // The loop ends at the first null stream, so a position in soundTracks equals the track
        // number: three sound streams fill 0, 1 and 2, and the request for 3 stops it.
        for (int i = 0; PSourceStream track = SourceFile->stream(streamtypeAUDIO, i); ++i)
            choices.soundTracks.push_back(std::move(track));
        choices.soundTrack = SoundTrack;
    }
    // Zero means the dialog was not confirmed; the container and the sound track then stay as they
    // were.
    if (AVISaveOptions(window, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE | ICMF_CHOOSE_PREVIEW, n, streams, options,
                       &choices) == 0)
        return false;
    Container = choices.container;
    // The cast makes one comparison cover both ends: a choice of -1 becomes a huge size_t and
    // fails the bound just as one past the last track does.
    if (HasAudio && choices.soundTrack != SoundTrack &&
        static_cast<size_t>(choices.soundTrack) < choices.soundTracks.size()) {
        SoundTrack = choices.soundTrack;
        Streams[1] = choices.soundTracks[static_cast<size_t>(SoundTrack)];
        // AudioInfo and AudioFormatSize describe Streams[1], so they must change along with it.
        AudioInfo = Streams[1]->info();
        AudioFormatSize = static_cast<int32_t>(Streams[1]->format().size());
    }
    return true;
}

SaveSummary AviState::WriteCompressed(const QString& Target, const SaveCallback& Progress)
{
    PSourceStream streams[2];
    CompressOptions* options[2] = {};
    const int n = presentStreams(streams, options);
    const QByteArray target = Target.toLocal8Bit();
    // Edits go to the writer beside the records, so a cut or a new size applies to this copy
    // without changing the source streams' entry in Streams.
    return AVISaveV(target.constData(), nullptr, Progress, n, streams, options, Edits);
}

// Calling this twice does no harm, since resetting an empty pointer or optional does nothing.
// Afterwards the records are null and need createOptionRecords before use. Streams are let go
// before the source they came from.
void AviState::CloseAviFile()
{
    SaveOptions[0].reset();
    SaveOptions[1].reset();
    HasVideo = false;
    HasAudio = false;
    Streams[0].reset();
    Streams[1].reset();
    SourceFile.reset();
}

}  // namespace squeezel
