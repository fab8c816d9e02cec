// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/Presets.h"

#include "platform/media/AviOptions.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cstring>

namespace platform::avi {

namespace {

// Squeezel's settings file: <XDG config folder>/squeezel/squeezel.conf.
QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/squeezel/squeezel.conf");
}

// std::tolower is undefined for negative values, hence the cast to unsigned char. It works a byte
// at a time, so letters that take several bytes in UTF-8 are not folded as characters.
std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The dwQuality that stands for a rate factor or a quantiser (crfForQuality and
// qscaleForQuality give them back).
constexpr uint32_t qualityForCrf(int crf)
{
    // Maps 51..0 onto 0..10000, and adding 25, half the divisor, rounds to the nearest: 23 gives
    // 280025 / 51 = 5490. The factor must not exceed 51, or the negative result wraps in the cast.
    return static_cast<uint32_t>(((51 - crf) * 10000 + 25) / 51);
}
constexpr uint32_t qualityForQScale(int q)
{
    // The same for quantisers 31..1: 3 gives 280015 / 30 = 9333, 31 gives 0 and 1 gives 10000.
    return static_cast<uint32_t>(((31 - q) * 10000 + 15) / 30);
}

}  // namespace

const std::vector<Preset>& builtInPresets()
{
    // Built once, on the first call, so the returned reference stays valid for the rest of the
    // program.
    static const std::vector<Preset> presets = [] {
        std::vector<Preset> out;
        Preset web;
        // The macro only marks the text for translation and leaves it in English; presetTitle
        // looks it up later, so the context here must match the one used there.
        web.name = QT_TRANSLATE_NOOP("platform::avi::Presets", "Share on the web");
        web.container = "mp4";
        web.fccHandler = fourCC("H264");
        web.quality = qualityForCrf(23);
        web.soundTag = 0x00FF;  // AAC
        web.soundBitRate = 160000;
        out.push_back(web);
        Preset archive;
        archive.name = QT_TRANSLATE_NOOP("platform::avi::Presets", "Archive without loss");
        archive.container = "matroska";
        // Quality stays at its default, which applyVideoSettings takes as no quality asked for.
        archive.fccHandler = fourCC("FFV1");
        archive.soundTag = 0xF1AC;  // FLAC
        out.push_back(archive);
        Preset edit;
        edit.name = QT_TRANSLATE_NOOP("platform::avi::Presets", "Edit");
        edit.container = "avi";
        edit.fccHandler = fourCC("MJPG");
        edit.quality = qualityForQScale(3);
        edit.soundTag = WAVE_FORMAT_PCM;
        // Needed beside the tag: applyPreset accepts a PCM compressor only when its bits per
        // sample are equal to these.
        edit.soundBits = 16;
        out.push_back(edit);
        Preset small;
        small.name = QT_TRANSLATE_NOOP("platform::avi::Presets", "Small");
        small.container = "mp4";
        small.fccHandler = fourCC("H264");
        small.quality = qualityForCrf(28);
        small.soundTag = 0x00FF;
        small.soundBitRate = 96000;
        // applyPreset does not read this limit; whoever applies the preset has to take it from
        // here.
        small.maxHeight = 720;
        out.push_back(small);
        // Container, compressor and sound tag keep their empty defaults, so the streams are copied
        // and presetContainer picks the container from the source's path.
        Preset same;
        same.name = QT_TRANSLATE_NOOP("platform::avi::Presets", "As the source");
        out.push_back(same);
        for (Preset& p : out)
            p.builtIn = true;
        return out;
    }();
    return presets;
}

std::vector<Preset> userPresets()
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    // A missing file or array gives a count of 0, and so an empty list.
    const int count = settings.beginReadArray(QStringLiteral("Presets"));
    std::vector<Preset> out;
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        Preset p;
        p.name = settings.value(QStringLiteral("name")).toString().toStdString();
        // A nameless entry could not be found again. As saveUserPreset rewrites the array from
        // this list, the next save also drops it from the file.
        if (p.name.empty())
            continue;
        p.container = settings.value(QStringLiteral("container")).toString().toStdString();
        p.fccHandler = settings.value(QStringLiteral("compressor"), 0u).toUInt();
        p.quality = settings.value(QStringLiteral("quality"), 0xFFFFFFFFu).toUInt();
        p.soundTag = static_cast<uint16_t>(settings.value(QStringLiteral("soundFormat"), 0u).toUInt());
        p.soundBits = static_cast<uint16_t>(settings.value(QStringLiteral("soundBits"), 0u).toUInt());
        p.soundBitRate = settings.value(QStringLiteral("soundBitRate"), 0).toInt();
        p.maxHeight = settings.value(QStringLiteral("maxHeight"), 0).toInt();
        out.push_back(std::move(p));
    }
    settings.endArray();
    return out;
}

std::vector<Preset> allPresets()
{
    // A copy, so that callers can reorder or change the list without touching the shared built-in
    // one.
    std::vector<Preset> out = builtInPresets();
    for (Preset& p : userPresets())
        out.push_back(std::move(p));
    return out;
}

std::string presetTitle(const Preset& preset)
{
    return preset.builtIn ? QCoreApplication::translate("platform::avi::Presets", preset.name.c_str()).toStdString()
                          : preset.name;
}

std::optional<Preset> findPreset(const std::string& name)
{
    const std::string wanted = lower(name);
    // The user's own first: a user's preset may take a built-in one's translated name.
    std::vector<Preset> all = allPresets();
    // Stable, so that within each group the earlier preset still wins when two names match.
    std::stable_partition(all.begin(), all.end(), [](const Preset& p) { return !p.builtIn; });
    for (const Preset& p : all)
        if (lower(p.name) == wanted || lower(presetTitle(p)) == wanted)
            return p;
    return std::nullopt;
}

void saveUserPreset(const Preset& preset)
{
    std::vector<Preset> kept = userPresets();
    // Names are compared exactly here, while findPreset ignores case: "Web" and "web" are kept as
    // two presets, and a search finds the one saved first.
    const auto same = std::find_if(kept.begin(), kept.end(), [&](const Preset& p) { return p.name == preset.name; });
    if (same != kept.end())
        *same = preset;
    else
        kept.push_back(preset);
    QSettings settings(settingsFile(), QSettings::IniFormat);
    // Clears the whole array first, so no entries or keys of the earlier one outlive the rewrite.
    settings.remove(QStringLiteral("Presets"));
    settings.beginWriteArray(QStringLiteral("Presets"), static_cast<int>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i) {
        const Preset& p = kept[i];
        settings.setArrayIndex(static_cast<int>(i));
        settings.setValue(QStringLiteral("name"), QString::fromStdString(p.name));
        settings.setValue(QStringLiteral("container"), QString::fromStdString(p.container));
        settings.setValue(QStringLiteral("compressor"), p.fccHandler);
        settings.setValue(QStringLiteral("quality"), p.quality);
        settings.setValue(QStringLiteral("soundFormat"), p.soundTag);
        settings.setValue(QStringLiteral("soundBits"), p.soundBits);
        settings.setValue(QStringLiteral("soundBitRate"), p.soundBitRate);
        settings.setValue(QStringLiteral("maxHeight"), p.maxHeight);
    }
    settings.endArray();
    settings.sync();
}

std::string presetContainer(const Preset& preset, const std::string& sourcePath)
{
    if (!preset.container.empty())
        return preset.container;
    const std::string own = containerForName(sourcePath);
    // The source's own container counts only if the copy can write it. For "avi" the path must
    // also end in .avi, in either case; otherwise the answer falls through to Matroska.
    for (const SaveContainer& c : saveContainers())
        if (c.muxer == own && (own != "avi" || lower(sourcePath).ends_with(".avi")))
            return own;
    // Matroska holds nearly every codec a source can have.
    return own == "mov" ? "mp4" : "matroska";
}

void applyPreset(const Preset& preset, const PSourceStream& video, CompressOptions* videoRecord,
                 const PSourceStream& audio, CompressOptions* audioRecord)
{
    if (video && videoRecord) {
        videoRecord->fccType = streamtypeVIDEO;
        videoRecord->fccHandler = preset.fccHandler;
        videoRecord->dwQuality = preset.quality;
        videoRecord->dwFlags = AVICOMPRESSF_VALID;  // the compressor's own key frames, no data rate
        // Format and parameters belong to the compressor chosen before and must not reach the new
        // one. The old data rate and key frame numbers may stay, as applyVideoSettings ignores
        // them without their flags.
        videoRecord->lpFormat.clear();
        videoRecord->lpParms.clear();
    }
    if (!audio || !audioRecord)
        return;
    audioRecord->fccType = streamtypeAUDIO;
    // Only the interleave choice survives from the old flags.
    audioRecord->dwFlags = (audioRecord->dwFlags & AVICOMPRESSF_INTERLEAVE) | AVICOMPRESSF_VALID;
    // The source's own format stands for copied sound. It also remains the result when no
    // compressor of the container matches the preset below.
    audioRecord->lpFormat = audio->format();
    if (!preset.soundTag)
        return;
    WaveFormatEx source;
    std::memcpy(&source, audio->format().data(), std::min(audio->format().size(), sizeof source));
    const std::string container = presetContainer(preset, audio->path());
    for (const AudioCompressor& c : audioCompressors(container)) {
        if (c.formatTag != preset.soundTag || (c.formatTag == WAVE_FORMAT_PCM && c.bitsPerSample != preset.soundBits))
            continue;
        // The source's rate where the format takes it, else the nearest it takes.
        int rate = static_cast<int>(source.nSamplesPerSec ? source.nSamplesPerSec : 48000);
        // An empty list accepts any rate. With 32000 and 48000 on offer, a 44100 source gets
        // 48000, which is 3900 away against 12100; on a tie the one listed first wins.
        if (!c.sampleRates.empty() &&
            std::find(c.sampleRates.begin(), c.sampleRates.end(), rate) == c.sampleRates.end())
            rate = *std::min_element(c.sampleRates.begin(), c.sampleRates.end(),
                                     [rate](int a, int b) { return std::abs(a - rate) < std::abs(b - rate); });
        // A source that states 0 channels gets 1, and six channels become two where the format
        // takes two. The inner max keeps the upper bound from falling below 1, which std::clamp
        // does not allow.
        const int channels = std::clamp<int>(source.nChannels, 1, std::max(c.maxChannels, 1));
        audioRecord->lpFormat = waveFormatFor(c, rate, channels, preset.soundBitRate);
        return;
    }
}

// The reverse of applyPreset. A null record leaves its fields at the defaults, meaning copied, and
// maxHeight stays 0 because the records do not hold it.
Preset presetOf(const std::string& name, const std::string& container, const CompressOptions* videoRecord,
                const PSourceStream& audio, const CompressOptions* audioRecord)
{
    Preset p;
    p.name = name;
    p.container = container;
    if (videoRecord) {
        p.fccHandler = videoRecord->fccHandler;
        p.quality = videoRecord->dwQuality;
    }
    // A format equal to the source's means copied sound, so the tag stays 0. The size test must
    // pass before the header is copied out below.
    if (audio && audioRecord && audioRecord->lpFormat.size() >= sizeof(WaveFormatEx) &&
        audioRecord->lpFormat != audio->format()) {
        WaveFormatEx wfx;
        std::memcpy(&wfx, audioRecord->lpFormat.data(), sizeof wfx);
        p.soundTag = wfx.wFormatTag;
        p.soundBits = wfx.wFormatTag == WAVE_FORMAT_PCM ? wfx.wBitsPerSample : 0;
        // The header counts bytes and the preset bits: 20000 bytes per second become 160000.
        p.soundBitRate = static_cast<int>(wfx.nAvgBytesPerSec * 8);
    }
    return p;
}

}  // namespace platform::avi
