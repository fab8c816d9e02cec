// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/UserText.h"

#include "platform/error/Error.h"

#include <QCoreApplication>

namespace platform::avi {

// Translates the pattern before filling it, so the arguments go in as given and are not themselves
// looked up.
std::string userText(const char* pattern, const std::vector<std::string>& arguments)
{
    return fillPattern(QCoreApplication::translate("platform::avi::AviOptions", pattern).toStdString(), arguments);
}

}  // namespace platform::avi
