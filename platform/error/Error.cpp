// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/error/Error.h"

#include <cstring>

namespace platform {

std::string systemReason(int errnoValue)
{
    return std::strerror(errnoValue);
}

void throwFileError(const std::string& what, const std::string& path, int errnoValue)
{
    throw Error(ErrorKind::File, what + " " + path + ": " + systemReason(errnoValue));
}

}  // namespace platform
