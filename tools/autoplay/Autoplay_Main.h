#pragma once
// The tool's whole run behind main(): the command line, the script, the game started at the asked-for level,
// the play, the exit code. The level factory comes from the caller, so a test program can play its own levels
// on the same tool.

#include <cstdint>

namespace Zantra {
class LevelFactory;
}

namespace Autoplay {

// Makes the factory the game is started with; the caller takes the first reference.
using LevelFactoryMaker = Zantra::LevelFactory* (*)();

[[nodiscard]] int Main(int argc, char** argv, LevelFactoryMaker makeFactory);

// The level index of LEVEL: a number is an index below the factory's level count, anything else a name the
// factory knows. False when the factory has no such level.
[[nodiscard]] bool ResolveLevel(const Zantra::LevelFactory* factory, const char* level, std::uint32_t& index);

}  // namespace Autoplay
