// WAV files as they may lie on disk, through the clip loader: a clip whose samples are all there, or
// nullptr with the problem named; never a crash.
#include "FuzzFolder.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {
const fuzz::FuzzFolder* folder = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::setEcho(false);
    static const fuzz::FuzzFolder scratch("wav");
    folder = &scratch;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = folder->path() / "clip.wav";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string error;
    const auto clip = engine::AudioClip::loadWav(file.string(), &error);
    if (clip) {
        if ((clip->channels() != 1 && clip->channels() != 2) || clip->frequency() <= 0) __builtin_trap();
        // The mixer reads every sample of every frame.
        volatile float sum = 0.0f;
        for (std::size_t f = 0; f < clip->frameCount(); ++f)
            sum = sum + clip->sample(f, 0) + clip->sample(f, 1);
    } else if (error.empty()) {
        __builtin_trap();
    }
    engine::Debug::clear();
    return 0;
}
