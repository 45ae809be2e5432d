/*
 * Makes clips that carry only format and length, trying the cheapest reader first. The file's
 * first four bytes choose the Ogg reader; other files go to the WAV chunk reader and, if that
 * declines, to SDL, which loads the whole file. An Ogg file that fails is not passed on to the
 * others.
 */
#include "engine/audio/SilentAudioDevice.h"

#include <SDL.h>

#include <cstring>
#include <fstream>

#include "engine/Log.h"
#include "engine/audio/OggStreamInfo.h"
#include "engine/audio/WavStreamInfo.h"

SilentAudioDevice::~SilentAudioDevice() { DetachAll(); }

std::shared_ptr<AudioClip> SilentAudioDevice::Decode(const std::string& file, const std::string& name) {
    // Zeroed, so a file that is missing or shorter than four bytes does not match and ends in
    // SDL's error message.
    char magic[4] = {};
    {
        std::ifstream in(file, std::ios::binary);
        in.read(magic, 4);
    }
    if (std::memcmp(magic, "OggS", 4) == 0) {
        std::string error;
        std::optional<OggStreamInfo> info = OggStreamInfo::Read(file, error);
        if (!info) {
            Log::Error("audio clip \"" + file + "\": " + error + "; not loaded");
            return nullptr;
        }
        return std::make_shared<AudioClip>(name, file, info->frequency, info->channels, info->samples);
    }
    // A plain PCM file's length is in its chunks: its samples (a music track's many megabytes)
    // need not be read. Anything else goes through SDL's reader, which converts what it can.
    if (std::optional<WavStreamInfo> info = WavStreamInfo::Read(file))
        return std::make_shared<AudioClip>(name, file, info->frequency, info->channels, info->samples);
    SDL_AudioSpec audioSpec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.c_str(), &audioSpec, &buffer, &bytes)) {
        Log::Error("audio clip \"" + file + "\": not a WAV or OGG file that can be read (" + SDL_GetError() +
                   "); not loaded");
        return nullptr;
    }
    // Only the byte count and the format are needed, so the samples go back at once.
    SDL_FreeWAV(buffer);
    // 16-bit stereo gives 4 bytes per frame, so 176400 bytes are 44100 frames.
    int frameBytes = int(SDL_AUDIO_BITSIZE(audioSpec.format) / 8) * audioSpec.channels;
    int64_t frames = frameBytes > 0 ? int64_t(bytes) / frameBytes : 0;
    return std::make_shared<AudioClip>(name, file, audioSpec.freq, audioSpec.channels, frames);
}
