// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/error/Error.h"

#include <cstring>

namespace platform {

// Builds the texts of platform errors: throwFileError pairs the path with the system's reason, and
// Error's constructor merges them into the pattern through fillPattern.
std::string systemReason(int errnoValue)
{
    return std::strerror(errnoValue);
}

std::string fillPattern(const std::string& pattern, const std::vector<std::string>& arguments)
{
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // Anything else is copied literally, such as "%0" or "%3" with two arguments. Inserted
        // text isn't scanned again, so a path containing "%2" survives.
        if (pattern[i] == '%' && next >= '1' && next <= '9' &&
            static_cast<std::size_t>(next - '1') < arguments.size()) {
            text += arguments[static_cast<std::size_t>(next - '1')];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

void throwFileError(const char* pattern, const std::string& path, int errnoValue)
{
    throw Error(ErrorKind::File, pattern, {path, systemReason(errnoValue)});
}

}  // namespace platform
