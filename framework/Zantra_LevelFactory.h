#pragma once
// The game's source of levels: the game asks it how many levels exist and for a new level by index. The game's
// own factory implements it.
#include "core/Core_Object.h"
#include "core/Core_String.h"

#include <cstdint>

namespace Zantra {

class Level;

class LevelFactory : public Core::Object {
public:
    ~LevelFactory() override = default;

    [[nodiscard]] virtual std::uint32_t GetLevelsCount() const = 0;
    // A new level for an index below GetLevelsCount, not yet started; null for any other index. The caller
    // takes the first reference.
    [[nodiscard]] virtual Level* CreateLevel(std::uint32_t index) = 0;
    // Called when a change to the level at index (below GetLevelsCount) is requested, while the old level still
    // runs: the factory may start reading the level's files ahead. It must change nothing the old level uses.
    virtual void PrepareLevel(std::uint32_t /*index*/) {}
    // Called by a factory's own level builders as their last step, with the level's index; the framework never
    // calls it.
    virtual void OnLevelBuilt(std::uint32_t /*index*/) {}
    // Forgets the objects the factory placed in the level it built last.
    virtual void ResetLevelGlobals() = 0;
    // The index of the level with that name; false when the factory knows no such name.
    [[nodiscard]] virtual bool GetLevelIndex(const Core::String& name, std::uint32_t& index) const = 0;
};

}  // namespace Zantra
