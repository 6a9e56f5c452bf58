/*
 * Runs a tile's frame animation and moves it to and from a file. The three frame lists run in
 * parallel, with the length of ids as the frame count and currentFrame as their shared index; Init
 * and Load replace them together, and Update advances the frame. Save and Load must keep the same
 * field order.
 */
#include "collision/Collision_Tile.h"

#include "collision/Collision_RecordIO.h"
#include "core/Core_File.h"

namespace Collision2D {

namespace {

// Frames a stored tile may hold; each stored frame takes 9 bytes.
constexpr std::int32_t MaxFrames = 1 << 16;
// Image number 4, duration 4, id 1; it has to follow what Save writes per frame.
constexpr std::uint32_t FrameRecordBytes = 9;

}  // namespace

void Tile::Init(std::vector<std::int32_t> frameImages, std::vector<float> frameDurations,
                std::vector<std::uint8_t> frameIds)
{
    // The lists must be equally long: the count comes from ids alone, and the other two are
    // indexed by it unchecked.
    images = std::move(frameImages);
    durations = std::move(frameDurations);
    ids = std::move(frameIds);
    currentFrame = 0;
    elapsedTime = 0.0f;
    isActivated = true;
}

void Tile::Update(float frameTime)
{
    const std::int32_t count = GetFrameCount();
    if (!isActivated || count <= 1)
        return;
    elapsedTime += frameTime;
    if (durations[static_cast<std::size_t>(currentFrame)] <= elapsedTime) {
        // Time beyond the duration is dropped, not carried over: 0.08 s plus a step of 0.05 s on a
        // 0.1 s frame moves on and restarts at 0.
        elapsedTime = 0.0f;
        currentFrame = (currentFrame + 1) % count;
    }
}

std::uint8_t Tile::GetCurrentId() const
{
    return ids.empty() ? NoTileId : ids[static_cast<std::size_t>(currentFrame)];
}

std::int32_t Tile::GetCurrentImage() const
{
    return images.empty() ? 0 : images[static_cast<std::size_t>(currentFrame)];
}

void Tile::Save(Core::File& file) const
{
    file.WriteInt32(GetFrameCount());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        file.WriteInt32(images[i]);
        file.WriteFloat(durations[i]);
        file.WriteUInt8(ids[i]);
    }
    file.WriteInt32(currentFrame);
    file.WriteFloat(elapsedTime);
    file.WriteUInt8(isActivated ? 1 : 0);
}

bool Tile::Load(Core::File& file)
{
    std::int32_t count = 0;
    if (!ReadCount(file, count, MaxFrames, FrameRecordBytes))
        return false;
    // Read into locals first, so that a failed load leaves the tile as it was.
    std::vector<std::int32_t> loadedImages(static_cast<std::size_t>(count));
    std::vector<float> loadedDurations(static_cast<std::size_t>(count));
    std::vector<std::uint8_t> loadedIds(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < loadedIds.size(); ++i) {
        if (!file.ReadInt32(loadedImages[i]) || !ReadFinite(file, loadedDurations[i]) || !file.ReadUInt8(loadedIds[i]))
            return false;
    }
    std::int32_t frame = 0;
    float elapsed = 0.0f;
    std::uint8_t activated = 0;
    // The current frame indexes the frame lists.
    if (!ReadInt32InRange(file, frame, 0, count == 0 ? 0 : count - 1) || !ReadFinite(file, elapsed) ||
        !ReadFlag(file, activated))
        return false;
    images = std::move(loadedImages);
    durations = std::move(loadedDurations);
    ids = std::move(loadedIds);
    currentFrame = frame;
    elapsedTime = elapsed;
    isActivated = activated != 0;
    return true;
}

}  // namespace Collision2D
