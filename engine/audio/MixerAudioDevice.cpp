/*
 * Plays each voice on its own SDL_mixer channel, with clips decoded whole into the device's
 * format. Starting or restarting a voice picks the clip's chunk for its pitch, skips to its
 * position and plays it; a voice keeps its channel until it is stopped. AdvanceOutput tells when a
 * voice is over and turns a part-way pass into a full loop. The voice's slot and the channel's
 * voice pointer name each other, so they must be set and cleared together. SDL_mixer does not copy
 * the samples of pitched or part-way chunks, so channels hold their clip while they use it.
 */
#include "engine/audio/MixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <map>

#include "engine/Log.h"
#include "engine/audio/PcmResampler.h"

namespace {

// Set as the last state change of a successful Open and cleared at the end of the destructor, so
// an Open that failed can be tried again.
bool deviceOpen = false;
constexpr int FirstChannelCount = 32;
constexpr int MaxChannelCount = 256;
// The device plays a little behind the frame clock: a clip that is over on the clock may
// still sound for this long before its channel is cut.
constexpr double DrainSeconds = 0.5;

std::string MixError() { return Mix_GetError(); }

// The caller passes a flag of its own, usually a local static, so each kind of message is logged
// once per run and not once per device.
void WarnOnce(bool& reported, const std::string& message) {
    if (!reported) Log::Warning(message);
    reported = true;
}

// Clamped first, then rounded to the mixer's steps of 0 to 128: 0.5 gives 64, and 1.7 gives 128.
int MixVolume(float volume) {
    return int(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// A clip decoded into the device's format, and its copies at other pitches.
class MixerClip : public AudioClip {
public:
    // Takes over the chunk, which the destructor frees. The length is counted in frames: 176400
    // bytes at 4 bytes per frame are 44100 samples per channel.
    MixerClip(std::string name, std::string file, int frequency, int channels, int frameBytes, Mix_Chunk* chunk)
        : AudioClip(std::move(name), std::move(file), frequency, channels, int64_t(chunk->alen / Uint32(frameBytes))),
          whole(chunk) {}

    // Frees the mixer's chunks before the sample vectors they point into go away with the map.
    ~MixerClip() override {
        for (auto& [key, copy] : pitched) Mix_FreeChunk(copy.chunk);
        Mix_FreeChunk(whole);
    }

    // The chunk that plays at `pitch` (in steps of 0.01).
    Mix_Chunk* ChunkFor(float pitch, bool sixteenBit) {
        // A whole number as key keeps nearly equal pitches on one copy: 1.501 and 1.499 both give
        // 150. What rounds to 100 needs no copy.
        long key = std::lround(double(pitch) * 100);
        if (key == 100 || key <= 0) return whole;
        if (!sixteenBit) {
            static bool reported = false;
            WarnOnce(reported, "audio: the sound device is not 16-bit; pitch is ignored");
            return whole;
        }
        auto found = pitched.find(key);
        if (found != pitched.end()) return found->second.chunk;
        Pitched copy;
        // Reading the bytes as int16_t holds only for a 16-bit device, hence the check above.
        // samples() counts frames, as the resampler expects.
        copy.samples = ResamplePcm16(reinterpret_cast<const int16_t*>(whole->abuf), size_t(samples()), channels(),
                                     double(key) / 100);
        copy.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(copy.samples.data()),
                                       Uint32(copy.samples.size() * sizeof(int16_t)));
        // Falls back to the normal pitch and keeps nothing in the map, so the next call tries
        // again.
        if (!copy.chunk) return whole;
        // Moving the vector hands its buffer over unchanged, so the chunk's pointer into it stays
        // valid inside the map.
        return pitched.emplace(key, std::move(copy)).first->second.chunk;
    }

private:
    struct Pitched {
        std::vector<int16_t> samples;
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* whole;
    std::map<long, Pitched> pitched;
};

}  // namespace

// Brings up SDL audio, then the decoder, then the device. A failure undoes the steps already
// taken; a lacking OGG decoder is only a warning, since WAV still works.
std::unique_ptr<AudioDevice> MixerAudioDevice::Open() {
    if (deviceOpen) {
        Log::Error("audio: the sound device is open already; this one stays silent");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no sound device (") + SDL_GetError() + "); playing silently");
        return nullptr;
    }
    if (!(Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG))
        Log::Warning("audio: no OGG decoder (" + MixError() + "); OGG clips will not load");
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning("audio: the sound device cannot be opened (" + MixError() + "); playing silently");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0, channelCount = 0;
    Uint16 format = 0;
    // Later sizes and rates come from what the mixer reports, not from the values asked for above.
    Mix_QuerySpec(&frequency, &format, &channelCount);
    deviceOpen = true;
    Log::Info("audio: sound device open, " + std::to_string(frequency) + " Hz, " + std::to_string(channelCount) +
              " channels");
    // For 16-bit stereo this is 2 * 2 = 4. The lower bound of 1 keeps the divisions by it valid.
    int frameBytes = std::max(1, int(SDL_AUDIO_BITSIZE(format) / 8) * channelCount);
    return std::unique_ptr<AudioDevice>(
        new MixerAudioDevice(frequency, channelCount, frameBytes, format == AUDIO_S16SYS));
}

MixerAudioDevice::MixerAudioDevice(int frequency, int channelCount, int bytesPerFrame, bool sixteen)
    : deviceFrequency(frequency), deviceChannels(channelCount), frameBytes(bytesPerFrame), sixteenBit(sixteen) {
    channels.resize(size_t(Mix_AllocateChannels(FirstChannelCount)));
}

// Channels are halted and their part-way chunks freed while the mixer is still open; closing
// follows in the reverse order of Open.
MixerAudioDevice::~MixerAudioDevice() {
    DetachAll();
    for (size_t i = 0; i < channels.size(); ++i) FreeChannel(int(i));
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

// The mixer converts while loading, so the clip gets the device's rate and channel count, not
// those stored in the file.
std::shared_ptr<AudioClip> MixerAudioDevice::Decode(const std::string& file, const std::string& name) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        Log::Error("audio clip \"" + file + "\": cannot be decoded (" + MixError() + "); not loaded");
        return nullptr;
    }
    return std::make_shared<MixerClip>(name, file, deviceFrequency, deviceChannels, frameBytes, chunk);
}

// Gives the voice the first channel without one, and adds 16 when all are taken: 32, 48 and so on
// up to 256. Returns -1, with the slot untouched, when there is none to give.
int MixerAudioDevice::TakeChannel(AudioVoice& v) {
    for (size_t i = 0; i < channels.size(); ++i) {
        if (!channels[i].voice) {
            channels[i].voice = &v;
            Slot(v) = int(i);
            return int(i);
        }
    }
    if (channels.size() >= size_t(MaxChannelCount)) {
        static bool reported = false;
        WarnOnce(reported, "audio: all " + std::to_string(MaxChannelCount) + " channels busy; some sounds stay silent");
        return -1;
    }
    size_t index = channels.size();
    channels.resize(size_t(Mix_AllocateChannels(int(channels.size()) + 16)));
    // The mixer may allocate fewer than asked for; without growth there is no new channel to use.
    if (index >= channels.size()) return -1;
    channels[index].voice = &v;
    Slot(v) = int(index);
    return int(index);
}

// Halts before freeing, because the mixer may still be reading the part-way chunk. The reset
// releases the clip and marks the channel free, but the voice's slot is left to the caller.
void MixerAudioDevice::FreeChannel(int index) {
    Channel& c = channels[size_t(index)];
    Mix_HaltChannel(index);
    if (c.partial) Mix_FreeChunk(c.partial);
    c = Channel{};
}

void MixerAudioDevice::Play(AudioVoice& v, int index) {
    Channel& c = channels[size_t(index)];
    Mix_HaltChannel(index);
    if (c.partial) Mix_FreeChunk(c.partial);
    c.partial = nullptr;

    auto* clip = static_cast<MixerClip*>(v.clip().get());
    // Keeps the clip alive while the channel plays, even if the voice changes to another one: both
    // chunks point into memory the clip owns.
    c.clip = v.clip();
    c.chunk = clip->ChunkFor(v.pitch(), sixteenBit);
    c.looping = v.loop();

    // Start part-way into the pitched copy: the clip position runs `pitch` times as fast as it.
    Uint32 frames = c.chunk->alen / Uint32(frameBytes);
    // Position 3 s at pitch 1.5 lies 2 s into the copy: frame 88200 at 44100 Hz.
    Uint32 offsetFrames = Uint32(std::max(0.0, Position(v) / double(v.pitch()) * deviceFrequency));
    Mix_Chunk* toPlay = c.chunk;
    int loops = v.loop() ? -1 : 0;
    // A voice that does not loop leaves its channel halted here, which AdvanceOutput then reports
    // as over. A looping one starts again from the beginning.
    if (offsetFrames >= frames && offsetFrames > 0) {
        // At the very end: nothing is left to hear of a clip that does not loop.
        if (!v.loop()) return;
    } else if (offsetFrames > 0) {
        Uint32 offset = offsetFrames * Uint32(frameBytes);
        // Only a view into the clip's samples: freeing it later leaves them alone. It plays once
        // even for a looping voice, as repeating it would skip the clip's beginning.
        c.partial = Mix_QuickLoad_RAW(c.chunk->abuf + offset, c.chunk->alen - offset);
        if (c.partial) {
            toPlay = c.partial;
            loops = 0;
        }
    }
    Mix_Volume(index, MixVolume(v.EffectiveVolume()));
    if (Mix_PlayChannel(index, toPlay, loops) < 0) {
        static bool reported = false;
        WarnOnce(reported, "audio: a channel cannot play (" + MixError() + ")");
        return;
    }
    // A channel starts out running, so a voice restarted while paused has to be paused again.
    if (Paused(v)) Mix_Pause(index);
}

void MixerAudioDevice::StartOutput(AudioVoice& v) {
    // Play casts to MixerClip without a check and relies on this one, which also turns away a
    // voice with no clip.
    if (!dynamic_cast<MixerClip*>(v.clip().get())) {
        static bool reported = false;
        WarnOnce(reported, "audio: a clip not loaded by the sound device stays silent");
        return;
    }
    // At pitch 0 the voice holds still: nothing to hear until the pitch comes back.
    if (v.pitch() < 0.01f) {
        StopOutput(v);
        return;
    }
    // A voice that has a channel already starts over on the same one.
    int index = Slot(v) >= 0 ? Slot(v) : TakeChannel(v);
    if (index >= 0) Play(v, index);
}

void MixerAudioDevice::StopOutput(AudioVoice& v) {
    if (Slot(v) < 0) return;
    FreeChannel(Slot(v));
    Slot(v) = -1;
}

void MixerAudioDevice::PauseOutput(AudioVoice& v) {
    if (Slot(v) >= 0) Mix_Pause(Slot(v));
}

void MixerAudioDevice::ResumeOutput(AudioVoice& v) {
    if (Slot(v) >= 0) Mix_Resume(Slot(v));
}

void MixerAudioDevice::RestartOutput(AudioVoice& v) { StartOutput(v); }

void MixerAudioDevice::SetOutputVolume(AudioVoice& v, float volume) {
    if (Slot(v) >= 0) Mix_Volume(Slot(v), MixVolume(volume));
}

bool MixerAudioDevice::AdvanceOutput(AudioVoice& v, bool clipOver) {
    int index = Slot(v);
    // With no channel to ask, the clock alone decides.
    if (index < 0) return clipOver;
    Channel& c = channels[size_t(index)];
    // A paused channel still counts as playing, so a pause does not end the voice.
    bool channelDone = Mix_Playing(index) == 0;
    if (c.looping) {
        if (channelDone) {
            // The part-way pass after a seek is over: the loop goes on from the start.
            if (c.partial) Mix_FreeChunk(c.partial);
            c.partial = nullptr;
            Mix_PlayChannel(index, c.chunk, -1);
        }
        return false;
    }
    if (channelDone) return true;
    double length = v.clip() ? v.clip()->lengthSeconds() : 0;
    // The clock is compared in clip time, so the drain is scaled by pitch: at pitch 2, half a
    // second of sound is 1.0 s of the clip.
    return clipOver && Clock(v) >= length + DrainSeconds * v.pitch();
}
