// The world's mixer and output.
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/Settings.h"

namespace engine {

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() {
    // The device's thread must stop pulling before the mixer goes.
    device_.reset();
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    // The old output is destroyed before the new one is stored, where a plain assignment would do
    // it the other way round. A null argument leaves no output, so the next Device() call makes
    // the null one.
    device_.reset();
    device_ = std::move(device);
}

AudioDevice& AudioSystem::Device() {
    if (!device_) device_ = std::make_unique<NullAudioDevice>(mixer_, OpenRecording());
    return *device_;
}

void AudioSystem::EndFrame() { Device().Pump(World::Current().GetClock().unscaledDeltaTime); }

AudioSystem& AudioSystem::Current() { return World::Current().System<AudioSystem>(); }

// Settles how the null output runs: with a writer it mixes and records, while a null result makes
// it call Advance() on the mixer and skip the samples.
std::unique_ptr<WavWriter> AudioSystem::OpenRecording() {
    auto path = Settings::Get("audio-out");
    if (!path || path->empty()) return nullptr;
    auto writer = std::make_unique<WavWriter>();
    if (!writer->Open(*path)) {
        Log::Error("--audio-out: " + writer->Error() + "; the sound is not recorded");
        return nullptr;
    }
    Log::Info("recording the sound to " + *path);
    return writer;
}

}  // namespace engine
