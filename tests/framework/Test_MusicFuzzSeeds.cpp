// Seeds of fuzz_objectstream for the sound object and the music player: a layer holding a sound, and a level
// whose jukebox has two playlists. This test writes them when ZAN_WRITE_FUZZ_SEEDS is set in the environment
// and otherwise checks that the seeds in the repository still are what the savers write.

#include "SoundObjectsSupport.h"
#include "StreamHelpers.h"

#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_JukeBox.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Playlist.h"
#include "framework/Zantra_Sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class MusicFuzzSeeds : public FrameworkTest::SoundGameFixture {};

void CheckSeed(const char* name, const std::vector<std::uint8_t>& bytes)
{
    const std::string path = std::string(ZAN_SOURCE_DIR) + "/tests/fuzz/corpus/objectstream/" + name;
    if (std::getenv("ZAN_WRITE_FUZZ_SEEDS") != nullptr) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "run test_music with ZAN_WRITE_FUZZ_SEEDS=1 to write " << path;
    const std::vector<std::uint8_t> stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(stored, bytes);
    EXPECT_NE(FrameworkTest::Unstream(stored).Get(), nullptr);
}

TEST_F(MusicFuzzSeeds, LayerWithASoundSeedIsWhatTheSaversWrite)
{
    Zantra::GameObject::NextUniqueId = 200;
    Core::Ptr<Zantra::Layer> layer(new Zantra::Layer(2.0f));
    Core::Ptr<Zantra::Sound> sound(new Zantra::Sound(FrameworkTest::ResourcePath("\\Resources\\Sounds\\Tone.wav"),
                                                     Zantra::Sound::AtObject, 10.0f, true, 0.0f, false));
    sound->SetName(Core::String("sound1"));
    sound->SetVolume(0.5f);
    layer->AddGameObject(sound.Get());
    layer->Update(0.0f);
    CheckSeed("framework_sound", FrameworkTest::Stream(layer.Get()));
    layer->Unload();
}

TEST_F(MusicFuzzSeeds, LevelWithAJukeBoxSeedIsWhatTheSaversWrite)
{
    // The playlists keep their tracks' paths as loaded: relative ones keep the seed free of the build folder.
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    std::filesystem::current_path(PAL::GetExecutableDirectory());
    Core::Ptr<Zantra::JukeBox> player(new Zantra::JukeBox());
    player->SetMusicFiles(
        {Core::String(".\\Resources\\Music\\TrackA.ogg"), Core::String(".\\Resources\\Music\\TrackC.wav")});
    std::filesystem::current_path(workingFolder);
    ASSERT_EQ(player->GetMusic().size(), 2u);
    Zantra::Playlist* looped = player->AddPlaylist(Core::String("Looped"));
    ASSERT_TRUE(looped->AddTrack(Core::String(".\\Resources\\Music\\TrackC.wav"), 2));
    player->SetRepeat(true);
    player->SetShuffle(true);
    player->SetFadeTime(1.5f);
    Core::Ptr<Zantra::Level> level(new Zantra::Level());
    level->SetName(Core::String("music"));
    level->SetJukeBox(player.Get());
    CheckSeed("framework_jukebox", FrameworkTest::Stream(level.Get()));
}

}  // namespace
