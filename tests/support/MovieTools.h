// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test helpers for movie files: making sources with the ffmpeg command line and checking results
// with ffprobe and ffmpeg, the tools we did not write. Header-only; needs Qt Core.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace movietools {

struct Run {
    int status = -1;
    std::string out;
};

// Runs a shell command line (test-made arguments only) and returns its exit status and stdout.
inline Run run(const std::string& command)
{
    Run r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.out.append(buffer, n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// ffmpeg -y <args> <path>; returns true when it succeeded.
inline bool ffmpeg(const std::string& args, const std::string& path)
{
    return run("ffmpeg -nostdin -hide_banner -loglevel error -y " + args + " " + quoted(path) + " 2>&1").status == 0;
}

// Standard test inputs: a moving test picture and a tone.
inline std::string videoInput(double seconds, int rate = 25, const std::string& size = "160x120")
{
    return "-f lavfi -i testsrc=size=" + size + ":rate=" + std::to_string(rate) +
           ":duration=" + std::to_string(seconds);
}
inline std::string audioInput(double seconds, int rate = 44100, int channels = 2)
{
    return "-f lavfi -i sine=frequency=440:sample_rate=" + std::to_string(rate) +
           ":duration=" + std::to_string(seconds) + (channels == 2 ? " -ac 2" : " -ac 1");
}

// ffprobe's view of a file: streams (with counted frames) and the container.
inline QJsonObject probe(const std::string& path)
{
    const Run r = run("ffprobe -v error -count_frames -show_format -show_streams -of json " + quoted(path));
    if (r.status != 0)
        return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
}

inline QJsonArray streams(const QJsonObject& probed)
{
    return probed.value("streams").toArray();
}

inline QJsonObject stream(const QJsonObject& probed, const QString& type, int nth = 0)
{
    for (const auto& s : streams(probed))
        if (s.toObject().value("codec_type").toString() == type && nth-- == 0)
            return s.toObject();
    return {};
}

inline long long number(const QJsonObject& o, const char* key)
{
    return o.value(key).toString().toLongLong();
}
inline double real(const QJsonObject& o, const char* key)
{
    return o.value(key).toString().toDouble();
}

// The number of sound samples per channel the first sound stream decodes to.
inline long long decodedSamples(const std::string& path)
{
    const Run r = run("ffmpeg -nostdin -v error -i " + quoted(path) + " -map 0:a:0 -ac 1 -f s16le - | wc -c");
    return r.status == 0 ? std::stoll(r.out) / 2 : -1;
}

// The packets of the selected streams as `ffmpeg -c copy -f framemd5` lists them (comments left out).
inline std::string packetHashes(const std::string& path, const std::string& maps = "-map 0")
{
    const Run r = run("ffmpeg -nostdin -v error -i " + quoted(path) + " " + maps +
                      " -c copy -f framemd5 - | grep -v '^#'");
    return r.status == 0 ? r.out : std::string();
}

// The messages ffmpeg gives while decoding every stream of a file (empty when it decodes clean).
inline std::string decodeMessages(const std::string& path)
{
    const Run r = run("ffmpeg -nostdin -hide_banner -v error -i " + quoted(path) + " -map 0 -f null - 2>&1");
    return r.status == 0 ? r.out : "exit status " + std::to_string(r.status) + ": " + r.out;
}

// A sync source's inputs: a white flash and a 1 kHz beep of 40 ms at every whole second, on black
// and silence, for ffmpeg's arguments before the codec choices. A length just past a whole second
// ends the source inside its last beep.
inline std::string syncInputs(double seconds, int audioRate = 44100, int channels = 1, int fps = 25,
                              const std::string& size = "64x48")
{
    const std::string beep = "if(lt(mod(t\\,1)\\,0.04)\\,0.8*sin(2*PI*1000*t)\\,0)";
    std::string beeps = beep;
    for (int c = 1; c < channels; ++c)
        beeps += "|" + beep;
    return "-f lavfi -i \"color=c=black:s=" + size + ":r=" + std::to_string(fps) + ":d=" + std::to_string(seconds) +
           ",drawbox=c=white:t=fill:enable='lt(mod(t\\,1)\\,0.04)'\" -f lavfi -i \"aevalsrc='" + beeps +
           "':s=" + std::to_string(audioRate) + ":d=" + std::to_string(seconds) + "\"";
}

// Times (seconds) at which the first sound stream goes from silence to sound, as silencedetect
// measures them. A source that ends inside a beep has no closing silence to count.
inline std::vector<double> beepOnsets(const std::string& path)
{
    const Run r = run("ffmpeg -nostdin -hide_banner -nostats -i " + quoted(path) +
                      " -map 0:a:0 -af silencedetect=n=-30dB:d=0.2 -f null - 2>&1");
    std::vector<double> onsets;
    for (size_t at = r.out.find("silence_end: "); at != std::string::npos; at = r.out.find("silence_end: ", at + 1))
        onsets.push_back(std::atof(r.out.c_str() + at + 13));
    return onsets;
}

// Times (seconds) of the frames of the first video stream that turn bright after a dark one,
// from signalstats' average luma.
inline std::vector<double> flashOnsets(const std::string& path)
{
    const Run r = run(
        "ffmpeg -nostdin -hide_banner -v error -i " + quoted(path) +
        " -map 0:v:0 -vf signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=- -f null - 2>/dev/null");
    std::vector<double> onsets;
    double time = 0;
    bool bright = false;
    for (size_t at = 0; at < r.out.size();) {
        const size_t end = r.out.find('\n', at);
        const std::string line = r.out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? r.out.size() : end + 1;
        if (const size_t p = line.find("pts_time:"); p != std::string::npos)
            time = std::atof(line.c_str() + p + 9);
        else if (const size_t y = line.find("YAVG="); y != std::string::npos) {
            const bool now = std::atof(line.c_str() + y + 5) > 128;
            if (now && !bright)
                onsets.push_back(time);
            bright = now;
        }
    }
    return onsets;
}

inline void put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline std::string chunk(const char* id, const std::string& body)
{
    std::string s(id, 4);
    put32(s, static_cast<uint32_t>(body.size()));
    s += body;
    if (body.size() % 2)
        s += '\0';
    return s;
}
inline std::string list(const char* type, const std::string& body)
{
    return chunk("LIST", std::string(type, 4) + body);
}

// A well-formed AVI file whose only stream is a text stream.
inline std::string textOnlyAvi()
{
    std::string avih;
    for (uint32_t v : {40000u, 0u, 0u, 0x10u, 1u, 0u, 1u, 0u, 0u, 0u, 0u, 0u, 0u, 0u})
        put32(avih, v);
    std::string strh = "txts";
    for (uint32_t v : {0u, 0u, 0u, 0u, 1u, 1u, 0u, 1u, 8u, 0xFFFFFFFFu, 0u, 0u, 0u})
        put32(strh, v);
    const std::string strl = list("strl", chunk("strh", strh) + chunk("strf", std::string(4, '\0')));
    const std::string hdrl = list("hdrl", chunk("avih", avih) + strl);
    const std::string movi = list("movi", chunk("00tx", "text"));
    std::string idx;
    idx += "00tx";
    put32(idx, 0x10);
    put32(idx, 4);
    put32(idx, 4);
    std::string riff = "AVI " + hdrl + movi + chunk("idx1", idx);
    std::string out = "RIFF";
    put32(out, static_cast<uint32_t>(riff.size()));
    return out + riff;
}

// A private folder for one test, removed at the end.
class Folder {
public:
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "movietest.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
    }
    ~Folder() { std::filesystem::remove_all(m_path); }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace movietools
