/*
 * Besides the manager class itself, holds one process-wide pointer that SetInstance publishes,
 * GetInstance returns and the destructor withdraws.
 */
#include "gui/Gui_CursorManager.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "gui/Gui_Cursor.h"
#include "gui/Gui_Resources.h"

namespace GUI {

CORE_REGISTER_CLASS(CursorManager, "GUI::CursorManager");

namespace {

CursorManager* managerInstance = nullptr;

}  // namespace

CursorManager::CursorManager() = default;

CursorManager::~CursorManager()
{
    // Only the published manager clears the pointer, so destroying another one leaves the live
    // manager reachable.
    if (managerInstance == this)
        managerInstance = nullptr;
}

CursorManager* CursorManager::GetInstance()
{
    // Entry point: the manager the live GUI root published.
    return managerInstance;
}

void CursorManager::SetInstance(CursorManager* manager)
{
    managerInstance = manager;
}

void CursorManager::SetCursor(Cursor* cursor)
{
    current = cursor;
}

void CursorManager::Update(float dt)
{
    if (current != nullptr)
        current->Draw(GetMousePosition(), dt);
}

void CursorManager::Save(Core::File& file)
{
    file.WriteObject(current.Get());
}

bool CursorManager::Load(Core::File& file)
{
    Core::Object* object = file.ReadOwnedObject();
    if (file.HasFailed())
        return false;
    auto* cursor = dynamic_cast<Cursor*>(object);
    // A null object is a valid saved state, meaning no cursor; only an object of another type is
    // refused, before current is touched.
    if (object != nullptr && cursor == nullptr)
        return false;
    current = cursor;
    return true;
}

}  // namespace GUI
