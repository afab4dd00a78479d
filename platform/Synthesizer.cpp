#include "platform/Synthesizer.h"

#include "platform/FileSystem.h"

#include <dlfcn.h>
#include <fluidsynth.h>

#include <cstdarg>
#include <cstdlib>
#include <mutex>

namespace zembrio {

namespace {

constexpr int kChannels = 16;

// Where Debian puts General MIDI fonts; the small one first, it loads fastest.
constexpr const char* kInstalledFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

// The audio outputs to try, the desktop's sound server first.
constexpr const char* kAudioDrivers[] = {"pulseaudio", "alsa"};

void dropLogLine(int, const char*, void*) {}

void dropAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card the synthesizer and the sound library below it would explain at length why no
// output opens; the runtime just plays silently then, so both are told to keep quiet.
void quietenLogs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, dropLogLine, nullptr);
        using tSetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
        if (auto set = reinterpret_cast<tSetHandler>(dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler")))
            set(dropAlsaError);
    });
}

} // namespace

struct tSynthesizer::tParts {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* driver = nullptr;

    ~tParts()
    {
        if (driver)
            delete_fluid_audio_driver(driver);
        if (synth)
            delete_fluid_synth(synth);
        if (settings)
            delete_fluid_settings(settings);
    }
};

std::string tSynthesizer::defaultFontPath()
{
    if (const char* chosen = std::getenv("ZEMBRIO_SOUNDFONT"); chosen && *chosen)
        return chosen;
    for (const char* path : kInstalledFonts)
        if (pathExists(path))
            return path;
    return {};
}

std::unique_ptr<tSynthesizer> tSynthesizer::open(tOutput output, const std::string& fontPath)
{
    quietenLogs();
    if (fontPath.empty() || !pathExists(fontPath) || isFolder(fontPath))
        return nullptr;
    auto parts = std::make_unique<tParts>();
    parts->settings = new_fluid_settings();
    if (!parts->settings)
        return nullptr;
    fluid_settings_setnum(parts->settings, "synth.sample-rate", kSampleRate);
    if (output == tOutput::offline) {
        // A dry signal: what is measured is the instrument, not the room.
        fluid_settings_setint(parts->settings, "synth.reverb.active", 0);
        fluid_settings_setint(parts->settings, "synth.chorus.active", 0);
    }
    parts->synth = new_fluid_synth(parts->settings);
    if (!parts->synth || fluid_synth_sfload(parts->synth, fontPath.c_str(), 1) == FLUID_FAILED)
        return nullptr;
    if (output == tOutput::audioDevice) {
        for (const char* driver : kAudioDrivers) {
            fluid_settings_setstr(parts->settings, "audio.driver", driver);
            if ((parts->driver = new_fluid_audio_driver(parts->settings, parts->synth)))
                break;
        }
        if (!parts->driver)
            return nullptr;
    }
    std::unique_ptr<tSynthesizer> synthesizer(new tSynthesizer(std::move(parts)));
    synthesizer->makeEveryChannelMelodic();
    return synthesizer;
}

tSynthesizer::tSynthesizer(std::unique_ptr<tParts> parts) : m_parts(std::move(parts)) {}

tSynthesizer::~tSynthesizer() = default;

// A General MIDI synthesizer plays drums on channel 9; the runtime gives that channel to a process like
// any other, so it must sound the process's instrument: a melodic channel, and the melodic bank (the
// drums are a bank of their own, which the channel keeps across program changes).
void tSynthesizer::makeEveryChannelMelodic()
{
    for (int channel = 0; channel < kChannels; ++channel) {
        fluid_synth_set_channel_type(m_parts->synth, channel, CHANNEL_TYPE_MELODIC);
        fluid_synth_bank_select(m_parts->synth, channel, 0);
        fluid_synth_program_change(m_parts->synth, channel, 0);
    }
}

void tSynthesizer::send(const tMidiMessage& m)
{
    fluid_synth_t* synth = m_parts->synth;
    const int channel = m.channel();
    switch (m.kind()) {
    case kNoteOff:
        fluid_synth_noteoff(synth, channel, m.data1 & 0x7F);
        break;
    case kNoteOn:
        fluid_synth_noteon(synth, channel, m.data1 & 0x7F, m.data2 & 0x7F);
        break;
    case kKeyPressure:
        fluid_synth_key_pressure(synth, channel, m.data1 & 0x7F, m.data2 & 0x7F);
        break;
    case kControlChange:
        fluid_synth_cc(synth, channel, m.data1 & 0x7F, m.data2 & 0x7F);
        break;
    case kProgramChange:
        fluid_synth_program_change(synth, channel, m.data1 & 0x7F);
        break;
    case kChannelPressure:
        fluid_synth_channel_pressure(synth, channel, m.data1 & 0x7F);
        break;
    case kPitchBend:
        fluid_synth_pitch_bend(synth, channel, (m.data1 & 0x7F) | ((m.data2 & 0x7F) << 7));
        break;
    default:
        break; // no channel message
    }
}

void tSynthesizer::reset(tPercussion percussion)
{
    fluid_synth_system_reset(m_parts->synth);
    if (percussion == tPercussion::none)
        makeEveryChannelMelodic();
}

void tSynthesizer::render(std::span<float> left, std::span<float> right)
{
    const int frames = int(std::min(left.size(), right.size()));
    fluid_synth_write_float(m_parts->synth, frames, left.data(), 0, 1, right.data(), 0, 1);
}

} // namespace zembrio
