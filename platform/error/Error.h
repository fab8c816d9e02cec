// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one exception type of our platform layer. Platform failures inside a handler are thrown as
// `platform::Error`; the handler's guard (Application.h) shows them in the standard error box and
// the program goes on.
#include <stdexcept>
#include <string>

namespace platform {

enum class ErrorKind {
    File,            // a file cannot be opened, read, written, renamed or removed
    InvalidPicture,  // data that is not a bitmap the reader accepts
    Printer,         // the printer or print job failed
    Clipboard,       // the clipboard cannot be read or written
    Window,          // an X window vanished or cannot be reached
    Avi,             // reading or writing a movie failed
    Memory,          // a block cannot be had
};

class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}
    ErrorKind kind() const noexcept { return m_kind; }

private:
    ErrorKind m_kind;
};

// Throws a File error whose text names the file and the system's reason for `errnoValue`.
[[noreturn]] void throwFileError(const std::string& what, const std::string& path, int errnoValue);

// The system's text for an errno value ("No space left on device").
std::string systemReason(int errnoValue);

}  // namespace platform
