// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the saving tests share: an opened source with its first streams, option records that own
// their blocks, a save of any of the streams or a copy of all, the IMA ADPCM sound format, the
// sound stream header of an AVI file as the tests' own RIFF reader finds it, and the checks of a
// copy's timing.
#include "platform/media/AviOptions.h"
#include "platform/media/AviSave.h"
#include "platform/media/AviSource.h"
#include "tests/support/RiffWalker.h"
#include "tests/support/MovieTools.h"
#include "tests/support/SaveAttempt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <numeric>
#include <string>
#include <vector>

namespace savefixtures {

using namespace platform::avi;

// An opened source with its first video and sound stream (either may be absent).
struct Source {
    PSourceStream video, audio;
    explicit Source(const std::string& path)
    {
        const SourceFile file = openSource(path);
        video = file.stream(streamtypeVIDEO);
        audio = file.stream(streamtypeAUDIO);
    }
};

using Record = CompressOptions;

// A video record for `fcc` (0: no recompression) with the compressor's default quality.
inline void videoRecord(Record& r, uint32_t fcc, uint32_t quality = 0xFFFFFFFFu, uint32_t flags = AVICOMPRESSF_VALID)
{
    r.fccType = streamtypeVIDEO;
    r.fccHandler = fcc;
    r.dwQuality = quality;
    r.dwFlags = flags;
}

// A sound record holding `block` as its format (the source's own block: no recompression).
inline void audioRecord(Record& r, const std::string& block, uint32_t flags = AVICOMPRESSF_VALID)
{
    r.fccType = streamtypeAUDIO;
    r.dwFlags = flags;
    r.lpFormat = block;
}

// Saves the streams that have a record, video first.
inline movietools::SaveAttempt save(const std::string& target, Source& source, CompressOptions* video,
                                    CompressOptions* audio, const SaveCallback& callback = {})
{
    std::vector<PSourceStream> streams;
    std::vector<CompressOptions*> options;
    if (video) {
        streams.push_back(source.video);
        options.push_back(video);
    }
    if (audio) {
        streams.push_back(source.audio);
        options.push_back(audio);
    }
    return movietools::attemptSave([&] {
        return AVISaveV(target.c_str(), nullptr, callback, static_cast<int>(streams.size()), streams.data(),
                        options.data());
    });
}

// Saves the source's video and, where it has one, its sound, both with no recompression.
inline movietools::SaveAttempt saveCopy(const std::string& target, Source& source)
{
    Record video, audio;
    videoRecord(video, 0);
    if (source.audio)
        audioRecord(audio, source.audio->format());
    return save(target, source, &video, source.audio ? &audio : nullptr);
}

// The sizes of the first video stream's packets in `path`, in order, as ffprobe reads them.
inline std::vector<long long> videoPacketSizes(const std::string& path)
{
    const movietools::Run sizes = movietools::run(
        "ffprobe -v error -select_streams v -show_entries packet=size -of csv=p=0 " + movietools::quoted(path));
    std::vector<long long> out;
    for (size_t at = 0; at < sizes.out.size();) {
        out.push_back(std::atoll(sizes.out.c_str() + at));
        const size_t end = sizes.out.find('\n', at);
        at = end == std::string::npos ? sizes.out.size() : end + 1;
    }
    return out;
}

// All the bytes of the first video stream's packets in `path`.
inline long long videoBytes(const std::string& path)
{
    const std::vector<long long> sizes = videoPacketSizes(path);
    return std::accumulate(sizes.begin(), sizes.end(), 0LL);
}

// Whether this ffmpeg has the encoder a case's source needs; says the case is skipped when not.
inline bool haveEncoder(const char* caseName, const std::string& encoder)
{
    if (movietools::run("ffmpeg -hide_banner -v error -h encoder=" + encoder + " 2>&1 | grep -q '^Encoder '").status ==
        0)
        return true;
    std::cout << "[ SKIPPED  ] " << caseName << ": no " << encoder << " in this ffmpeg\n";
    return false;
}

// The offered IMA ADPCM sound format; null when it is not offered.
inline const AudioCompressor* imaAdpcm()
{
    static const std::vector<AudioCompressor> choices = audioCompressors();
    const AudioCompressor* ima = nullptr;
    for (const AudioCompressor& c : choices)
        if (c.formatTag == WAVE_FORMAT_IMA_ADPCM)
            ima = &c;
    return ima;
}

// The names in `folder`, sorted.
inline std::vector<std::string> folderNames(const movietools::Folder& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The first sound stream's header and format in an AVI file, all zero when there is none.
struct SoundHeader {
    uint32_t scale = 0, rate = 0, length = 0, sampleSize = 0;
    uint16_t formatTag = 0, blockAlign = 0;
    uint32_t avgBytesPerSec = 0;
};

inline SoundHeader soundHeader(const std::string& path)
{
    SoundHeader h;
    const riff::File file{std::filesystem::path(path)};
    if (file.top().empty())
        return h;
    const riff::Chunk* hdrl = file.top().front().findList(riff::fcc("hdrl"));
    if (!hdrl)
        return h;
    for (const riff::Chunk* strl : hdrl->all(riff::fcc("LIST"))) {
        const riff::Chunk* strh = strl->find(riff::fcc("strh"));
        const riff::Chunk* strf = strl->find(riff::fcc("strf"));
        if (!strh || !strf || file.u32(strh->dataOffset()) != riff::fcc("auds"))
            continue;
        const uint64_t at = strh->dataOffset();
        h.scale = file.u32(at + 20);
        h.rate = file.u32(at + 24);
        h.length = file.u32(at + 32);
        h.sampleSize = file.u32(at + 44);
        h.formatTag = file.u16(strf->dataOffset());
        h.avgBytesPerSec = file.u32(strf->dataOffset() + 8);
        h.blockAlign = file.u16(strf->dataOffset() + 12);
        return h;
    }
    return h;
}

// Both lists of onsets hold as many entries and each entry is within `tolerance` seconds of the
// other's.
inline void expectSameTimes(const std::vector<double>& got, const std::vector<double>& want, double tolerance,
                            const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << "onset " << i;
}

// The sync source flashes and beeps on every whole second; the beep at the start has no silence
// before it to count. Each beep counted is within `tolerance` seconds of its second's flash.
inline void expectBeepsOnFlashes(const std::vector<double>& beeps, const std::vector<double>& flashes, double tolerance)
{
    for (size_t i = 0; i < beeps.size() && i + 1 < flashes.size(); ++i)
        EXPECT_NEAR(beeps[i], flashes[i + 1], tolerance) << "beep " << i << " out of sync";
}

}  // namespace savefixtures
