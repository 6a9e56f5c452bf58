// The game's classes in the class registry, so that the object stream and scripts can create them by name.
// Each is registered under its class name (which its GetTypeName returns) with a factory that makes a
// default-constructed instance. A class joins the table when it is added to the game.
#include "game/Sugarloom_MasterPS.h"

#include "core/Core_ClassRegistration.h"

namespace {

template <class T>
Core::Object* Make()
{
    return new T();
}

const Core::ClassRegistration Registrations[] = {
    {"MasterPS", &Make<MasterPS>},
};

}  // namespace
