#pragma once

// A group with a local transformation: its world matrix is the parent's times the local one. It draws its bounds
// with the bounds effect when asked to show them.

#include "engine/Engine_Group.h"

namespace Renderer {
class Effect;
}

namespace Engine {

class TransformationGroup : public Group {
public:
    TransformationGroup();
    // The group copy and the local transformation; the two spare matrices start again from identity.
    TransformationGroup(const TransformationGroup& other);
    ~TransformationGroup() override;

    TransformationGroup* Clone() const override;
    // The group's data, then the local transformation and the two spare matrices (64 bytes each).
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

    int32_t GetNodeType() const override;
    // The parent's world matrix times the local transformation; the local one alone without a parent.
    Math::Matrix4x4 GetWorldMatrix() const override;
    // Does not pass the notification on.
    void Notify() override;
    void Update(float frameTime) override;
    // Queues the debug box of the bounds when they are shown.
    void Draw() override;

    void SetTransformation(const Math::Matrix4x4& matrix) { localTransformation = matrix; }
    [[nodiscard]] Math::Matrix4x4& GetTransformation() { return localTransformation; }
    [[nodiscard]] const Math::Matrix4x4& GetTransformation() const { return localTransformation; }
    // Stored and loaded with the group; nothing else uses them.
    [[nodiscard]] const Math::Matrix4x4& GetSpareMatrix(int index) const { return index == 0 ? spareA : spareB; }
    void SetSpareMatrix(int index, const Math::Matrix4x4& matrix) { (index == 0 ? spareA : spareB) = matrix; }

private:
    Math::Matrix4x4 localTransformation;
    Math::Matrix4x4 spareA;
    Math::Matrix4x4 spareB;
    Core::Ptr<Renderer::Effect> boundsEffect;
};

}  // namespace Engine
