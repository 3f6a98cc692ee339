// The sound manager: the sound setting at start-up, the playlist in list order and at random,
// restarts, the pause, duplicates, the effects, and what the recorded mix holds.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/WavReader.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "game/audio/GameSounds.h"
#include "game/audio/SoundManager.h"
#include "scenes/SoundSetup.h"
#include "support/GameTestContext.h"

using engine::Prefs;

namespace {

// Runs the sound manager inside a small test world and checks what reaches its sources, the stored
// settings and the mix. A test that wants a certain start-up stores its settings before the scene
// loads, since the manager reads them as it starts; from then on time moves only as frames are
// stepped. The playlist tests use stereo clips of one constant level, because only their names and
// lengths matter. Tests that need several start-ups make a context of their own for each case.
engine::AudioClipPtr Clip(const std::string& name, double seconds) {
    return std::make_shared<engine::AudioClip>(
        name, std::vector<float>(static_cast<std::size_t>(seconds * 48000) * 2, 0.1f));
}

// Holds one test world per test. Boot builds the manager and Heard steps the world while noting
// the clips, so a test reads as a playlist and a span of seconds.
class SoundManagerTest : public ::testing::Test {
  protected:
    // A scene holding the sound manager as the game builds it; `playlist` replaces the game's
    // tunes, so tests can time the clips. The music source does not loop here: the list logic
    // alone must keep the music going.
    SoundManager* Boot(std::vector<engine::AudioClipPtr> playlist, bool loopMusic = false) {
        // The builder runs only when the scene is loaded, so it captures the playlist and the loop
        // flag by value. It swaps the clips before the first frame, so the first clip played is
        // already the test's own.
        ctx.world->AddScene("Sound", [=](engine::Scene&) {
            SoundManager* m = scenes::AddSoundManager(nullptr);
            m->KVRClips = playlist;
            m->backgroundLoop->SetLoop(loopMusic);
        });
        ctx.world->LoadSceneNow(0);
        // This frame counts towards every later timing: a test that goes on for 29 frames has run
        // 30.
        ctx.Frames(1);
        return SoundManager::Instance();
    }
    SoundManager* BootDefault() { return Boot({Clip("A", 0.5), Clip("B", 0.25), Clip("C", 1.0)}); }

    std::string Playing(SoundManager* m) {
        if (!m->backgroundLoop->IsPlaying()) return "-";
        return m->backgroundLoop->Clip()->Name();
    }
    // The clips put on the music source over `seconds`, one letter per change: "ABCA".
    std::string Heard(SoundManager* m, double seconds) {
        // The name is read before each frame, so the clip already playing gives the first letter.
        // A clip that follows itself adds nothing, which is why the one-clip test counts restarts
        // instead.
        std::string out;
        std::string last;
        // Real time is used so that the wait also ends when the time scale is 0. The small amount
        // taken off keeps rounding in the summed frame times from adding one more frame.
        double end = ctx.world->GetClock().realTime + seconds - 1e-9;
        while (ctx.world->GetClock().realTime < end) {
            const auto& clip = m->backgroundLoop->Clip();
            std::string now = clip ? clip->Name() : "-";
            if (now != last) out += now;
            last = now;
            ctx.Frames(1);
        }
        return out;
    }

    testsupport::GameTestContext ctx;
};

TEST_F(SoundManagerTest, SoundSettingAtStartUp) {
    struct Case {
        int stored;  // -1: key absent (first run)
        bool on;
        float volume;
    };
    // Only a missing key or exactly 1 means on; the 2 shows that other non-zero values count as
    // off.
    const Case cases[] = {{-1, true, 1.0f}, {1, true, 1.0f}, {0, false, 0.0f}, {2, false, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("GameSound " + std::to_string(c.stored));
        testsupport::GameTestContext local;
        // The value must be in the store before the scene loads, or the manager would start from
        // the missing key.
        if (c.stored >= 0) Prefs::SetInt("GameSound", c.stored);
        local.world->AddScene("Sound", [](engine::Scene&) { scenes::AddSoundManager(nullptr); });
        local.world->LoadSceneNow(0);
        local.Frames(2);
        SoundManager* m = SoundManager::Instance();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->IsSoundOn, c.on);
        EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), c.volume);
        EXPECT_EQ(m->backgroundLoop->IsPlaying(), c.on);
        if (c.on) {
            EXPECT_EQ(m->backgroundLoop->Clip()->Name(), "MorningRoute") << "list order, first";
        }
        EXPECT_FALSE(Prefs::HasKey("GameMusic")) << "start-up only reads the store";
    }
}

// The listening level comes back at start-up from its own key (a value edited out of range reads
// as the nearest level), and a new level is stored at once, clamped; the sound setting is left
// alone either way.
TEST_F(SoundManagerTest, ListeningLevelAtStartUpAndWhenChanged) {
    struct Case {
        int stored;  // -1: key absent
        float atStart;
        int set;
        float after;
        int storedAfter;
    };
    // The first row's 40 gives level 0.4 and is stored as it is, while 130 is cut to 100 and -5 to
    // 0 both in the store and in the output level.
    const Case cases[] = {{-1, 1.0f, 40, 0.4f, 40},
                          {25, 0.25f, 130, 1.0f, 100},
                          {-7, 0.0f, -5, 0.0f, 0},
                          {500, 1.0f, 0, 0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Desktop.SoundVolume " + std::to_string(c.stored));
        testsupport::GameTestContext local;
        // Compared with -1 rather than tested for being negative, because the -7 row has to reach
        // the store.
        if (c.stored != -1) Prefs::SetInt("Desktop.SoundVolume", c.stored);
        local.world->AddScene("Sound", [](engine::Scene&) { scenes::AddSoundManager(nullptr); });
        local.world->LoadSceneNow(0);
        local.Frames(2);
        SoundManager* m = SoundManager::Instance();
        ASSERT_NE(m, nullptr);
        EXPECT_FLOAT_EQ(engine::Audio::OutputVolume(), c.atStart);
        EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 1.0f);
        m->UpdateSoundVolume(c.set);
        EXPECT_FLOAT_EQ(engine::Audio::OutputVolume(), c.after);
        EXPECT_EQ(Prefs::GetInt("Desktop.SoundVolume", -1), c.storedAfter);
        EXPECT_EQ(m->GetSoundVolume(), c.storedAfter);
        EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 1.0f) << "the master stays the on/off";
        EXPECT_FALSE(Prefs::HasKey("GameSound"));
    }
}

TEST_F(SoundManagerTest, ListOrderPlaysEveryClipInTurnAndWraps) {
    SoundManager* m = BootDefault();
    // A (0.5 s) B (0.25 s) C (1 s), then round again.
    EXPECT_EQ(Heard(m, 3.4), "ABCABC");
    EXPECT_EQ(m->CurrentClipNumber, 2);
}

TEST_F(SoundManagerTest, OneClipListKeepsPlayingInBothModes) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        testsupport::GameTestContext local;
        Prefs::SetInt("GameMusic", mode);
        local.world->AddScene("Sound", [](engine::Scene&) {
            SoundManager* m = scenes::AddSoundManager(nullptr);
            m->KVRClips = {Clip("Only", 0.5)};
            // With looping off, a restart can only come from the manager's own step to the next
            // clip, which here is the same one.
            m->backgroundLoop->SetLoop(false);
        });
        local.world->LoadSceneNow(0);
        local.Frames(1);
        SoundManager* m = SoundManager::Instance();
        int restarts = 0;
        double last = 0;
        for (int i = 0; i < 200; ++i) {  // 3.3 s
            local.Frames(1);
            double t = m->backgroundLoop->Time();
            // The play position only falls when the clip starts again. About 3.3 s of a 0.5 s clip
            // gives some six restarts, so asking for five leaves room for frame rounding.
            if (t < last) ++restarts;
            last = t;
        }
        EXPECT_TRUE(m->backgroundLoop->IsPlaying());
        EXPECT_EQ(m->CurrentClipNumber, 0);
        EXPECT_GE(restarts, 5) << "played over and over";
    }
}

TEST_F(SoundManagerTest, RandomModeDrawsFromTheWholeList) {
    // A fixed seed makes the draws repeatable, so the test cannot fail by chance.
    engine::Random::SetSeed(7);
    Prefs::SetInt("GameMusic", 1);
    SoundManager* m = Boot({Clip("A", 0.1), Clip("B", 0.1), Clip("C", 0.1)});
    std::set<int> drawn;
    // 600 frames are 10 s, on the order of a hundred draws of a 0.1 s clip. Looking at the index
    // in every frame means no draw is missed.
    for (int i = 0; i < 600; ++i) {
        drawn.insert(m->CurrentClipNumber);
        ctx.Frames(1);
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2})) << "the last clip too";
}

// Both the start in list order and the switch to random mode must cope with no clips: the index
// stays 0 and nothing is drawn from the empty list.
TEST_F(SoundManagerTest, EmptyPlaylistGivesNoMusicInEitherMode) {
    SoundManager* m = Boot({});
    ctx.Frames(10);
    EXPECT_FALSE(m->backgroundLoop->IsPlaying());
    m->UpdateMusicTypeStatus(1);
    ctx.Frames(10);
    EXPECT_FALSE(m->backgroundLoop->IsPlaying());
    EXPECT_EQ(m->CurrentClipNumber, 0);
}

TEST_F(SoundManagerTest, PlaylistEmptiedWhileAClipPlaysEndsTheMusic) {
    SoundManager* m = Boot({Clip("A", 0.2)});
    // This empties the manager's own list after the clip has started, so the count seen at
    // start-up no longer holds when the clip ends.
    m->KVRClips.clear();
    ctx.Frames(30);  // past the clip's end: the list-order step finds no clip to go on with
    EXPECT_EQ(m->CurrentClipNumber, 0);
    EXPECT_FALSE(m->backgroundLoop->IsPlaying());
}

TEST_F(SoundManagerTest, SameMusicModeAgainRestartsAtTheFirstClip) {
    SoundManager* m = BootDefault();
    EXPECT_EQ(Heard(m, 0.6), "AB");
    // At this point B has about 0.15 s left. If the old sequence were still waiting, it would move
    // the music on that soon after the restart, and A would be cut short.
    m->UpdateMusicTypeStatus(0);
    EXPECT_EQ(Playing(m), "A");
    EXPECT_NEAR(m->backgroundLoop->Time(), 0.0, 1e-9);
    EXPECT_EQ(Heard(m, 0.7), "AB") << "one sequence only: B comes once, after A's full length";
    ctx.Restart();
    EXPECT_EQ(Prefs::GetInt("GameMusic", -1), 0) << "saved";
}

// Switching the sound on changes the master volume and the stored setting only. Music that was not
// started at boot needs a music mode update, even to the mode already set, as the last step shows.
TEST_F(SoundManagerTest, SoundOnAgainRaisesTheVolumeButStartsNoMusic) {
    Prefs::SetInt("GameSound", 0);
    SoundManager* m = BootDefault();
    ctx.Frames(5);
    EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 0.0f);
    m->UpdateSoundStatus(1);
    EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 1.0f);
    ctx.Frames(30);
    EXPECT_FALSE(m->backgroundLoop->IsPlaying());
    EXPECT_FALSE(m->IsSoundOn) << "the start-up reading stays";
    ctx.Restart();
    EXPECT_EQ(Prefs::GetInt("GameSound", -1), 1) << "saved";
    m->UpdateMusicTypeStatus(m->GetMusicTypeStatus());
    EXPECT_EQ(Playing(m), "A");
}

// The step to the next clip waits in game time. A has used about 0.25 s of its 0.5 s when time
// stops, and the 3 s that pass meanwhile do not count.
TEST_F(SoundManagerTest, MusicDoesNotMoveOnWhileGameTimeStandsStill) {
    SoundManager* m = BootDefault();
    ctx.Run(0.25);
    engine::Time::SetTimeScale(0.0f);
    ctx.Run(3.0);
    EXPECT_EQ(m->CurrentClipNumber, 0);
    EXPECT_EQ(m->backgroundLoop->Clip()->Name(), "A");
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(Heard(m, 0.2), "A") << "A's remaining game time";
    // Together with the 0.25 s and 0.2 s already run, this takes the game time past A's 0.5 s, so
    // B follows.
    EXPECT_EQ(Heard(m, 0.1), "AB");
}

TEST_F(SoundManagerTest, GameMusicLoopsOnThroughAPause) {
    // Here the source loops, unlike in the list tests. With game time stopped the list cannot move
    // on, so the loop is what keeps the music sounding.
    SoundManager* m = Boot(GameSounds::Get().Music, true);
    engine::Time::SetTimeScale(0.0f);
    ctx.Run(40.0);  // longer than the first tune
    EXPECT_TRUE(m->backgroundLoop->IsPlaying());
    EXPECT_EQ(m->CurrentClipNumber, 0);
}

// A second manager arrives with a later scene while the first one plays. It must go without
// touching the instance, the volume or the music, so the stored sound setting is changed
// beforehand to expose one that applies it.
TEST_F(SoundManagerTest, DuplicateRemovesItselfAndTheMusicGoesOn) {
    SoundManager* first = BootDefault();
    ctx.world->AddScene("Later", [](engine::Scene&) { scenes::AddSoundManager(nullptr); });
    ctx.Run(0.2);
    double before = first->backgroundLoop->Time();
    Prefs::SetInt("GameSound", 0);  // the duplicate must not apply it
    ctx.world->LoadScene(1);
    ctx.Frames(3);
    EXPECT_EQ(SoundManager::Instance(), first);
    int managers = 0;
    // Every loaded scene is searched, because the first manager lives in the persistent scene and
    // a leftover second one would be in the new scene.
    for (engine::Scene* scene : ctx.world->LoadedScenes())
        for (engine::SceneObject* root : scene->Roots())
            managers += static_cast<int>(root->GetComponentsInChildren<SoundManager>(true).size());
    EXPECT_EQ(managers, 1);
    // Three frames of 1/60 s were stepped, so the play position must have moved by exactly that
    // much.
    EXPECT_NEAR(first->backgroundLoop->Time(), before + 3.0 / 60, 1e-6) << "no restart, no gap";
    EXPECT_FLOAT_EQ(engine::Audio::MasterVolume(), 1.0f);
    EXPECT_EQ(engine::AudioSystem::Current().GetMixer().PlayingCount(), 1u);
}

TEST_F(SoundManagerTest, InstanceOnlyFindsAnExistingOne) {
    // Asking for the instance must not create one, so it is null until a scene has built the
    // manager.
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    SoundManager* m = BootDefault();
    EXPECT_NE(m, nullptr);
    EXPECT_EQ(m->Owner()->GetScene(), ctx.world->PersistentScene()) << "survives scene loads";
}

TEST_F(SoundManagerTest, ClickAndDoorPlayOverEachOtherOnTheFirstSource) {
    SoundManager* m = BootDefault();
    // The object carries more than one source; this lookup gives the first, where the one-shot
    // effects play.
    auto* effects = m->Owner()->GetComponent<engine::AudioSource>();
    m->PlayDoorSound();
    ctx.Frames(2);
    m->PlayDoorSound();
    m->PlayButtonClickSound();
    EXPECT_EQ(effects->OneShotsPlaying(), 3) << "two doors overlapping and a click";
    EXPECT_EQ(Playing(m), "A") << "the music is not disturbed";
    m->buttonClick = nullptr;
    m->DoorClip = nullptr;
    // Two seconds let the earlier one-shots run out, so the zero below shows that cleared clips
    // start nothing.
    ctx.Frames(120);
    m->PlayButtonClickSound();
    m->PlayDoorSound();
    EXPECT_EQ(effects->OneShotsPlaying(), 0);
}

TEST_F(SoundManagerTest, ReverseBeepLoopsUntilStopped) {
    SoundManager* m = BootDefault();
    m->PlayReverseBeep();
    // Longer than the one-second beep, so it is still playing only if it loops.
    ctx.Run(2.5);
    EXPECT_TRUE(m->BeepSound->IsPlaying());
    m->StopReverseBeep();
    EXPECT_FALSE(m->BeepSound->IsPlaying());
    // Stopping again with no beep playing must do no harm.
    m->StopReverseBeep();
}

// The mix as recorded: the click is where it was played, and master volume 0 silences it.
TEST_F(SoundManagerTest, RecordedMixHoldsTheClickAndMutesAtVolumeZero) {
    const std::string path = (ctx.Dir() / "mix.wav").string();
    {
        auto writer = std::make_unique<engine::WavWriter>();
        ASSERT_TRUE(writer->Open(path));
        auto& audio = engine::AudioSystem::Current();
        // The recording device goes in before Boot, so that the file starts with the first frame
        // and sample positions follow from frame counts. The device takes over the writer.
        audio.SetDevice(
            std::make_unique<engine::NullAudioDevice>(audio.GetMixer(), std::move(writer)));
    }
    SoundManager* m = Boot({});  // no music: the click alone
    ctx.Frames(29);              // 30 frames in all: 24000 sound frames
    m->PlayButtonClickSound();
    ctx.Frames(30);
    // The master volume drops at frame 60, which is sound frame 48000; the click after it must
    // leave no trace.
    m->UpdateSoundStatus(0);
    m->PlayButtonClickSound();
    ctx.Frames(30);
    // The manager goes with the world, so m must not be used from here on. The file is complete
    // only after this and can then be read.
    ctx.world.reset();  // closes the recording

    engine::WavReader wav;
    ASSERT_TRUE(wav.Load(path)) << wav.Error();
    // Each frame of 1/60 s gives 800 sound frames: 1 + 29 + 30 + 30 frames make 72000.
    ASSERT_EQ(wav.Frames(), 90u * 800u);
    const std::size_t click = 2160;  // 45 ms
    EXPECT_LT(wav.Rms(0, 24000), 1e-4) << "silence before";
    EXPECT_GT(wav.Rms(24000, click), 0.05) << "the click";
    EXPECT_LT(wav.Rms(24000 + click, 24000 - click), 1e-4) << "and nothing after it";
    EXPECT_EQ(wav.Rms(48000, 24000), 0.0) << "master volume 0";
}

}  // namespace
