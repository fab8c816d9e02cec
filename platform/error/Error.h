// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one exception type of our platform layer. Platform failures inside a handler are thrown as
// `platform::Error`; the handler's guard (Application.h) shows them in the standard error box and
// the program goes on.
//
// Messages are written in English. One shown to the user is either a fixed text marked with
// QT_TRANSLATE_NOOP("platform::Error", ...) or an English pattern with %1, %2, ... (marked the
// same way) and the arguments that fill it: what() is the English text, and errorText()
// (ErrorText.h) the text in the user's language.
#include <stdexcept>
#include <string>
#include <vector>

// Marks a text for the translation catalogues without translating it here (the same definition
// as Qt's, for the code of ours that does not use Qt).
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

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

// `pattern` with %1, %2, ... (up to %9) replaced by `arguments`, in order.
std::string fillPattern(const std::string& pattern, const std::vector<std::string>& arguments);

class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}
    // The message `pattern` filled with `arguments`; the pattern is kept for its translation.
    Error(ErrorKind kind, const char* pattern, std::vector<std::string> arguments)
        : std::runtime_error(fillPattern(pattern, arguments)), m_kind(kind), m_pattern(pattern),
          m_arguments(std::move(arguments))
    {
    }
    ErrorKind kind() const noexcept { return m_kind; }
    // The English pattern of the message, empty for a fixed message (what() alone).
    const std::string& pattern() const noexcept { return m_pattern; }
    const std::vector<std::string>& arguments() const noexcept { return m_arguments; }

private:
    ErrorKind m_kind;
    std::string m_pattern;
    std::vector<std::string> m_arguments;
};

// Throws a File error from `pattern` ("Cannot open %1: %2", marked for translation), the file's
// name as %1 and the system's reason for `errnoValue` as %2.
[[noreturn]] void throwFileError(const char* pattern, const std::string& path, int errnoValue);

// The system's text for an errno value ("No space left on device").
std::string systemReason(int errnoValue);

}  // namespace platform
