// The layer builders and collision loaders of every level, and the object creators named on their own: thin
// functions over the factory's layer build and the layers' rows (Sugarloom_LevelContent.h).
#include "game/content/Sugarloom_MyLevelFactory.h"

#include "game/content/tables/Sugarloom_LevelContent.h"

// Both numbers are pasted into the names and passed on as arguments, so they must be plain
// literals: (3, 1) gives BuildLevel3Layer1, which calls BuildLayer(3, 1), and
// LoadLevel3Layer1Collision, which calls LoadCollisionFile(3, 1). The two functions do not call
// each other, so a caller that wants both the objects and the collision file calls both.
#define SUGARLOOM_LAYER_BUILDER(N, L)                                                                                  \
    void BuildLevel##N##Layer##L(MyLevelFactory& factory)                                                              \
    {                                                                                                                  \
        factory.BuildLayer(N, L);                                                                                      \
    }                                                                                                                  \
    void LoadLevel##N##Layer##L##Collision(MyLevelFactory& factory)                                                    \
    {                                                                                                                  \
        factory.LoadCollisionFile(N, L);                                                                               \
    }
// A level has the layers 0, 1 and 2, which makes six functions for each level number.
#define SUGARLOOM_LEVEL_BUILDERS(N)                                                                                    \
    SUGARLOOM_LAYER_BUILDER(N, 0)                                                                                      \
    SUGARLOOM_LAYER_BUILDER(N, 1)                                                                                      \
    SUGARLOOM_LAYER_BUILDER(N, 2)

// Levels 0 to 12 make 78 functions; one more level needs one more line here.
SUGARLOOM_LEVEL_BUILDERS(0)
SUGARLOOM_LEVEL_BUILDERS(1)
SUGARLOOM_LEVEL_BUILDERS(2)
SUGARLOOM_LEVEL_BUILDERS(3)
SUGARLOOM_LEVEL_BUILDERS(4)
SUGARLOOM_LEVEL_BUILDERS(5)
SUGARLOOM_LEVEL_BUILDERS(6)
SUGARLOOM_LEVEL_BUILDERS(7)
SUGARLOOM_LEVEL_BUILDERS(8)
SUGARLOOM_LEVEL_BUILDERS(9)
SUGARLOOM_LEVEL_BUILDERS(10)
SUGARLOOM_LEVEL_BUILDERS(11)
SUGARLOOM_LEVEL_BUILDERS(12)

#undef SUGARLOOM_LEVEL_BUILDERS
#undef SUGARLOOM_LAYER_BUILDER

void CreateClickSound(MyLevelFactory& factory)
{
    (void)factory.CreateObject(ScreenContent::Click, LevelTable::PlayLayer);
}

// The result is dropped on purpose, so the caller gets no sign of whether an object was made.
void CreateMainMenuBackground(MyLevelFactory& factory)
{
    (void)factory.CreateObject(ScreenContent::MainMenuBackground, LevelTable::PlayLayer);
}

// The row comes from the first stage's content, not from the screens' as in the two creators
// above.
void CreatePuddingEnemy(MyLevelFactory& factory)
{
    (void)factory.CreateObject(Stage1Content::FirstPudding, LevelTable::PlayLayer);
}

void CreateJumpParticles(MyLevelFactory& factory)
{
    (void)factory.CreateObject(Stage1Content::JumpParticles, LevelTable::PlayLayer);
}
