/*
 * Reaches into the stage's running level for the enemy tests: it adds cloned shots to the level's
 * play layer and looks objects up by name.
 */
#include "EnemyScene.h"

#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sprite.h"
#include "game/Sugarloom_FindGameObject.h"

namespace PlayerTest {

Zantra::Layer& EnemyScene::PlayLayer() const
{
    // Both pointers are dereferenced unchecked, so a current level with this layer must exist
    // before a test calls this or Shot.
    return *Game().GetCurrentLevel()->GetLayer(1);
}

Core::Ptr<Zantra::Sprite> EnemyScene::Shot(float x, float y, float vx, float vy)
{
    const auto* master = Find<Zantra::Sprite>("chocolate_bits");
    // A stage without the master gives null, which the test has to check.
    if (master == nullptr)
        return nullptr;
    Core::Ptr<Zantra::Sprite> shot(static_cast<Zantra::Sprite*>(master->Clone()));
    shot->SetName(Core::String("_choco"));
    shot->SetOldPosition(Math::Vector2D(x, y));
    shot->SetVelocity(Math::Vector2D(vx, vy));
    shot->SetVisible(true);
    PlayLayer().AddGameObject(shot.Get(), false, nullptr);
    return shot;
}

std::vector<Zantra::GameObject*> EnemyScene::Named(const char* name) const
{
    std::vector<Zantra::GameObject*> named;
    GetGameObjectsByName(name, named);
    return named;
}

}  // namespace PlayerTest
