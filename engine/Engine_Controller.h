#pragma once

// Something that drives a node every update: the node calls Update on each of its controllers in list order. The
// target is a raw link; the node clears it (SetTarget null) before it releases the controller.

#include "core/Core_Object.h"

namespace Engine {

class Node;

class Controller : public Core::Object {
public:
    Controller() = default;
    // The copy has the same target until its new owner retargets it.
    Controller(const Controller& other) = default;
    Controller& operator=(const Controller&) = delete;
    ~Controller() override;

    Controller* Clone() const override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

    // Called by SetTarget with the new target (null when detached).
    virtual void OnTargetChanged(Node* newTarget);
    virtual void Update(float frameTime);

    // Stores the target, then calls OnTargetChanged with it.
    void SetTarget(Node* newTarget);
    [[nodiscard]] Node* GetTarget() const { return target; }

private:
    Node* target = nullptr;
};

}  // namespace Engine
