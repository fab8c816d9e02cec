// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line beside the gauge during a save: how long the save has run, how long it will still
// take at the pace so far, and how many pictures it writes a second, so a slow compressor shows
// itself as slow from its first percent on.
#include <QElapsedTimer>
#include <QString>

#include <cstdint>

namespace squeezel {

// "0:12 elapsed, 0:17 left, 31 frames/s" for `percent` (0..100) done after `elapsedMs` of a
// copy of `frames` pictures (0: a movie without pictures, then no rate). Before the first percent
// only the elapsed time is known.
QString saveProgressLine(int64_t elapsedMs, int percent, uint32_t frames);

class SaveClock {
public:
    void start() { m_clock.start(); }
    QString line(int percent, uint32_t frames) const { return saveProgressLine(m_clock.elapsed(), percent, frames); }

private:
    QElapsedTimer m_clock;
};

}  // namespace squeezel
