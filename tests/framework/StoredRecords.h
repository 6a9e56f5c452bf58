#pragma once
// Stored game objects and layers written by hand, field by field as GameObject::Save and Layer::Save write them, so
// that a test can store what no game makes: an object listed twice, a support or layer that does not list what names
// it, lists by the ten thousand.
#include "core/Core_MemoryFile.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace FrameworkTest {

class RecordWriter {
public:
    // A reference to an object of the stream; the class name matters only where the id is new.
    RecordWriter& Reference(const char* className, std::int32_t id)
    {
        file.WriteUInt8(1);
        file.WriteText(className, std::strlen(className));
        file.WriteInt32(id);
        return *this;
    }
    RecordWriter& Back(std::int32_t id) { return Reference("", id); }
    RecordWriter& Null()
    {
        file.WriteUInt8(0);
        return *this;
    }

    // A new game object: its fields up to its mounts, of which mounts references follow, then its support and layer
    // references, then Rest.
    RecordWriter& Object(std::int32_t id, std::int32_t mounts)
    {
        Reference("Zantra::GameObject", id);
        for (int i = 0; i < 5; ++i)  // position, centre, angle
            file.WriteFloat(0.0f);
        file.WriteInt32(mounts);
        return *this;
    }
    // The fields after the support and layer references: no name, the default look, lifetime and ids, no script.
    RecordWriter& Rest()
    {
        file.WriteText("", 0);
        for (int i = 0; i < 7; ++i)  // scale, opacity, modulation colour
            file.WriteFloat(1.0f);
        file.WriteBool(true);
        for (float value : {-1.0f, 0.0f, 0.0f})  // lifetime, age, z order
            file.WriteFloat(value);
        for (int i = 0; i < 3; ++i)  // unique, collision and physics ids
            file.WriteUInt32(0);
        for (bool flag : {false, false, true, false, false})
            file.WriteBool(flag);
        file.WriteText("", 0);
        file.WriteBool(false);
        file.WriteBool(false);
        return *this;
    }
    // A new game object with no mounts, support or layer.
    RecordWriter& Plain(std::int32_t id) { return Object(id, 0).Null().Null().Rest(); }

    // A new layer up to its id map, of which entries (Entry each) follow, then LayerRest.
    RecordWriter& Layer(std::int32_t id, std::int32_t entries)
    {
        Reference("Zantra::Layer", id);
        file.WriteText("", 0);
        for (float value : {0.0f, 1.0f, 1.0f, 0.0f})  // z order, scale, rotation
            file.WriteFloat(value);
        file.WriteUInt32(0);
        file.WriteBool(false);
        file.WriteUInt8(0);
        file.WriteInt32(0);  // no names
        file.WriteInt32(entries);
        return *this;
    }
    // One id of the map; the object's reference follows.
    RecordWriter& Entry(std::uint32_t key)
    {
        file.WriteUInt32(key);
        return *this;
    }
    // Empty pending lists and the collision display and grid settings.
    RecordWriter& LayerRest()
    {
        file.WriteInt32(0);
        file.WriteInt32(0);
        file.WriteBool(false);
        file.WriteBool(false);
        for (int i = 0; i < 10; ++i)  // two colours, grid origin
            file.WriteFloat(0.0f);
        for (int i = 0; i < 3; ++i)  // grid width, height, cell
            file.WriteInt32(0);
        return *this;
    }

    RecordWriter& Int(std::int32_t value)
    {
        file.WriteInt32(value);
        return *this;
    }
    // A level's fields after its layers and viewports: clear colour, no name, no music player, loaded, cleared, no
    // script (its layers holding no sprite, nothing follows).
    RecordWriter& LevelRest()
    {
        for (float value : {0.0f, 0.0f, 0.0f, 1.0f})
            file.WriteFloat(value);
        file.WriteText("", 0);
        Null();
        file.WriteUInt8(0);
        file.WriteUInt8(1);
        file.WriteText("", 0);
        return *this;
    }

    [[nodiscard]] std::vector<std::uint8_t> Get() const
    {
        const Core::MemoryBuffer& buffer = file.GetBuffer();
        return std::vector<std::uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
    }

private:
    Core::MemoryFile file;
};

// Object 1 lists 2, 2 again, 3 (whose own support 4 lists it) and 5 (which lists 1), and names 5 as its support: 1
// links 2 alone, 5 being the topmost support above it.
inline std::vector<std::uint8_t> MountsRepeatedAndClosingACycle()
{
    RecordWriter stream;
    stream.Object(1, 4).Plain(2).Back(2);
    stream.Object(3, 0).Object(4, 1).Back(3).Null().Null().Rest().Null().Rest();
    stream.Object(5, 1).Back(1).Null().Null().Rest();
    stream.Back(5).Null().Rest();
    return stream.Get();
}

// Object 1 mounts object 2, which lists object 1 while it loads, and names no support itself.
inline std::vector<std::uint8_t> MountedByASupportReadInsideIt()
{
    RecordWriter stream;
    stream.Object(1, 1).Object(2, 1).Back(1).Null().Null().Rest();
    stream.Null().Null().Rest();
    return stream.Get();
}

// Layer 1 maps object 2 under ids 10 and 11; layer 3 maps it too.
inline std::vector<std::uint8_t> ObjectInTwoLayers()
{
    RecordWriter stream;
    stream.Layer(1, 2).Entry(10).Plain(2).Entry(11).Back(2).LayerRest();
    stream.Layer(3, 1).Entry(10).Back(2).LayerRest();
    return stream.Get();
}

// Level 1 lists layer 2 listed times; the layer maps object 3 under entries ids.
inline std::vector<std::uint8_t> LevelListingALayerOverAndOver(std::int32_t entries, std::int32_t listed)
{
    RecordWriter stream;
    stream.Reference("Zantra::Level", 1);
    stream.Int(listed).Layer(2, entries).Entry(0).Plain(3);
    for (std::int32_t key = 1; key < entries; ++key)
        stream.Entry(static_cast<std::uint32_t>(key)).Back(3);
    stream.LayerRest();
    for (std::int32_t i = 1; i < listed; ++i)
        stream.Back(2);
    stream.Int(0);  // no viewports
    stream.LevelRest();
    return stream.Get();
}

}  // namespace FrameworkTest
