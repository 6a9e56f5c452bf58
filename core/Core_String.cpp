/*
 * Implements the byte string's slicing, number formatting, joining and length-prefixed file form.
 * Out-of-range positions are answered with an empty or unchanged string instead of an exception.
 * Numbers are formatted by std::to_chars into a stack buffer, which keeps the result independent
 * of the locale.
 */
#include "core/Core_String.h"

#include "core/Core_File.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace Core {

namespace {

// The longest fixed-notation double with sixteen decimals: sign, 309 integer digits, point, 16 decimals.
constexpr std::size_t NumberBufferBytes = 512;
constexpr int FloatDecimals = 6;
constexpr int DoubleDecimals = 16;

template <class Value>
String FormatFixed(Value value, int decimals)
{
    char buffer[NumberBufferBytes];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return String();
    return String(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

}  // namespace

bool String::EndsWith(std::string_view suffix) const
{
    return suffix.size() <= size() && View().substr(size() - suffix.size()) == suffix;
}

String& String::Remove(std::size_t pos, std::size_t count)
{
    // The last test subtracts instead of adding, since pos + count could wrap for a huge count;
    // pos < size() comes first so the subtraction cannot wrap either. With size 5 and pos 3, a
    // count of 2 is removed, a count of 3 changes nothing.
    if (!empty() && count > 0 && pos < size() && count <= size() - pos)
        erase(pos, count);
    return *this;
}

String String::SubstringFrom(std::size_t pos) const
{
    if (pos >= size())
        return String();
    return String(data() + pos, size() - pos);
}

std::u16string String::ToWide() const
{
    std::u16string wide;
    wide.reserve(size());
    // Going through unsigned char matters where char is signed: byte 0xE9 becomes 0x00E9, not the
    // sign-extended 0xFFE9.
    for (const char c : *this)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return wide;
}

String ToString(int value)
{
    char buffer[NumberBufferBytes];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return String(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

String ToString(float value)
{
    return FormatFixed(value, FloatDecimals);
}

String ToString(double value)
{
    return FormatFixed(value, DoubleDecimals);
}

String operator+(const String& first, const String& second)
{
    String joined;
    joined.reserve(first.size() + second.size());
    joined.append(first);
    joined.append(second);
    return joined;
}

String GetFileName(const String& path)
{
    const std::size_t slash = path.rfind('\\');
    return slash == String::npos ? path : path.SubstringFrom(slash + 1);
}

File& operator<<(File& file, const String& text)
{
    file.WriteText(text.data(), text.size());
    return file;
}

File& operator>>(File& file, String& text)
{
    std::int32_t length = 0;
    if (!file.ReadInt32(length) || length <= 0)
        return file;
    const std::size_t bytes = static_cast<std::size_t>(length);
    // Tested before the buffer is allocated, so a damaged length cannot request gigabytes.
    if (bytes > file.GetBytesRemaining()) {
        file.MarkFailed();
        return file;
    }
    // Filled separately so that text keeps its old value when the read fails.
    String read(bytes, '\0');
    if (!file.Read(read.data(), bytes))
        return file;
    read.resize(std::strlen(read.c_str()));
    text = std::move(read);
    return file;
}

}  // namespace Core
