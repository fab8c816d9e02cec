// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The re-compression state of Squeezel's window and its four operations: open a source and pick
// its first video and first sound stream with their starting settings (OpenAviFile), ask for
// compression settings (ChooseOptions), write the compressed copy (WriteCompressed) and release
// everything (CloseAviFile). The window derives from it, so these are the window's own fields.
#include "platform/media/AviSave.h"
#include "platform/media/AviSource.h"
#include "platform/media/AviTypes.h"
#include "platform/media/CopyEdits.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace squeezel {

class AviState {
public:
    AviState();
    virtual ~AviState();
    AviState(const AviState&) = delete;
    AviState& operator=(const AviState&) = delete;

    // True when the file was opened and has a video or a sound stream (or both).
    bool OpenAviFile(const QString& FileName);
    // True when the user confirmed the settings dialog, run modally over `window`.
    bool ChooseOptions(QWidget* window);
    // Writes the copy; says whether it was written, stopped or abandoned by `Progress`, and how
    // many damaged source packets were left out. Throws platform::Error with the reason when it
    // cannot be written.
    platform::avi::SaveSummary WriteCompressed(const QString& Target, const platform::avi::SaveCallback& Progress);
    void CloseAviFile();

    // The number of streams in use (0, 1 or 2).
    int PresentCount() const;
    // The present streams and their own option records as parallel arrays, video first.
    // Returns their number.
    int presentStreams(platform::avi::PSourceStream streams[2], platform::avi::CompressOptions* options[2]) const;

    bool HasVideo = false;
    bool HasAudio = false;
    std::optional<platform::avi::SourceFile> SourceFile;
    platform::avi::AviFileInfo FileInfo;
    int32_t AudioFormatSize = 0;
    platform::avi::PSourceStream Streams[2];  // video, then sound
    platform::avi::AviStreamInfo VideoInfo;
    platform::avi::AviStreamInfo AudioInfo;
    std::unique_ptr<platform::avi::CompressOptions> SaveOptions[2];  // video record, then sound record
    // Beside the records: the container the settings are chosen for (an FFmpeg muxer name; the
    // Save dialog offers it first and it stays from one source to the next) and which of the
    // source's sound streams is used (0, the first, for every new source).
    std::string Container = "avi";
    int SoundTrack = 0;
    // The cut and the pictures' size, crop and deinterlacing, chosen with the settings; every open
    // starts them afresh.
    platform::avi::CopyEdits Edits;

protected:
    // Fresh, zero-filled option records.
    void createOptionRecords();
};

}  // namespace squeezel
