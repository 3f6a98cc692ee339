// SDL2 sound output; falls back to the null device when no output can be opened.
#include "platform/desktop/SdlAudioDevice.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/Mixer.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Asking SDL on a machine with no sound at all makes the sound library below it print a page of
// errors. Look first: a playback device node, a sound server's socket, or a driver asked for.
bool OutputMayExist() {
    namespace fs = std::filesystem;
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        fs::path dir(runtime);
        if (fs::exists(dir / "pulse" / "native", ec) || fs::exists(dir / "pipewire-0", ec))
            return true;
    }
    for (const auto& entry : fs::directory_iterator("/dev/snd", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 3 && name.rfind("pcm", 0) == 0 && name.back() == 'p') return true;
    }
    return false;
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(Mixer& mixer, std::unique_ptr<WavWriter> sink)
    : mixer_(mixer), sink_(std::move(sink)) {}

std::unique_ptr<AudioDevice> SdlAudioDevice::Open(Mixer& mixer, std::unique_ptr<WavWriter> sink) {
    if (!OutputMayExist()) {
        Log::Info("No sound output (no sound device or sound server), running silent");
        return std::make_unique<NullAudioDevice>(mixer, std::move(sink));
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("No sound output (") + SDL_GetError() + "), running silent");
        return std::make_unique<NullAudioDevice>(mixer, std::move(sink));
    }
    std::unique_ptr<SdlAudioDevice> dev(new SdlAudioDevice(mixer, std::move(sink)));
    SDL_AudioSpec want{};
    want.freq = Mixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = dev.get();
    // No allowed changes: SDL converts to whatever the hardware takes.
    dev->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (dev->device_ == 0) {
        Log::Info(std::string("No sound output (") + SDL_GetError() + "), running silent");
        std::unique_ptr<WavWriter> keep = std::move(dev->sink_);
        dev.reset();
        return std::make_unique<NullAudioDevice>(mixer, std::move(keep));
    }
    SDL_PauseAudioDevice(dev->device_, 0);
    return dev;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    // The callback has stopped, so the recording can be finished here.
    if (sink_) sink_->Close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioDevice::Name() const {
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::string("sdl:") + (driver ? driver : "?");
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int len) {
    auto* dev = static_cast<SdlAudioDevice*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    std::size_t frames = static_cast<std::size_t>(len) / (2 * sizeof(float));
    dev->mixer_.Mix(out, frames);
    if (dev->sink_) dev->sink_->Write(out, frames);
}

}  // namespace engine
