// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Setting the start of an AVI file's streams after a writer has finished it: the stream header's
// dwStart, in the stream's own units (its dwScale / dwRate), says how long after the file's start
// the stream begins. A muxer that writes the header before it has seen the streams' first times
// leaves it 0, and a stream that starts late then plays early.
#include <cstdint>
#include <span>

namespace platform::avi {

// Writes `starts[i]` into the i-th stream header of the AVI file open for reading and writing on
// `fd` (a 0 leaves that header as it is). Returns false, changing nothing, when the file's header
// list does not hold as many stream headers as there are starts.
bool writeStreamStarts(int fd, std::span<const std::uint32_t> starts);

}  // namespace platform::avi
