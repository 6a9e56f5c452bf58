/*
 * Builds named Zantra::Sound objects from two sources, the numbered whooshes and the Effects
 * table, and later finds them again by name to play them. OnStart and ListSoundFiles form their
 * paths from the same constants, so the files read ahead are the ones the sounds are created from.
 * No pointer to a sound is kept: the play operations go through PlayByName, which searches on each
 * call. A name passed there must therefore match its creation name exactly, as a mismatch is
 * silent.
 */
#include "game/Sugarloom_soundManagerClass.h"

#include "framework/Zantra_Game.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Sound.h"
#include "game/Sugarloom_FindGameObject.h"

#include <charconv>
#include <string>

namespace {

struct NamedEffect {
    const char* name;
    const char* file;  // below the executable's directory
};

// In the order they are created.
constexpr NamedEffect Effects[] = {
    {"boingSound", "\\Resources\\Sounds\\SoundEffects\\Sfx_boing.ogg"},
    {"deathSound", "\\Resources\\Sounds\\SoundEffects\\Sfx_playerdeathfast.ogg"},
    {"chocoDoorOpenSound", "\\Resources\\Sounds\\SoundEffects\\Sfx_chocodooropeningfast.ogg"},
    {"switchSound", "\\Resources\\Sounds\\SoundEffects\\Sfx_switch.ogg"},
    {"doorWithdraw3secSound", "\\Resources\\Sounds\\SoundEffects\\Sfx_wallwithdraw3sec.ogg"},
    {"wallDropSound", "\\Resources\\Sounds\\SoundEffects\\Sfx_walldrop.ogg"},
    {"playerpickupkeySound", "\\Resources\\Sounds\\SoundEffects\\Sfx_playerpickupkey.ogg"},
    {"checkPointReach", "\\Resources\\Sounds\\SoundEffects\\Sfx_checkPointReach.ogg"},
    {"switch2Sound", "\\Resources\\Sounds\\SoundEffects\\Sfx_switch2.ogg"},
    {"munchingSound", "\\Resources\\Sounds\\SoundEffects\\Sfx_puddingmunching.ogg"},
    {"shootSound", "\\Resources\\Sounds\\SoundEffects\\Sfx_shoot.ogg"},
};

// Only the stem: the number and ".ogg" are appended, so 3 gives "Sfx_whoosh3.ogg".
constexpr const char* WhooshFile = "\\Resources\\Sounds\\SoundEffects\\Sfx_whoosh";

// The directory and `literal` are joined without adding a separator, so `literal` has to begin
// with its own backslash.
void CreateSound(Zantra::Layer& layer, const std::string& name, const std::string& literal)
{
    Core::Ptr<Zantra::Sound> sound(new Zantra::Sound(Core::String((Zantra::Game::GetDirectory() + literal).c_str()),
                                                     Zantra::Sound::NotPositioned, soundManagerClass::SoundIntensity,
                                                     false, 0.0f, false));
    sound->SetName(Core::String(name.c_str()));
    sound->SetPosition(0.0f, soundManagerClass::SoundY);
    sound->SetVolume(1.0f);
    sound->SetPitch(1.0f);
    sound->SetLifeTime(0.0f);
    layer.AddGameObject(sound.Get(), false, nullptr);
}

}  // namespace

soundManagerClass::soundManagerClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

soundManagerClass::~soundManagerClass() = default;

// The class adds no fields to the sprite, so a copy carries no sounds; they come from OnStart.
soundManagerClass* soundManagerClass::Clone() const
{
    return new soundManagerClass(*this);
}

const char* soundManagerClass::GetTypeName() const
{
    return "soundManagerClass";
}

std::size_t soundManagerClass::GetSize() const
{
    return sizeof(soundManagerClass);
}

// Appends to `files` without clearing it: 6 whooshes, then 11 effects, 17 paths in all, including
// effects that OnStart would skip as already present.
void soundManagerClass::ListSoundFiles(std::vector<Core::String>& files)
{
    const std::string directory = Zantra::Game::GetDirectory();
    for (std::int32_t n = 1; n <= WhooshCount; ++n)
        files.emplace_back((directory + WhooshFile + std::to_string(n) + ".ogg").c_str());
    for (const NamedEffect& effect : Effects)
        files.emplace_back((directory + effect.file).c_str());
}

void soundManagerClass::OnStart()
{
    // Without layer 1 no sound is created, and later plays find nothing new.
    Zantra::Layer* layer = GetCurrentLayer(GetEngines(), 1);
    if (layer == nullptr)
        return;
    for (std::int32_t n = 1; n <= WhooshCount; ++n) {
        const std::string number = std::to_string(n);
        CreateSound(*layer, "whoosh" + number, WhooshFile + number + ".ogg");
    }
    // A second manager in the level adds no second set of these.
    for (const NamedEffect& effect : Effects) {
        // The check is made per effect, so a level holding some of them gets just the rest.
        if (FindGameObject<Zantra::Sound>(GetEngines(), effect.name) == nullptr)
            CreateSound(*layer, effect.name, effect.file);
    }
}

void soundManagerClass::PlayByName(const Zantra::Engines& from, std::string_view name)
{
    if (Zantra::Sound* sound = FindGameObject<Zantra::Sound>(from, name))
        sound->Play(false);
}

void soundManagerClass::PlayWhoosh(std::int32_t n)
{
    // The buffer fits every n: 6 letters plus at most 11 characters ("-2147483648") make 17 of 24,
    // so the conversion cannot fail and its error code is not read.
    char name[24] = "whoosh";
    constexpr std::size_t prefix = 6;
    const std::to_chars_result end = std::to_chars(name + prefix, name + sizeof name, n);
    // The length comes from the end pointer, since to_chars writes no terminator: n = 4 gives
    // "whoosh4", 7 characters. n is not range-checked; the lookup decides whether anything plays.
    PlayByName(GetEngines(), std::string_view(name, static_cast<std::size_t>(end.ptr - name)));
}

void soundManagerClass::PlayChocoDoorOpen()
{
    PlayByName(GetEngines(), "chocoDoorOpenSound");
}

void soundManagerClass::PlaySwitch()
{
    PlayByName(GetEngines(), "switchSound");
}

void soundManagerClass::PlayDoorWithdraw()
{
    PlayByName(GetEngines(), "doorWithdraw3secSound");
}

void soundManagerClass::PlayWallDrop()
{
    PlayByName(GetEngines(), "wallDropSound");
}

void soundManagerClass::PlayPickupKey()
{
    PlayByName(GetEngines(), "playerpickupkeySound");
}

void soundManagerClass::PlayCheckpoint()
{
    // Unlike the other keys in Effects, this one has no "Sound" ending.
    PlayByName(GetEngines(), "checkPointReach");
}

void soundManagerClass::PlaySwitch2()
{
    PlayByName(GetEngines(), "switch2Sound");
}

void soundManagerClass::PlayMunching()
{
    PlayByName(GetEngines(), "munchingSound");
}
