/*
 * Moves a pudding back and forth by setting its velocity in each update, with timer and
 * walkingLeft choosing the leg. OnStart records the y of the start line, and the left leg restores
 * it, so the height gained or lost by hopping does not add up over the legs. The object's name
 * picks the hop strength through its index in PuddingNames, which runs parallel to HopStrengths.
 */
#include "game/menus/Sugarloom_menuPudding.h"

#include "framework/Zantra_Random.h"
#include "math/Math_Vector2D.h"

#include <cmath>
#include <iterator>
#include <string_view>

namespace {

constexpr std::string_view PuddingNames[] = {"menuPudding1", "menuPudding2", "menuPudding3"};
static_assert(std::size(PuddingNames) == std::size(menuPudding::HopStrengths));

}  // namespace

menuPudding::menuPudding(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations) : Zantra::Sprite(animations)
{}

menuPudding::menuPudding(const menuPudding& source) : Zantra::Sprite(source)
{}

menuPudding::~menuPudding() = default;

menuPudding* menuPudding::Clone() const
{
    return new menuPudding(*this);
}

const char* menuPudding::GetTypeName() const
{
    return "menuPudding";
}

std::size_t menuPudding::GetSize() const
{
    return sizeof(menuPudding);
}

void menuPudding::OnStart()
{
    startY = GetPositionY();
    timer = 0.0f;
    walkingLeft = true;
    speed = StartSpeed;
}

void menuPudding::Update(float dt)
{
    // Every pudding draws all three strengths every frame, so the draws do not depend on the names.
    std::int32_t strengths[std::size(HopStrengths)];
    for (std::size_t i = 0; i < std::size(HopStrengths); ++i)
        strengths[i] = Zantra::RandomInt(HopStrengths[i]);
    timer += dt;
    if (walkingLeft) {
        if (timer > LegSeconds) {
            walkingLeft = false;
            timer = 0.0f;
        }
        SetFlipHorizontal(false);
        SetPositionY(startY);
        SetVelocity(Math::Vector2D(-speed, 0.0f));
        return;
    }
    if (timer > LegSeconds) {
        walkingLeft = true;
        timer = 0.0f;
    }
    SetFlipHorizontal(true);
    const std::string_view name = GetName().View();
    for (std::size_t i = 0; i < std::size(PuddingNames); ++i) {
        if (name == PuddingNames[i]) {
            // The sine is positive up to about 3.14 s, negative up to about 6.28 s and positive
            // again until the leg ends. With a strength of 10 at 1.57 s the vertical velocity is
            // about 10; a draw of 0 gives a level step.
            SetVelocity(Math::Vector2D(speed, static_cast<float>(strengths[i]) * std::sin(timer)));
            return;
        }
    }
}
