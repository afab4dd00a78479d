/*
 * Creates a process's music state on first use: it takes a free channel and copies the settings
 * last used anywhere. Each setter updates this state and copies its settings back to that global,
 * so the next new state starts from them. Destroying the state ends its music and frees the
 * channel.
 */
#include "media/music/MusicState.h"

#include "core/errors/LogoException.h"
#include "media/music/ChannelTable.h"
#include "media/music/MusicDevice.h"

#include <limits>

namespace zembrio {

namespace {

// The settings used last anywhere; guarded by the interpreter lock, under which every setter runs.
tMusicSettings gLastUsed;

} // namespace

std::array<int32_t, kNoteValues> durationTable(int32_t tempo)
{
    std::array<int32_t, kNoteValues> table{};
    for (int k = 0; k < kNoteValues; ++k)
        table[k] = int32_t(((240000 >> k) + tempo / 2) / tempo);
    return table;
}

tMusicState& tMusicState::of(tProcessState& ps)
{
    if (auto* state = static_cast<tMusicState*>(ps.music.get()))
        return *state;
    const std::optional<uint8_t> channel = takeChannel(gLastUsed.instrument);
    if (!channel)
        throw eLogoException(erFreeChannel);
    ps.music.reset(new tMusicState(*channel, gLastUsed));
    return static_cast<tMusicState&>(*ps.music);
}

tMusicState::tMusicState(uint8_t channel, const tMusicSettings& settings)
    : m_channel(channel), m_settings(settings), m_durations(durationTable(settings.tempo))
{
}

tMusicState::~tMusicState()
{
    endMusic(*this);
    freeChannel(m_channel);
}

int32_t tMusicState::duration(int32_t noteValue) const
{
    int k = 0;
    // Picks the smallest power of two not below the value, capped at 64. A value of 3 gets the
    // length of 4, and 100 gets the length of 64.
    while (k < kNoteValues - 1 && (1 << k) < noteValue)
        ++k;
    return m_durations[k];
}

void tMusicState::remember()
{
    gLastUsed = m_settings;
}

void tMusicState::set(int32_t tMusicSettings::*setting, int32_t value)
{
    m_settings.*setting = value;
    remember();
}

void tMusicState::setTempo(int32_t tempo)
{
    m_settings.tempo = tempo;
    m_settings.tempoChange = 0;
    m_durations = durationTable(tempo);
    remember();
}

void tMusicState::setInstrument(int32_t instrument)
{
    m_settings.instrument = instrument;
    setChannelInstrument(m_channel, instrument);
    remember();
}

void tMusicState::applyTempoChange()
{
    const int64_t tempo = int64_t(m_settings.tempo) + m_settings.tempoChange;
    if (m_settings.tempoChange == 0 || tempo <= 1 || tempo > std::numeric_limits<int32_t>::max())
        return;
    const int32_t change = m_settings.tempoChange;
    // setTempo clears the change, so it is put back afterwards. Tempo 120 with a change of -50
    // gives 70, then 20, then stays at 20 because 20 - 50 is not above 1.
    setTempo(int32_t(tempo));
    set(&tMusicSettings::tempoChange, change);
}

void tMusicState::resetSettings()
{
    const tMusicSettings defaults;
    setTempo(defaults.tempo);
    setInstrument(defaults.instrument);
    m_settings = defaults;
    remember();
}

} // namespace zembrio
