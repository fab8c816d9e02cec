// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole file read into memory in one piece.
#include "platform/files/UniqueFd.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace bitmap {

class FileBytes {
public:
    // Reads all of `path`. Throws a File error naming the file when it cannot be opened or read.
    static FileBytes read(const std::string& path);

    const std::uint8_t* data() const { return m_data.get(); }
    std::size_t size() const { return m_size; }
    std::span<const std::uint8_t> span() const { return {m_data.get(), m_size}; }

private:
    std::unique_ptr<std::uint8_t[]> m_data;
    std::size_t m_size = 0;
};

// An open file read piece by piece at given offsets; what lies past its end reads as nothing.
class FileReader {
public:
    // Opens `path`. Throws a File error naming the file when it cannot be opened.
    explicit FileReader(const std::string& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    std::int64_t size() const { return m_size; }

    // Reads up to `count` bytes at `offset` into `dest`, stopping at the end of the file; returns
    // the bytes read. Throws a File error when the read fails.
    std::int64_t readAt(std::int64_t offset, std::uint8_t* dest, std::int64_t count) const;

private:
    std::string m_path;
    platform::UniqueFd m_fd;
    std::int64_t m_size = 0;
};

}  // namespace bitmap
