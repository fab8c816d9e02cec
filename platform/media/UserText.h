// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The media layer's texts for the user (the compressors' and sound formats' notes, the names of
// our own choices), in the user's language as UTF-8: `pattern`, marked with
// QT_TRANSLATE_NOOP("platform::avi::AviOptions", ...), translated, its %1, %2, ... filled with
// `arguments`. Names that come from FFmpeg stay as FFmpeg gives them.
#include <string>
#include <vector>

namespace platform::avi {

std::string userText(const char* pattern, const std::vector<std::string>& arguments = {});

}  // namespace platform::avi
