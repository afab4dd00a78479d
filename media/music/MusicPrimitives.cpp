// "play" a melody, "note" a MIDI note or chord, "rest" a silence, "setinstrument" the process's
// instrument. Each process that makes music plays on a channel of its own.
#include "core/errors/LogoException.h"
#include "core/values/LogoValues.h"
#include "media/music/ChannelTable.h"
#include "media/music/InstrumentNames.h"
#include "media/music/Melody.h"
#include "media/music/MusicDevice.h"
#include "media/music/MusicState.h"
#include "media/music/SoundNotes.h"
#include "runtime/Options.h"
#include "runtime/PrimitiveFamily.h"

#include <string>
#include <vector>

namespace zembrio {

namespace {

constexpr int32_t kLongestRest = 65535; // milliseconds

bool isDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Adds a list item as a token. The reader splits "t+10" into the items "t", "+" and "10" (a sign is an
// operator in a list), so those are glued back into the tempo change they were written as.
void addListItem(std::vector<std::string>& tokens, std::string item)
{
    if (!tokens.empty()) {
        std::string& last = tokens.back();
        const bool tempo = last == "t" || last == "T";
        const bool signedTempo = last.size() == 2 && (last[0] == 't' || last[0] == 'T') &&
                                 (last[1] == '+' || last[1] == '-');
        if ((tempo && (item == "+" || item == "-")) || (signedTempo && isDigits(item))) {
            last += item;
            return;
        }
    }
    tokens.push_back(std::move(item));
}

// The tokens of the inputs: a word is one, a list one per item.
std::vector<std::string> tokensOf(const tArgs& a)
{
    std::vector<std::string> tokens;
    for (int32_t i = 0; i < a.count(); ++i) {
        if (auto* list = valueCast<tLogoList>(a[i])) {
            for (tLogoList* cell = list; cell && cell->first(); cell = cell->rest())
                addListItem(tokens, cell->first()->PrintText());
        } else {
            tokens.push_back(a[i]->PrintText());
        }
    }
    return tokens;
}

tlogoobject* play(tArgs& a)
{
    if (!options().sound)
        return nullptr;
    const std::vector<std::string> tokens = tokensOf(a);
    if (tokens.empty())
        return nullptr;
    tMusicState& state = tMusicState::of(a.ps);
    try {
        tMusicSession session(a.ps, state);
        tMusicClock clock;
        for (const std::string& token : tokens)
            playMelodyToken(a.ps, state, token, clock);
    } catch (const eStopPlayException&) {
    }
    return nullptr;
}

// A MIDI note number, 128 for a rest.
int32_t pitchOf(tlogoobject* value)
{
    return value->AsIntegerInRange(0, kRestNote);
}

// Milliseconds of a note's duration given in the elapse unit, each unit with its own bounds.
int32_t noteDuration(tlogoobject* value)
{
    switch (options().elapseUnit) {
    case tuHundredths:
        return value->AsIntegerInRange(0, kLongestRest / 10) * 10;
    case tuTenths:
        return value->AsIntegerInRange(0, kLongestRest / 100) * 100;
    case tuMilliseconds:
        break;
    }
    return value->AsIntegerInRange(0, kLongestRest);
}

tlogoobject* note(tArgs& a)
{
    std::vector<int32_t> notes;
    if (auto* chord = valueCast<tLogoList>(a[0])) {
        for (tLogoList* cell = chord; cell && cell->first(); cell = cell->rest())
            notes.push_back(pitchOf(cell->first()));
    } else {
        notes.push_back(pitchOf(a[0]));
    }
    const int32_t milliseconds = noteDuration(a[1]);
    tMusicState& state = tMusicState::of(a.ps);
    try {
        tMusicSession session(a.ps, state);
        tMusicClock clock;
        soundNotes(a.ps, state, notes, milliseconds, clock);
    } catch (const eStopPlayException&) {
    }
    return nullptr;
}

// A silence in milliseconds whatever the elapse unit; it needs no channel.
tlogoobject* rest(tArgs& a)
{
    const int32_t milliseconds = a[0]->AsIntegerInRange(0, kLongestRest);
    tMusicClock clock;
    waitForDeadline(a.ps, nullptr, clock.advance(milliseconds));
    return nullptr;
}

tlogoobject* setInstrument(tArgs& a)
{
    const int32_t instrument = instrumentOf(a[0], 127);
    tMusicState::of(a.ps).setInstrument(instrument);
    return nullptr;
}

constexpr tPrimitiveEntry kMusic[] = {
    {"play", 1, true, play},
    {"note", 2, false, note},
    {"rest", 1, false, rest},
    {"setinstrument", 1, false, setInstrument},
};

const tPrimitiveFamily family(tCatalogueSection::musicAndSound, [](tPrimitiveRegistrar& r) { r.add(kMusic); });

} // namespace

} // namespace zembrio
