#pragma once

// Holds the cursor the GUI shows and draws it once per frame at the mouse position. The GUI root makes its manager
// the process-wide one; a manager made any other way (by a stream reading a saved game) never takes that place.
//
// Saved form: the current cursor as one object reference.

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"

namespace GUI {

class Cursor;

class CursorManager : public Core::Object {
public:
    CursorManager();
    ~CursorManager() override;

    // Entry point for scripts and drawing outside a control tree; controls use their root's
    // (Control::GetCursorManager).
    [[nodiscard]] static CursorManager* GetInstance();
    static void SetInstance(CursorManager* manager);

    // Null shows no GUI cursor.
    void SetCursor(Cursor* cursor);
    [[nodiscard]] Cursor* GetCursor() const { return current.Get(); }

    // Queues the current cursor's quad at the GUI mouse position.
    void Update(float dt);

    void Save(Core::File& file) override;
    // False when the reference names anything but a cursor (the current cursor stays).
    bool Load(Core::File& file) override;
    [[nodiscard]] const char* GetTypeName() const override { return "GUI::CursorManager"; }
    [[nodiscard]] std::size_t GetSize() const override { return sizeof(CursorManager); }

private:
    Core::Ptr<Cursor> current;
};

}  // namespace GUI
