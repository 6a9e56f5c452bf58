/*
 * Converts points, vectors, colours and matrices between C++ values and Lua tables. The readers
 * fill a float array with defaults, let Core::ReadValueTable overwrite it by field name and build
 * the value from the array; the push functions go the opposite way. Both directions share the
 * field-name arrays, so a value that is pushed can be read back.
 */
#include "math/Math_ScriptValues.h"

#include "core/Core_ScriptArguments.h"

namespace {

const char* const PointFields[] = {"X", "Y"};
const char* const ColorFields[] = {"R", "G", "B", "A"};
// Row by row. The order must match the argument order in MatrixFrom, the identity defaults in
// ReadScriptMatrix and the values in PushScriptMatrix, since fields and floats are paired by
// position alone.
const char* const MatrixFields[] = {"Ma00", "Ma01", "Ma02", "Ma10", "Ma11", "Ma12", "Ma20", "Ma21", "Ma22"};

Math::Matrix3x3 MatrixFrom(const float (&values)[9])
{
    return Math::Matrix3x3(values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7],
                           values[8]);
}

}  // namespace

bool Math::ReadScriptPoint(lua_State* state, int index, Vector2D& point)
{
    float values[2] = {0.0f, 0.0f};
    // Only BadField is a failure; a value that is not a table succeeds with the defaults.
    const bool ok = Core::ReadValueTable(state, index, PointFields, 2, values) != Core::ValueTableRead::BadField;
    point = Vector2D(values[0], values[1]);
    return ok;
}

// Unlike ReadScriptPoint, a failure leaves point as the caller had it. The index says where the
// value is on the stack, argument is the number given to the error.
bool Math::ReadPointArgument(lua_State* state, int index, int argument, Vector2D& point)
{
    float values[2] = {0.0f, 0.0f};
    if (Core::ReadValueTable(state, index, PointFields, 2, values) == Core::ValueTableRead::BadField) {
        Core::ValueFieldError(state, index, argument, PointFields, 2);
        return false;
    }
    point = Vector2D(values[0], values[1]);
    return true;
}

bool Math::ReadScriptColor(lua_State* state, int index, Color& color)
{
    // Alpha defaults to 1, not 0, so a missing colour reads as opaque black.
    float values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const bool ok = Core::ReadValueTable(state, index, ColorFields, 4, values) != Core::ValueTableRead::BadField;
    color = Color(values[0], values[1], values[2], values[3]);
    return ok;
}

bool Math::ReadColorArgument(lua_State* state, int index, int argument, Color& color)
{
    float values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (Core::ReadValueTable(state, index, ColorFields, 4, values) == Core::ValueTableRead::BadField) {
        Core::ValueFieldError(state, index, argument, ColorFields, 4);
        return false;
    }
    color = Color(values[0], values[1], values[2], values[3]);
    return true;
}

bool Math::ReadScriptMatrix(lua_State* state, int index, Matrix3x3& matrix)
{
    // Identity: the ones sit at positions 0, 4 and 8.
    float values[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    const bool ok = Core::ReadValueTable(state, index, MatrixFields, 9, values) != Core::ValueTableRead::BadField;
    matrix = ok ? MatrixFrom(values) : Matrix3x3();
    return ok;
}

int Math::PushScriptPoint(lua_State* state, const Vector2D& point)
{
    return Core::PushScriptPoint(state, point.x, point.y);
}

int Math::PushScriptVector(lua_State* state, const Vector2D& vector)
{
    return Core::PushScriptVector(state, vector.x, vector.y);
}

int Math::PushScriptColor(lua_State* state, const Color& color)
{
    const float values[4] = {color.r, color.g, color.b, color.a};
    return Core::PushValueTable(state, "CreateColor", "Color", ColorFields, 4, values);
}

int Math::PushScriptMatrix(lua_State* state, const Matrix3x3& matrix)
{
    const float values[9] = {matrix.Ma00, matrix.Ma01, matrix.Ma02, matrix.Ma10, matrix.Ma11,
                             matrix.Ma12, matrix.Ma20, matrix.Ma21, matrix.Ma22};
    return Core::PushValueTable(state, "CreateMatrix", "Matrix3x3", MatrixFields, 9, values);
}
