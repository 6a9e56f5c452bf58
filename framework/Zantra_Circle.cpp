/*
 * Keeps a circle outline as a child of the object's group and builds its vertices from one stored
 * radius. Construction from a radius and loading both make a fresh node, a radius change rebuilds
 * the existing one in place, and a copy gets its own clone.
 */
#include "framework/Zantra_Circle.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "engine/Engine_Circle.h"
#include "engine/Engine_TransformationGroup.h"

namespace Zantra {

CORE_REGISTER_CLASS(Circle, "Zantra::Circle");

Circle::Circle(float value) : radius(value)
{
    MakeNode();
}

Circle::Circle(const Circle& source) : GameObject(source), radius(source.radius)
{
    if (source.circleNode != nullptr) {
        circleNode = source.circleNode->Clone();
        GetNode()->AddChild(Core::Ptr<Engine::Node>(circleNode.Get()));
    }
}

Circle::~Circle() = default;

Circle* Circle::Clone() const
{
    return new Circle(*this);
}

const char* Circle::GetTypeName() const
{
    return "Zantra::Circle";
}

std::size_t Circle::GetSize() const
{
    return sizeof(Circle);
}

void Circle::MakeNode()
{
    // The old node leaves the group before the pointer is replaced; otherwise its outline would
    // stay there beside the new one.
    if (circleNode != nullptr)
        GetNode()->RemoveChild(circleNode.Get());
    circleNode = new Engine::Circle(radius, StepDegrees);
    GetNode()->AddChild(Core::Ptr<Engine::Node>(circleNode.Get()));
}

void Circle::SetRadius(float value)
{
    radius = value;
    if (circleNode != nullptr)
        circleNode->BuildVertices(radius, StepDegrees);
    else
        MakeNode();
}

void Circle::ApplyColor(float)
{
    if (circleNode == nullptr)
        return;
    circleNode->SetColor(GetModulationColor());
    circleNode->SetOpacity(GetOpacity());
}

void Circle::Save(Core::File& file)
{
    GameObject::Save(file);
    file.WriteFloat(radius);
}

bool Circle::Load(Core::File& file)
{
    if (!GameObject::Load(file))
        return false;
    // Read into a local, so a failed read leaves the radius and the node as they were.
    float value = 0.0f;
    if (!file.ReadFloat(value))
        return false;
    radius = value;
    MakeNode();
    SetVisible(GetVisible());
    return true;
}

}  // namespace Zantra
