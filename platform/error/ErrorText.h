// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of a caught exception in the user's language, for a message box or the command
// line's standard error: a platform::Error's pattern translated and filled with its arguments,
// a fixed message translated where the catalogue has it, anything else as it stands.
#include "platform/error/Error.h"

#include <QCoreApplication>
#include <QString>

#include <exception>
#include <new>

namespace platform {

inline QString errorText(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const Error*>(&e)) {
        if (error->pattern().empty())
            return QCoreApplication::translate("platform::Error", error->what());
        // One pass over the pattern, so that a %-sign in an argument (a file name) stays as it is.
        const QString pattern = QCoreApplication::translate("platform::Error", error->pattern().c_str());
        const std::vector<std::string>& arguments = error->arguments();
        QString text;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const int n = i + 1 < pattern.size() ? pattern.at(i + 1).digitValue() : -1;
            if (pattern.at(i) == QLatin1Char('%') && n >= 1 && static_cast<std::size_t>(n) <= arguments.size()) {
                text += QString::fromStdString(arguments[static_cast<std::size_t>(n - 1)]);
                ++i;
            } else {
                text += pattern.at(i);
            }
        }
        return text;
    }
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return QCoreApplication::translate("platform::Error", "Out of memory");
    return QString::fromLocal8Bit(e.what());
}

}  // namespace platform
