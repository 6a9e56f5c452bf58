/*
 * Supplies a controller that does nothing: both hooks are empty, so a derived class overrides just
 * those it needs.
 */
#include "engine/Engine_Controller.h"

namespace Engine {

namespace {
constexpr const char* SourceFile = "Engine_Controller.cpp";
}

Controller::~Controller() = default;

Controller* Controller::Clone() const
{
    return new (SourceFile, __LINE__) Controller(*this);
}

const char* Controller::GetTypeName() const
{
    return "Engine::Controller";
}

std::size_t Controller::GetSize() const
{
    return sizeof(Controller);
}

void Controller::OnTargetChanged(Node*)
{}

void Controller::Update(float)
{}

void Controller::SetTarget(Node* newTarget)
{
    // Stored first, so an OnTargetChanged override that asks GetTarget sees the new node.
    target = newTarget;
    OnTargetChanged(newTarget);
}

}  // namespace Engine
