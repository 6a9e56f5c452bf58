/*
 * Adds up unpaused time and, once enough has passed, fires a shot downward from the sprite's own
 * position; the name test in Update keeps the master idle, since it shares this class with its
 * clones.
 */
#include "game/enemies/Sugarloom_finalpoppingEnemy.h"

#include "game/Sugarloom_MyGame.h"
#include "game/enemies/Sugarloom_projectileClass.h"
#include "math/Math_Vector2D.h"

finalpoppingEnemy::finalpoppingEnemy(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

finalpoppingEnemy::~finalpoppingEnemy() = default;

finalpoppingEnemy* finalpoppingEnemy::Clone() const
{
    return new finalpoppingEnemy(*this);
}

const char* finalpoppingEnemy::GetTypeName() const
{
    return "finalpoppingEnemy";
}

std::size_t finalpoppingEnemy::GetSize() const
{
    return sizeof(finalpoppingEnemy);
}

void finalpoppingEnemy::OnStart()
{
    dropTime = 0.0f;
    projectileSpeed = ProjectileSpeed;
}

void finalpoppingEnemy::Shoot(float dx, float dy, float x, float y)
{
    projectileClass::Fire(GetEngines(), Math::Vector2D(dx, dy), Math::Vector2D(x, y), projectileSpeed);
}

void finalpoppingEnemy::Update(float dt)
{
    if (GetName().View() != "finalpoppingEnemy")
        return;
    const MyGame* game = MyGame::Of(GetEngines());
    if (game == nullptr || game->paused)
        return;
    dropTime += dt;
    if (dropTime > DropSeconds) {
        Shoot(0.0f, -1.0f, GetPositionX(), GetPositionY());
        // Restarting at zero drops the excess: with steps of 0.25 s the fourth reaches 1.0 and
        // fires, and the extra 0.15 is lost. A long frame therefore gives one shot, not several.
        dropTime = 0.0f;
    }
}
