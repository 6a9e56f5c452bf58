#pragma once

// Spoilt copies of good files, and a watch over the load-failure log, for the tests that check that a resource
// which does not load is reported once, with its reason, and that the program goes on.

#include "core/Core_LoadFailureLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace SpoiledFiles {

enum class Spoil { Missing, Truncated, Garbage };

struct SpoilCase {
    const char* name;
    Spoil spoil;
};

inline const SpoilCase AllSpoils[] = {
    {"missing", Spoil::Missing}, {"truncated", Spoil::Truncated}, {"garbage", Spoil::Garbage}};

inline std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Garbage is the same length as the file and starts with none of the signatures a decoder looks for.
inline std::vector<std::uint8_t> Garbage(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 0x2545F491u;
    for (std::uint8_t& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = std::uint8_t(state >> 24);
    }
    if (!bytes.empty())
        bytes[0] = 'Z';
    return bytes;
}

// Writes the good bytes to path, spoilt as asked: not there at all, cut to their first half, or replaced.
inline void WriteSpoiled(const std::string& path, const std::vector<std::uint8_t>& good, Spoil spoil)
{
    std::remove(path.c_str());
    if (spoil == Spoil::Truncated)
        WriteBytes(path, std::vector<std::uint8_t>(good.begin(), good.begin() + long(good.size() / 2)));
    else if (spoil == Spoil::Garbage)
        WriteBytes(path, Garbage(good.size()));
}

// Empties the load-failure log and captures standard error while it lives; Finish returns what was printed.
class LogWatch {
public:
    LogWatch()
    {
        Core::LoadFailureLog::Clear();
        ::testing::internal::CaptureStderr();
    }
    ~LogWatch()
    {
        if (capturing)
            (void)::testing::internal::GetCapturedStderr();
    }
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    std::string Finish()
    {
        capturing = false;
        return ::testing::internal::GetCapturedStderr();
    }

private:
    bool capturing = true;
};

// The reason recorded for the path, if it is in the log.
inline std::optional<std::string> RecordedReason(const std::string& path)
{
    for (const Core::LoadFailure& entry : Core::LoadFailureLog::GetEntries())
        if (entry.path == path)
            return entry.reason;
    return std::nullopt;
}

// How many lines of the text start with "resource: " and name the file.
inline int ReportLines(const std::string& text, const std::string& fileName)
{
    int count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.rfind("resource: ", 0) == 0 && line.find(fileName) != std::string::npos)
            ++count;
        start = end + 1;
    }
    return count;
}

}  // namespace SpoiledFiles
