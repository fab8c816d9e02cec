#pragma once
// A whole file read into memory in one piece.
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

}  // namespace bitmap
