/*
 * Turns the text of a tile-map file into map sizes, tiles and used cells. The bytes are copied
 * without carriage returns into a cursor, and one forward pass reads the header, then the tiles,
 * then the cell lines. Every step moves the cursor's single offset, so the reads must follow the
 * file's order exactly, and the first one that fails ends the parse. Sizes are checked against
 * their limits before storage is made for them.
 */
#include "collision/Collision_TileMapParser.h"

#include "collision/Collision_TileMap.h"
#include "core/Core_ReadFile.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace Collision2D {

namespace {

// A cursor over the text with its carriage returns dropped: labels skipped by count, numbers read up to their
// terminator.
class TextCursor {
public:
    explicit TextCursor(std::string source) : text(std::move(source)) {}

    // The skipped characters are not compared with any label, so a label of another length would
    // shift every later read. The subtraction cannot wrap, because no method moves offset past the
    // end of the text.
    bool Skip(std::size_t count)
    {
        if (text.size() - offset < count)
            return false;
        offset += count;
        return true;
    }

    bool SkipLine()
    {
        const std::size_t end = text.find('\n', offset);
        if (end == std::string::npos)
            return false;
        offset = end + 1;
        return true;
    }

    // The characters up to the first of terminators (at most MaxDigits of them), then the terminator.
    bool Token(const char* terminators, std::string_view& token)
    {
        // Eleven characters hold the longest int32, -2147483648. The loop looks one place further,
        // since the terminator may follow the eleventh character.
        constexpr std::size_t MaxDigits = 11;
        for (std::size_t i = 0; i <= MaxDigits && offset + i < text.size(); ++i) {
            // strchr also matches the zero that ends the terminator list, so a zero byte in the
            // text has to be ruled out separately.
            if (std::strchr(terminators, text[offset + i]) != nullptr && text[offset + i] != '\0') {
                token = std::string_view(text).substr(offset, i);
                offset += i + 1;
                return true;
            }
        }
        return false;
    }

    // from_chars takes neither leading spaces nor a plus sign, so both are removed first. It must
    // also use up the whole token: "12x" fails, and so does a number beyond int32.
    bool Int(const char* terminators, std::int32_t& value)
    {
        std::string_view token;
        if (!Token(terminators, token))
            return false;
        token = Trim(token);
        if (!token.empty() && token.front() == '+')
            token.remove_prefix(1);
        const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
        return !token.empty() && result.ec == std::errc() && result.ptr == token.data() + token.size();
    }

    // The 11-character limit holds here too: 0.033333333 just fits, and one more digit fails.
    // from_chars accepts "inf" and "nan", which is why the result is tested for being finite.
    bool Float(const char* terminators, float& value)
    {
        std::string_view token;
        if (!Token(terminators, token))
            return false;
        token = Trim(token);
        if (!token.empty() && token.front() == '+')
            token.remove_prefix(1);
        const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
        return !token.empty() && result.ec == std::errc() && result.ptr == token.data() + token.size() &&
               std::isfinite(value);
    }

private:
    static std::string_view Trim(std::string_view token)
    {
        while (!token.empty() && token.front() == ' ')
            token.remove_prefix(1);
        while (!token.empty() && token.back() == ' ')
            token.remove_suffix(1);
        return token;
    }

    std::string text;
    std::size_t offset = 0;
};

bool ParseTile(TextCursor& cursor, Tile& tile)
{
    // Frames of one tile in a file.
    constexpr std::int32_t MaxFileFrames = 1024;
    std::int32_t frames = 0;
    // The frame count is bounded before it sizes the three vectors below. A count of 0 passes, and
    // the number loops then read nothing.
    if (!cursor.SkipLine() || !cursor.Skip(5) || !cursor.Int("\n", frames) || frames < 0 || frames > MaxFileFrames)
        return false;
    std::vector<float> durations(static_cast<std::size_t>(frames));
    std::vector<std::int32_t> images(static_cast<std::size_t>(frames));
    std::vector<std::uint8_t> ids(static_cast<std::size_t>(frames));
    if (!cursor.Skip(11))
        return false;
    // Each number takes its own terminator with it, a space or a line end, so the next Skip starts
    // right after the last number's terminator.
    for (float& duration : durations) {
        if (!cursor.Float(" \n", duration))
            return false;
    }
    if (!cursor.Skip(13))
        return false;
    for (std::int32_t& image : images) {
        if (!cursor.Int(" \n", image))
            return false;
    }
    if (!cursor.Skip(4))
        return false;
    for (std::uint8_t& cellId : ids) {
        std::int32_t value = 0;
        if (!cursor.Int(" \n", value))
            return false;
        // For example, 300 becomes 44 and -1 becomes 255.
        cellId = static_cast<std::uint8_t>(value & 0xFF);
    }
    if (!cursor.Skip(1))
        return false;
    // Runs only once the whole tile has been read, so a failed tile keeps its former state. Init
    // takes images before durations, while the file lists durations first.
    tile.Init(std::move(images), std::move(durations), std::move(ids));
    return true;
}

bool ParseMap(TextCursor& cursor, TileMapFile& map)
{
    std::int32_t tileCount = 0;
    if (!cursor.Skip(3) || !cursor.Int("\n", map.columns) || !cursor.Skip(3) || !cursor.Int("\n", map.rows) ||
        !cursor.Skip(5) || !cursor.Int("\n", map.dimension) || !cursor.Skip(12) || !cursor.Int("\n", tileCount) ||
        !cursor.Skip(1))
        return false;
    // The product is formed in 64 bits so that it cannot overflow, and all limits are tested
    // before the tiles are allocated.
    if (map.columns < 1 || map.columns > TileMap::MaxSide || map.rows < 1 || map.rows > TileMap::MaxSide ||
        static_cast<std::int64_t>(map.columns) * map.rows > TileMap::MaxCells || map.dimension < 1 ||
        map.dimension > TileMap::MaxDimension || tileCount < 0 || tileCount > TileMap::MaxTiles)
        return false;
    map.tiles.resize(static_cast<std::size_t>(tileCount));
    for (Tile& tile : map.tiles) {
        if (!ParseTile(cursor, tile))
            return false;
    }
    std::int32_t lines = 0;
    // The line count needs no upper limit: nothing is sized by it, and each pass consumes text, so
    // too large a count fails when the text runs out.
    if (!cursor.Skip(12) || !cursor.Int("\n", lines) || lines < 0)
        return false;
    map.cells.Reset(map.columns, map.rows);
    for (std::int32_t i = 0; i < lines; ++i) {
        std::int32_t column = 0;
        std::int32_t row = 0;
        std::int32_t tileIndex = 0;
        // For "(3,2,0)" and its line end, this skips the bracket, reads column 3, row 2 and tile
        // 0, then skips the line end. The last line therefore needs its line end too.
        if (!cursor.Skip(1) || !cursor.Int(",", column) || !cursor.Int(",", row) || !cursor.Int(")", tileIndex) ||
            !cursor.Skip(1))
            return false;
        // Lines naming a cell outside the map or a tile outside the tiles are ignored.
        if (column < 0 || column >= map.columns || row < 0 || row >= map.rows || tileIndex < 0 ||
            tileIndex >= tileCount)
            continue;
        Cell& cell = map.cells.Take(column, row);
        cell.myTileIndex = tileIndex;
        cell.isUsed = true;
    }
    return true;
}

}  // namespace

bool ParseTileMapText(const std::uint8_t* bytes, std::size_t size, TileMapFile& out)
{
    // Clears what an earlier parse left in out. A null pointer with size 0 counts as empty text
    // and fails at the first Skip.
    out = TileMapFile();
    if (bytes == nullptr && size != 0)
        return false;
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] != '\r')
            text.push_back(static_cast<char>(bytes[i]));
    }
    TextCursor cursor(std::move(text));
    return ParseMap(cursor, out);
}

// When the file cannot be read, the parser is not called and out keeps its contents.
bool ReadTileMapFile(const char* path, TileMapFile& out)
{
    std::vector<std::uint8_t> bytes;
    return Core::ReadFile(path, MaxTileMapFileBytes, bytes) && ParseTileMapText(bytes.data(), bytes.size(), out);
}

}  // namespace Collision2D
