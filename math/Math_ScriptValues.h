#pragma once

#include "math/Math_Color.h"
#include "math/Math_Matrix3x3.h"
#include "math/Math_Vector2D.h"

struct lua_State;

// The math values as scripts hold them: tables made by the script globals "CreatePoint" ("Point2D": X, Y),
// "CreateVector" ("Vector2D": X, Y), "CreateColor" ("Color": R, G, B, A) and "CreateMatrix" ("Matrix3x3":
// Ma00 .. Ma22). Nothing here raises a Lua error (see core/Core_ScriptArguments.h).
namespace Math {

// Reads a point or vector table: (0, 0) when the value is not a table; false (value (0, 0)) when a field is
// missing or not a finite number.
[[nodiscard]] bool ReadScriptPoint(lua_State* state, int index, Vector2D& point);
// As ReadScriptPoint for a method's argument: on a bad field it pushes the argument error for argument and
// answers false, and the method returns Core::ScriptRaise.
[[nodiscard]] bool ReadPointArgument(lua_State* state, int index, int argument, Vector2D& point);
// A colour table: (0, 0, 0, 1) when the value is not a table; false (that value) on a bad field.
[[nodiscard]] bool ReadScriptColor(lua_State* state, int index, Color& color);
[[nodiscard]] bool ReadColorArgument(lua_State* state, int index, int argument, Color& color);
// A matrix table: the identity when the value is not a table; false (the identity) on a bad field.
[[nodiscard]] bool ReadScriptMatrix(lua_State* state, int index, Matrix3x3& matrix);

// Push a new value table (exactly one value, also when the constructor global is missing) and return its
// stack position.
int PushScriptPoint(lua_State* state, const Vector2D& point);
int PushScriptVector(lua_State* state, const Vector2D& vector);
int PushScriptColor(lua_State* state, const Color& color);
int PushScriptMatrix(lua_State* state, const Matrix3x3& matrix);

}  // namespace Math
