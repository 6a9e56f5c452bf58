#pragma once

#include "core/Core_PoolAllocator.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Core {

class File;

using StringBase = std::basic_string<char, std::char_traits<char>, PoolAllocator<char>>;

// The engine's byte string (no encoding assumed). Texts of up to 15 characters live inside the object; a
// longer text takes capacity + 1 bytes from the small-block pools and returns that many when it grows or is
// released. Offers the whole standard string interface plus the engine's few additions.
class String : public StringBase {
public:
    using StringBase::StringBase;
    using StringBase::operator+=;

    String() noexcept = default;
    String(const StringBase& other) : StringBase(other) {}
    String(StringBase&& other) noexcept : StringBase(std::move(other)) {}
    String(std::string_view text) : StringBase(text.data(), text.size()) {}

    String& operator+=(char c)
    {
        push_back(c);
        return *this;
    }

    // True when the last suffix-length bytes equal suffix (case-sensitive); an empty suffix gives true, one
    // longer than the string false.
    [[nodiscard]] bool EndsWith(std::string_view suffix) const;
    // Removes count bytes at pos when the string is not empty, count > 0 and [pos, pos + count) lies inside
    // the string; otherwise leaves it unchanged.
    String& Remove(std::size_t pos, std::size_t count);
    // The bytes from pos to the end; empty when pos is past the last byte.
    [[nodiscard]] String SubstringFrom(std::size_t pos) const;
    // One 16-bit character per byte, bytes read as Latin-1.
    [[nodiscard]] std::u16string ToWide() const;

    [[nodiscard]] std::string_view View() const noexcept { return std::string_view(data(), size()); }
};

// Formatted as "%i", "%f" (six decimals) and "%.16lf" (sixteen decimals), always in the C locale. Every
// double fits, however large.
String ToString(int value);
String ToString(float value);
String ToString(double value);

// The first followed by the second, with capacity for both reserved before copying.
String operator+(const String& first, const String& second);

// The part after the last backslash; the whole path when it has none.
String GetFileName(const String& path);

// File form: int32 length, then the bytes without terminator.
File& operator<<(File& file, const String& text);
// Reads the file form. A length of 0 or below leaves text unchanged and reads nothing more; a length larger
// than the bytes remaining fails the stream (text unchanged). The text is cut at its first zero byte.
File& operator>>(File& file, String& text);

}  // namespace Core

namespace std {

template <>
struct hash<Core::String> {
    size_t operator()(const Core::String& text) const noexcept { return hash<string_view>()(text.View()); }
};

}  // namespace std
