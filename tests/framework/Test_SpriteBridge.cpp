// The sprite's side of the collision bridge: the displays of its collision shapes and bounding rectangle, the
// collision actor a loaded sprite gives its collision object back, and the level's rows of collision partners
// across a stored game (collision engine first, then the level, as a saved game holds them).

#include "BridgeSupport.h"
#include "StreamHelpers.h"

#include "collision/Collision_Animation.h"
#include "collision/Collision_Frame.h"
#include "collision/Collision_Results.h"
#include "core/Core_MemoryFile.h"
#include "framework/Zantra_Circle.h"
#include "framework/Zantra_CollisionData.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Line.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Math::Vector2D;
using Zantra::GameObject;
using Zantra::Sprite;

// Animation 0 shows three segments (user ids 1 to 3) and a circle; animation 1 two segments and no circle.
Collision2D::CollisionActor* MakeShrinkingActor()
{
    auto* actor = new Collision2D::CollisionActor();
    auto* wide = new Collision2D::CollisionAnimation();
    auto* frame = new Collision2D::CollisionFrame();
    frame->SetBoundingRectangle(Collision2D::ZanRect(10.0f, -20.0f, 20.0f, -10.0f), true);
    frame->AddLineSegment(Vector2D(-20, -10), Vector2D(-20, 10), 1, true);
    frame->AddLineSegment(Vector2D(-20, 10), Vector2D(20, 10), 2, true);
    frame->AddLineSegment(Vector2D(20, 10), Vector2D(20, -10), 3, true);
    frame->AddCircle(Vector2D(5, 0), 4.0f, 10, true);
    wide->AddCollisionFrame(frame);
    actor->AddCollisionAnimation(wide);
    auto* narrow = new Collision2D::CollisionAnimation();
    frame = new Collision2D::CollisionFrame();
    frame->SetBoundingRectangle(Collision2D::ZanRect(5.0f, -5.0f, 5.0f, -5.0f), true);
    frame->AddLineSegment(Vector2D(-5, -5), Vector2D(-5, 5), 1, true);
    frame->AddLineSegment(Vector2D(-5, 5), Vector2D(5, 5), 2, true);
    narrow->AddCollisionFrame(frame);
    actor->AddCollisionAnimation(narrow);
    return actor;
}

class SpriteBridge : public FrameworkTest::BridgeFixture {
protected:
    // A sprite of two one-frame animations of the solid sheet, with a collision object of the shrinking actor
    // (collision asset 1), at (100, 100) on the layer.
    Core::Ptr<Sprite> MakeSprite()
    {
        const Core::String sheet(FrameworkTest::AnimationPath("SolidSheet.png").c_str());
        std::vector<Core::Ptr<Zantra::SpriteAnimation>> animations;
        animations.emplace_back(new Zantra::SpriteAnimation(sheet, 3, 2, {1.0f}));
        animations.emplace_back(new Zantra::SpriteAnimation(sheet, 3, 2, {1.0f}));
        Core::Ptr<Sprite> sprite(new Sprite(animations));
        sprite->SetPosition(100.0f, 100.0f);
        sprite->SetZOrder(1.0f);
        layer->AddGameObject(sprite.Get());
        layer->Update(0.0f);
        auto* dynamic = new Collision2D::DynamicObject();
        dynamic->SetCollisionFrame(shrinking, 0, 0);
        dynamic->SetPosition(sprite->GetPosition());
        dynamic->ResetMotion();
        sprite->AddCollision(dynamic, layer->GetCollisionId());
        sprite->SetCollisionActorIndex(1);
        return sprite;
    }

    // One frame as the game runs it: collision pass, then the layer's update (which shows the shapes); a
    // second layer update lets the new display objects join.
    void Frame()
    {
        CollisionPass();
        layer->Update(0.0f);
        layer->Update(0.0f);
    }

    std::size_t LayerObjects() const { return layer->GetGameObjectsCount(); }

    void SetUp() override
    {
        BridgeFixture::SetUp();
        shrinking = MakeShrinkingActor();
        game->AddCollisionAssets(shrinking);
    }

    Collision2D::CollisionActor* shrinking = nullptr;
};

TEST_F(SpriteBridge, CollisionDataShowsTheCurrentShapesOnceAndFollowsTheFrame)
{
    Core::Ptr<Sprite> sprite = MakeSprite();
    const Math::Color green(0.0f, 1.0f, 0.0f, 1.0f);
    sprite->SetCollisionDataColor(green);
    sprite->SetVisibleCollisionData(true);
    Frame();
    ASSERT_EQ(sprite->GetSegmentDisplays().size(), 3u);
    ASSERT_EQ(sprite->GetCircleDisplays().size(), 1u);
    EXPECT_EQ(sprite->GetShownSegmentCount(), 3);
    EXPECT_EQ(sprite->GetShownCircleCount(), 1);
    EXPECT_EQ(LayerObjects(), 5u);
    auto* top = dynamic_cast<Zantra::Line*>(sprite->GetSegmentDisplays()[1].Get());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetPointA(), Vector2D(80.0f, 110.0f));
    EXPECT_EQ(top->GetPointB(), Vector2D(120.0f, 110.0f));
    EXPECT_EQ(top->GetModulationColor().g, 1.0f);
    EXPECT_FLOAT_EQ(top->GetZOrder(), 1.1f);
    EXPECT_TRUE(top->GetVisible());
    auto* circle = dynamic_cast<Zantra::Circle*>(sprite->GetCircleDisplays()[0].Get());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->GetPosition(), Vector2D(105.0f, 100.0f));
    EXPECT_EQ(circle->GetRadius(), 4.0f);

    // Shown again, and a moved sprite: the same objects move, none is added.
    sprite->SetVisibleCollisionData(true);
    sprite->SetPosition(110.0f, 100.0f);
    Frame();
    EXPECT_EQ(LayerObjects(), 5u);
    EXPECT_EQ(sprite->GetSegmentDisplays()[1].Get(), top);
    EXPECT_EQ(top->GetPointA(), Vector2D(90.0f, 110.0f));

    // A frame with two segments and no circle: two lines move, the third and the circle stay where they were.
    const Vector2D thirdA = static_cast<Zantra::Line*>(sprite->GetSegmentDisplays()[2].Get())->GetPointA();
    sprite->SetCurrentAnimationIndex(1, false);
    layer->Update(0.0f);  // hands the new frame to the collision object
    Frame();
    EXPECT_EQ(sprite->GetShownSegmentCount(), 2);
    EXPECT_EQ(sprite->GetShownCircleCount(), 0);
    EXPECT_EQ(LayerObjects(), 5u);
    EXPECT_EQ(top->GetPointA(), Vector2D(105.0f, 105.0f));
    EXPECT_EQ(static_cast<Zantra::Line*>(sprite->GetSegmentDisplays()[2].Get())->GetPointA(), thirdA);

    // Off: every display object leaves the layer.
    sprite->SetVisibleCollisionData(false);
    layer->Update(0.0f);
    EXPECT_TRUE(sprite->GetSegmentDisplays().empty());
    EXPECT_TRUE(sprite->GetCircleDisplays().empty());
    EXPECT_EQ(LayerObjects(), 1u);
}

TEST_F(SpriteBridge, ADisplayDestroyedElsewhereIsReplaced)
{
    Core::Ptr<Sprite> sprite = MakeSprite();
    sprite->SetVisibleCollisionData(true);
    Frame();
    Core::Ptr<GameObject> first = sprite->GetSegmentDisplays()[0];
    first->Destroy();
    Frame();
    EXPECT_EQ(LayerObjects(), 5u);
    EXPECT_NE(sprite->GetSegmentDisplays()[0].Get(), first.Get());
    EXPECT_TRUE(first->IsReleased());
}

TEST_F(SpriteBridge, BoundingRectangleOutlinesTheCurrentRectangle)
{
    Core::Ptr<Sprite> sprite = MakeSprite();
    sprite->SetVisibleBoundingRectangle(true);
    Frame();
    const Collision2D::ZanRect r = sprite->GetCollisionObject()->GetCurrentBoundingRectangle();
    const Vector2D corners[4] = {Vector2D(r.left, r.top), Vector2D(r.right, r.top), Vector2D(r.right, r.bottom),
                                 Vector2D(r.left, r.bottom)};
    for (std::size_t edge = 0; edge < Sprite::OutlineEdges; ++edge) {
        SCOPED_TRACE(edge);
        auto* line = dynamic_cast<Zantra::Line*>(sprite->GetOutline(edge));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetPointA(), corners[edge]);
        EXPECT_EQ(line->GetPointB(), corners[(edge + 1) % 4]);
    }
    EXPECT_EQ(corners[0], Vector2D(80.0f, 110.0f));
    EXPECT_EQ(LayerObjects(), 5u);
    sprite->SetVisibleBoundingRectangle(true);
    Frame();
    EXPECT_EQ(LayerObjects(), 5u);
    sprite->SetVisibleBoundingRectangle(false);
    layer->Update(0.0f);
    EXPECT_EQ(sprite->GetOutline(0), nullptr);
    EXPECT_EQ(LayerObjects(), 1u);
}

TEST_F(SpriteBridge, ASpriteWithoutActorIndexShowsNothing)
{
    Core::Ptr<Sprite> sprite = MakeSprite();
    sprite->SetCollisionActorIndex(-1);
    sprite->SetVisibleCollisionData(true);
    sprite->SetVisibleBoundingRectangle(true);
    Frame();
    EXPECT_EQ(LayerObjects(), 1u);
    EXPECT_TRUE(sprite->GetSegmentDisplays().empty());
}

// A stored game's collision part and level: the engine's layers (with every object's results), then the
// level with its layers, objects and collision-partner rows.
class StoredGame : public SpriteBridge {
protected:
    void SetUp() override
    {
        SpriteBridge::SetUp();
        level = new Zantra::Level();
        level->AddLayer(layer.Get());
    }
    void TearDown() override
    {
        level = nullptr;
        SpriteBridge::TearDown();
    }

    Core::Ptr<Sprite> PlaceSprite(const char* name, const Vector2D& at)
    {
        Core::Ptr<Sprite> sprite(new Sprite(std::vector<Core::Ptr<Zantra::SpriteAnimation>>()));
        sprite->SetName(Core::String(name));
        sprite->SetPosition(at);
        sprite->SetCollisionActorIndex(0);
        layer->AddGameObject(sprite.Get());
        EXPECT_NE(Collide(*sprite, FrameworkTest::RectangleTested), nullptr);
        return sprite;
    }

    std::vector<std::uint8_t> Store()
    {
        Core::MemoryFile file;
        Engine().Save(file);
        file.WriteObject(level.Get());
        const Core::MemoryBuffer& buffer = file.GetBuffer();
        return std::vector<std::uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
    }

    // Ends the running level, then reads the stored engine and level back; null when the stream fails.
    Core::Ptr<Zantra::Level> Restore(const std::vector<std::uint8_t>& bytes)
    {
        level->Unload();
        level = nullptr;
        layer = nullptr;
        Core::MemoryFile file(bytes.data(), bytes.size());
        if (!Engine().Load(file))
            return Core::Ptr<Zantra::Level>();
        Core::Ptr<Core::Object> object(file.ReadObject());
        if (file.HasFailed())
            return Core::Ptr<Zantra::Level>();
        return Core::Ptr<Zantra::Level>(dynamic_cast<Zantra::Level*>(object.Get()));
    }

    static Sprite* Named(const Zantra::Level& from, const char* name)
    {
        std::vector<GameObject*> found;
        from.GetGameObjectsByName(Core::String(name), found);
        return found.size() == 1 ? dynamic_cast<Sprite*>(found[0]) : nullptr;
    }

    static std::uint32_t TailWord(const std::vector<std::uint8_t>& bytes, std::size_t fromEnd)
    {
        std::uint32_t word = 0;
        const std::size_t at = bytes.size() - 4 * fromEnd;
        for (int i = 3; i >= 0; --i)
            word = word << 8 | bytes[at + static_cast<std::size_t>(i)];
        return word;
    }

    Core::Ptr<Zantra::Level> level;
};

TEST_F(StoredGame, PartnerRowsHoldEachSpritesPartnersAndLinkThemOnLoad)
{
    Core::Ptr<Sprite> player = PlaceSprite("playerObject", Vector2D(100, 100));
    Core::Ptr<Sprite> enemy = PlaceSprite("enemy", Vector2D(115, 100));
    Core::Ptr<Sprite> far = PlaceSprite("far", Vector2D(400, 300));
    layer->Update(0.0f);
    CollisionPass();
    ASSERT_EQ(player->GetCollisionData().GetNumberOfCollidedSprites(false), 1);

    // The level's record ends with the rows, sprites in id order: the player's partner, then the enemy's.
    const std::vector<std::uint8_t> bytes = Store();
    EXPECT_EQ(TailWord(bytes, 2), enemy->GetID());
    EXPECT_EQ(TailWord(bytes, 1), player->GetID());
    const std::uint32_t playerId = player->GetID();
    player = nullptr;
    enemy = nullptr;
    far = nullptr;

    Core::Ptr<Zantra::Level> loaded = Restore(bytes);
    ASSERT_NE(loaded.Get(), nullptr);
    Sprite* loadedPlayer = Named(*loaded, "playerObject");
    Sprite* loadedEnemy = Named(*loaded, "enemy");
    ASSERT_NE(loadedPlayer, nullptr);
    ASSERT_NE(loadedEnemy, nullptr);
    EXPECT_EQ(loadedPlayer->GetID(), playerId);
    EXPECT_EQ(Sprite::FindByUniqueId(playerId, loaded.Get()), loadedPlayer);
    EXPECT_EQ(Sprite::FindByUniqueId(0xFFFFFFF0u, loaded.Get()), nullptr);

    // The restored results carry the partner objects, and their ids name the loaded sprites.
    const Zantra::CollisionData data = loadedEnemy->GetCollisionData();
    ASSERT_EQ(data.GetNumberOfCollidedSprites(false), 1);
    EXPECT_EQ(data.GetRectangleContact(0)->owner, loadedPlayer);
    EXPECT_EQ(data.GetCollidedSprite(0, false), loadedPlayer);
    EXPECT_TRUE(data.IsCollidedWithSprite(Core::String("playerObject"), false));
    EXPECT_EQ(loadedPlayer->GetCollisionData().GetRectangleContact(0)->owner, loadedEnemy);
    loaded->Unload();
}

TEST_F(StoredGame, AContactWithoutPartnerStoresTheMissingIdAndLinksNothing)
{
    Core::Ptr<Sprite> player = PlaceSprite("playerObject", Vector2D(100, 100));
    Core::Ptr<Sprite> enemy = PlaceSprite("enemy", Vector2D(115, 100));
    layer->Update(0.0f);
    CollisionPass();
    enemy->RemoveCollision();
    const std::vector<std::uint8_t> bytes = Store();
    EXPECT_EQ(TailWord(bytes, 1), GameObject::MissingPartnerId);
    player = nullptr;
    enemy = nullptr;

    Core::Ptr<Zantra::Level> loaded = Restore(bytes);
    ASSERT_NE(loaded.Get(), nullptr);
    Sprite* loadedPlayer = Named(*loaded, "playerObject");
    ASSERT_NE(loadedPlayer, nullptr);
    ASSERT_EQ(loadedPlayer->GetCollisionData().GetNumberOfCollidedSprites(false), 1);
    EXPECT_EQ(loadedPlayer->GetCollisionData().GetRectangleContact(0)->owner, nullptr);
    loaded->Unload();
}

TEST_F(StoredGame, RowsShorterThanTheRestoredCountsFailTheLoad)
{
    Core::Ptr<Sprite> player = PlaceSprite("playerObject", Vector2D(100, 100));
    Core::Ptr<Sprite> enemy = PlaceSprite("enemy", Vector2D(115, 100));
    layer->Update(0.0f);
    CollisionPass();
    std::vector<std::uint8_t> bytes = Store();
    player = nullptr;
    enemy = nullptr;
    bytes.resize(bytes.size() - 2);
    EXPECT_EQ(Restore(bytes).Get(), nullptr);
}

TEST_F(StoredGame, ALoadedSpriteGivesItsCollisionObjectTheActorBack)
{
    Core::Ptr<Sprite> player = PlaceSprite("playerObject", Vector2D(100, 100));
    Core::Ptr<Sprite> stray = PlaceSprite("stray", Vector2D(300, 300));
    stray->SetCollisionActorIndex(7);  // no such collision asset
    layer->Update(0.0f);
    const std::vector<std::uint8_t> bytes = Store();
    player = nullptr;
    stray = nullptr;

    Core::Ptr<Zantra::Level> loaded = Restore(bytes);
    ASSERT_NE(loaded.Get(), nullptr);
    Sprite* loadedPlayer = Named(*loaded, "playerObject");
    ASSERT_NE(loadedPlayer, nullptr);
    Collision2D::DynamicObject* object = loadedPlayer->GetCollisionObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetOwner(), loadedPlayer);
    EXPECT_EQ(object->GetCollisionActor(), box);
    EXPECT_NE(object->GetCurrentFrame(), nullptr);
    // The stray keeps no actor, and nothing outside the assets is touched.
    Sprite* loadedStray = Named(*loaded, "stray");
    ASSERT_NE(loadedStray, nullptr);
    ASSERT_NE(loadedStray->GetCollisionObject(), nullptr);
    EXPECT_EQ(loadedStray->GetCollisionObject()->GetOwner(), loadedStray);
    EXPECT_EQ(loadedStray->GetCollisionObject()->GetCollisionActor(), nullptr);
    // With its actor back the object takes part in the next pass again.
    loadedPlayer->SetPosition(290.0f, 300.0f);
    CollisionPass();
    EXPECT_EQ(object->GetCollisionActor(), box);
    loaded->Unload();
}

}  // namespace
