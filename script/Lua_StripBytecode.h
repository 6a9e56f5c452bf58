#pragma once

#include <cstdint>
#include <vector>

// Lua 5.1 dumps bytecode with its debug information, and its library keeps the strip option internal. This
// re-writes a dump of this interpreter without it: no source name, no line numbers, no local or upvalue
// names. The code and constants are copied unchanged.
//
// Dump layout (lundump.c of Lua 5.1): a 12-byte header (signature, version 0x51, format 0, byte order, the
// sizes of int, size_t, instruction and number, the integral flag), then the main function: source string,
// first and last line, upvalue count, parameter count, vararg flag, stack size, code, constants, nested
// functions (recursively), then the debug lists: line numbers, locals (name, start, end), upvalue names.
// Strings are a size_t length (0 for none) followed by that many bytes, the terminator included.

// False (stripped empty) when the dump is not one this interpreter wrote or is malformed.
[[nodiscard]] bool StripBytecode(const std::vector<uint8_t>& dump, std::vector<uint8_t>& stripped);
