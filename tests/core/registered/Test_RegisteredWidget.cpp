/*
 * Defines a small object class and registers it under the same string that its GetTypeName
 * returns.
 */
#include "core/Core_ClassRegistration.h"
#include "core/Core_Object.h"

namespace {

class RegisteredWidget : public Core::Object {
public:
    const char* GetTypeName() const override { return "CoreTest::RegisteredWidget"; }
    std::size_t GetSize() const override { return sizeof(RegisteredWidget); }
};

CORE_REGISTER_CLASS(RegisteredWidget, "CoreTest::RegisteredWidget");

}  // namespace
