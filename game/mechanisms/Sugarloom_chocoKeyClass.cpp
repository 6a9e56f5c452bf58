/*
 * Keeps the tally of carried keys on one template object and makes the collectible copies from it.
 * Doors read the tally through GetKeyCount before they call UseKey, while SpawnChocoKey is static
 * and finds the template by name.
 */
#include "game/mechanisms/Sugarloom_chocoKeyClass.h"

#include "framework/Zantra_Layer.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "physics/Physics_MassProperties.h"

chocoKeyClass::chocoKeyClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

chocoKeyClass::~chocoKeyClass() = default;

chocoKeyClass* chocoKeyClass::Clone() const
{
    return new chocoKeyClass(*this);
}

const char* chocoKeyClass::GetTypeName() const
{
    return "chocoKeyClass";
}

std::size_t chocoKeyClass::GetSize() const
{
    return sizeof(chocoKeyClass);
}

void chocoKeyClass::OnStart()
{
    keyCount = 0;
}

void chocoKeyClass::AddKey()
{
    ++keyCount;
}

void chocoKeyClass::UseKey()
{
    if (keyCount > 0)
        --keyCount;
}

Zantra::GameObject* chocoKeyClass::SpawnChocoKey(const Zantra::Engines& from, float x, float y)
{
    const Zantra::Sprite* master = FindGameObject<Zantra::Sprite>(from, Names::ChocoKeyMaster);
    Zantra::Layer* layer = GetCurrentLayer(from, 1);
    if (master == nullptr || layer == nullptr)
        return nullptr;
    Core::Ptr<Zantra::GameObject> key(master->Clone());
    // Renamed before it joins the layer, so that a lookup of the template's name does not land on
    // this copy and its separate count.
    key->SetName(Core::String("_chocoKey"));
    key->SetPosition(x, y);
    key->SetMassProperties(Physics2D::MassProperties(0.0f, 0.0f, Math::Vector2D()));
    layer->AddGameObject(key.Get(), false, nullptr);
    // The local Ptr ends here, so the raw pointer is returned only if the layer took the key.
    return key->GetLayer() == layer ? key.Get() : nullptr;
}
