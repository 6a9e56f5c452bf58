// Feeds arbitrary bytes to the loaders of the collision records, the engine and the tile-map file parser. The
// first byte picks the kind; the rest is the stored record or the file (tests/collision/Test_Collision_FuzzSeeds.cpp
// writes the seeds). A loaded record is saved again and, where it can run, used once, so a load that accepted bad data
// shows up here.

#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Grid.h"
#include "collision/Collision_ObjectId.h"
#include "collision/Collision_Results.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "collision/Collision_TileMap.h"
#include "core/Core_MemoryFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

enum RecordKind : std::uint8_t {
    ActorRecord,
    ResultsRecord,
    DynamicObjectRecord,
    GridRecord,
    StaticCircleRecord,
    StaticLineSegmentRecord,
    EngineRecord,
    TileMapFile,
    TileMapRecord,
    RecordKindCount
};

template <typename Record>
void SaveAgain(const Record& record)
{
    Core::MemoryFile out;
    record.Save(out);
}

void LoadOne(RecordKind kind, Core::File& file)
{
    switch (kind) {
    case ActorRecord: {
        auto* actor = new Collision2D::CollisionActor();
        if (actor->Load(file)) {
            SaveAgain(*actor);
            // A loaded actor drives an object through every frame it holds.
            Collision2D::DynamicObject object;
            if (object.SetCollisionFrame(actor, 0, 0)) {
                for (std::size_t a = 0; a < actor->GetAnimationCount(); ++a) {
                    object.SetCurrentCollisionFrame(static_cast<std::int32_t>(a), 0, a % 2 == 1, a % 3 == 1);
                    object.SetPosition(Math::Vector2D(static_cast<float>(a), 1.0f));
                    object.FrameUpdate();
                }
            }
        }
        Collision2D::CollisionActor::DeleteTree(actor);
        break;
    }
    case ResultsRecord: {
        Collision2D::CollisionResults results;
        if (results.Load(file)) {
            SaveAgain(results);
            results.Reset();
            results.CommitDGEO_C();
            results.CurrentTileMapContact().AddNewEntry(Collision2D::TMAP_DATA());
        }
        break;
    }
    case DynamicObjectRecord: {
        Collision2D::DynamicObject object{Collision2D::DynamicObject::ForLoading()};
        if (object.Load(file)) {
            SaveAgain(object);
            object.AddPartner(1);
            object.FrameUpdate();
        }
        break;
    }
    case GridRecord: {
        Collision2D::CollisionGrid grid;
        if (grid.Load(file)) {
            SaveAgain(grid);
            std::int32_t column = 0;
            std::int32_t row = 0;
            grid.CellOfPoint(1e20f, -1e20f, column, row);
            grid.AddDynamicObjectToCell(column, row, 1);
            grid.RegisterStaticLineSegment(Math::LineSegment2D(Math::Vector2D(-5, -5), Math::Vector2D(500, 300)), 1);
        }
        break;
    }
    case StaticCircleRecord: {
        Collision2D::StaticCollisionCircle circle;
        if (circle.Load(file))
            SaveAgain(circle);
        break;
    }
    case StaticLineSegmentRecord: {
        Collision2D::StaticCollisionLineSegment segment;
        if (segment.Load(file))
            SaveAgain(segment);
        break;
    }
    case EngineRecord: {
        Collision2D::CollisionEngine engine;
        if (engine.Load(file)) {
            SaveAgain(engine);
            // A loaded engine runs a pass; its objects have no actor until relinked, its tile maps do.
            engine.Update(1.0f / 60.0f);
        }
        break;
    }
    case TileMapFile: {
        std::vector<std::uint8_t> text(static_cast<std::size_t>(file.GetBytesRemaining()));
        if (!text.empty())
            file.Read(text.data(), text.size());
        Collision2D::TileMap map;
        if (map.ParseInformation(text.data(), text.size())) {
            SaveAgain(map);
            map.Update(0.5f);
        }
        break;
    }
    case TileMapRecord: {
        Collision2D::TileMap map;
        if (map.Load(file)) {
            SaveAgain(map);
            map.Update(0.5f);
            (void)map.GetNeighbourCellId(Math::Vector2D(40.0f, 40.0f), 5);
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const auto kind = static_cast<RecordKind>(data[0] % RecordKindCount);
    Core::MemoryFile file(data + 1, size - 1);
    LoadOne(kind, file);
    // Loads replace process-wide values; each input starts from the same ones.
    Collision2D::SetMaximumInterpolationValue(Collision2D::DefaultMaximumInterpolationValue);
    Collision2D::StaticCollisionCircle::ResetIdCounter();
    Collision2D::StaticCollisionLineSegment::ResetIdCounter();
    Collision2D::TileMap::ResetIdCounter();
    Collision2D::SetLayerIdCounter(0);
    return 0;
}
