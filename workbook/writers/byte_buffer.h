#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

/// A growing run of bytes with little-endian number appends, the byte order of every binary
/// spreadsheet format we write. Patch* rewrites a value already appended (a length or an
/// offset that is known only later).
class ByteBuffer {
public:
    void U8(std::uint8_t value) { m_bytes.push_back(static_cast<char>(value)); }
    void U16(std::uint16_t value) { append(value); }
    void U32(std::uint32_t value) { append(value); }
    void U64(std::uint64_t value) { append(value); }
    void F64(double value) { append(std::bit_cast<std::uint64_t>(value)); }
    void Bytes(std::string_view bytes) { m_bytes.append(bytes); }
    void Zeros(std::size_t count) { m_bytes.append(count, '\0'); }

    void PatchU16(std::size_t offset, std::uint16_t value) { patch(offset, value); }
    void PatchU32(std::size_t offset, std::uint32_t value) { patch(offset, value); }

    std::size_t Size() const { return m_bytes.size(); }
    void Reserve(std::size_t bytes) { m_bytes.reserve(bytes); }
    const std::string& Data() const { return m_bytes; }
    std::string& Data() { return m_bytes; }

private:
    // Values are copied in the machine's own order, which is the files' order on every platform
    // the client is built for.
    static_assert(std::endian::native == std::endian::little);

    template <typename T> void append(T value) {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        m_bytes.append(raw, sizeof(T));
    }
    template <typename T> void patch(std::size_t offset, T value) {
        std::memcpy(m_bytes.data() + offset, &value, sizeof(T));
    }

    std::string m_bytes;
};
