/*
 * Keeps one segment in a lines node hung under the object's own node, which is also the sole store
 * of the end points. MakeNode builds a fresh node for the two-point constructor, for Load and for
 * a first SetPointA or SetPointB, while copying clones the source's node. The getters read the
 * ends back from segment 0 and drop z, and Save writes what they return.
 */
#include "framework/Zantra_Line.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "engine/Engine_Lines.h"
#include "engine/Engine_TransformationGroup.h"
#include "math/Math_Vector3D.h"

namespace Zantra {

CORE_REGISTER_CLASS(Line, "Zantra::Line");

Line::Line(const Math::Vector2D& a, const Math::Vector2D& b)
{
    MakeNode(a, b);
}

Line::Line(const Line& source) : GameObject(source)
{
    // The copy gets its own node, so moving its ends leaves the source alone.
    if (source.linesNode != nullptr) {
        linesNode = source.linesNode->Clone();
        GetNode()->AddChild(Core::Ptr<Engine::Node>(linesNode.Get()));
    }
}

Line::~Line() = default;

Line* Line::Clone() const
{
    return new Line(*this);
}

const char* Line::GetTypeName() const
{
    return "Zantra::Line";
}

std::size_t Line::GetSize() const
{
    return sizeof(Line);
}

void Line::MakeNode(const Math::Vector2D& a, const Math::Vector2D& b)
{
    // The old node has to leave the tree before linesNode is replaced, or both segments would stay
    // under the object.
    if (linesNode != nullptr)
        GetNode()->RemoveChild(linesNode.Get());
    linesNode = new Engine::Lines();
    linesNode->AddSegment(Math::Vector3D(a.x, a.y, 0.0f), Math::Vector3D(b.x, b.y, 0.0f));
    linesNode->SetColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    GetNode()->AddChild(Core::Ptr<Engine::Node>(linesNode.Get()));
}

void Line::SetPointA(const Math::Vector2D& point)
{
    // SetPointA with (3, 4) on a line without a node makes a segment of no length from (3, 4) to
    // (3, 4); SetPointB then moves the other end.
    if (linesNode == nullptr)
        MakeNode(point, point);
    else
        linesNode->SetSegmentStart(0, Math::Vector3D(point.x, point.y, 0.0f));
}

void Line::SetPointB(const Math::Vector2D& point)
{
    if (linesNode == nullptr)
        MakeNode(point, point);
    else
        linesNode->SetSegmentEnd(0, Math::Vector3D(point.x, point.y, 0.0f));
}

Math::Vector2D Line::GetPointA() const
{
    if (linesNode == nullptr)
        return Math::Vector2D();
    const Math::Vector3D point = linesNode->GetSegmentStart(0);
    return Math::Vector2D(point.x, point.y);
}

Math::Vector2D Line::GetPointB() const
{
    if (linesNode == nullptr)
        return Math::Vector2D();
    const Math::Vector3D point = linesNode->GetSegmentEnd(0);
    return Math::Vector2D(point.x, point.y);
}

void Line::ApplyColor(float)
{
    if (linesNode == nullptr)
        return;
    linesNode->SetColor(GetModulationColor());
    linesNode->SetOpacity(GetOpacity());
}

void Line::Save(Core::File& file)
{
    GameObject::Save(file);
    const Math::Vector2D a = GetPointA();
    const Math::Vector2D b = GetPointB();
    file.WriteFloat(a.x);
    file.WriteFloat(a.y);
    file.WriteFloat(b.x);
    file.WriteFloat(b.y);
}

bool Line::Load(Core::File& file)
{
    if (!GameObject::Load(file))
        return false;
    Math::Vector2D a, b;
    file.ReadFloat(a.x);
    file.ReadFloat(a.y);
    file.ReadFloat(b.x);
    file.ReadFloat(b.y);
    if (file.HasFailed())
        return false;
    // Reached only when no read has failed, so a failed load keeps the previous node.
    MakeNode(a, b);
    // The new node was made after the base part was loaded, so the visibility is applied again.
    SetVisible(GetVisible());
    return true;
}

}  // namespace Zantra
