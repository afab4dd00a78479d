/*
 * Reads melody tokens and applies them to a process's music state. parseMelodyToken reads one word
 * into a tMelodyToken through a small reader that sees '\0' past the end, and it rejects malformed
 * parts as it goes. playMelodyToken applies the parsed token: notes and pauses are sounded on the
 * clock and followed by the tempo change, while the other kinds change the state's settings.
 * midiNoteOf turns a letter, its shift and the octave into a MIDI note number. A single player
 * function, installed with setMelodyWavePlayer, plays "W" tokens.
 */
#include "media/music/Melody.h"

#include "core/errors/LogoException.h"
#include "media/music/ChannelTable.h"
#include "media/music/InstrumentNames.h"
#include "media/music/MusicState.h"
#include "media/music/SoundNotes.h"

#include <limits>

namespace zembrio {

namespace {

constexpr int32_t kHighestOctave = 6;
constexpr int32_t kHighestVolume = 127;

tMelodyWavePlayer& wavePlayer()
{
    // Empty until setMelodyWavePlayer installs a player, so a "W" token then only restarts the
    // clock.
    static tMelodyWavePlayer player;
    return player;
}

[[noreturn]] void badToken(std::string_view token)
{
    throw eLogoException(erBadValue, std::string(token));
}

bool isNoteValue(int64_t n)
{
    // n & (n - 1) clears the lowest set bit, so it is zero only for powers of two: 8 & 7 is 0 and
    // passes, 12 & 11 is 8 and fails.
    return n >= 1 && n <= 64 && (n & (n - 1)) == 0;
}

char upper(char c)
{
    // Only ASCII letters change; every other byte is returned as it is.
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Reads a token left to right; every read past its end sees '\0'.
class tTokenReader {
public:
    explicit tTokenReader(std::string_view token) : m_token(token) {}

    char peek() const { return m_at < m_token.size() ? m_token[m_at] : '\0'; }
    bool take(char c)
    {
        // Compared case-insensitively, so take('b') also accepts 'B': "CB" reads as C flat.
        if (upper(peek()) != upper(c))
            return false;
        ++m_at;
        return true;
    }
    char next() { return m_at < m_token.size() ? m_token[m_at++] : '\0'; }
    bool atEnd() const { return m_at >= m_token.size(); }
    std::string_view rest() const { return m_token.substr(std::min(m_at, m_token.size())); }
    void skipRest() { m_at = m_token.size(); }

    // A run of decimal digits: nothing when there is none, error 9 above 2^31 - 1.
    std::optional<int32_t> digits()
    {
        if (!(peek() >= '0' && peek() <= '9'))
            return std::nullopt;
        int64_t value = 0;
        while (peek() >= '0' && peek() <= '9') {
            // Checked after each digit; int64_t holds the largest int32_t times 10 plus 9, so
            // "2147483648" fails on its last digit without overflowing.
            value = value * 10 + (next() - '0');
            if (value > std::numeric_limits<int32_t>::max())
                badToken(m_token);
        }
        return int32_t(value);
    }

private:
    std::string_view m_token;
    size_t m_at = 0;
};

// Semitones of the letters C D E F G A B H; 0: the letter is no note.
int32_t semitoneOf(char letter)
{
    switch (letter) {
    case 'C': return 1;
    case 'D': return 3;
    case 'E': return 5;
    case 'F': return 6;
    case 'G': return 8;
    case 'A': return 10;
    case 'B':
    case 'H': return 12;
    default: return 0;
    }
}

} // namespace

tMelodyToken parseMelodyToken(std::string_view token)
{
    using tKind = tMelodyToken::tKind;
    tTokenReader reader(token);
    tMelodyToken t;
    // A leading 0 leaves noteValue at 0, which means the default length; any other number must be
    // 1, 2, 4 and so on up to 64.
    if (const std::optional<int32_t> n = reader.digits(); n && *n > 0) {
        if (!isNoteValue(*n))
            badToken(token);
        t.noteValue = *n;
    }
    // On an empty token next() returns '\0'. semitoneOf maps that to 0, and the switch rejects it,
    // so the result is error 9.
    const char letter = upper(reader.next());
    if (const int32_t semitone = semitoneOf(letter)) {
        t.kind = tKind::note;
        t.semitone = semitone;
        // Sharp is tried first, so "C#b" leaves the 'b' unread and fails the end check.
        t.shift = reader.take('#') ? 1 : reader.take('b') ? -1 : 0;
        t.dotted = reader.take('.');
    } else {
        switch (letter) {
        case 'P':
            t.kind = tKind::pause;
            t.dotted = reader.take('.');
            break;
        case 'R':
            t.kind = tKind::reset;
            break;
        case 'S':
            t.kind = tKind::nothing;
            break;
        case 'O':
            if (reader.take('#')) {
                t.kind = tKind::octaveUp;
            } else if (reader.take('b')) {
                t.kind = tKind::octaveDown;
            } else {
                t.kind = tKind::octave;
                // "O" alone reads as octave 0, and "O7" is rejected.
                t.number = reader.digits().value_or(0);
                if (t.number > kHighestOctave)
                    badToken(token);
            }
            break;
        case 'T':
            if (reader.peek() == '+' || reader.peek() == '-') {
                const int32_t sign = reader.next() == '+' ? 1 : -1;
                t.kind = tKind::tempoChange;
                // "T+" gives +1, "T+0" also gives +1, and "T-5" gives -5.
                t.number = sign * std::max(reader.digits().value_or(0), 1);
            } else {
                t.kind = tKind::tempo;
                t.number = reader.digits().value_or(0);
                // "T" alone and "T0" both read 0 and are rejected.
                if (t.number <= 0)
                    badToken(token);
            }
            break;
        case 'L':
            t.kind = tKind::length;
            t.number = reader.digits().value_or(0);
            // "L" alone reads 0, which isNoteValue rejects.
            if (!isNoteValue(t.number))
                badToken(token);
            break;
        case 'V':
            t.kind = tKind::volume;
            t.number = reader.digits().value_or(0);
            // digits never yields a negative number, so only the upper bound needs checking.
            if (t.number > kHighestVolume)
                badToken(token);
            break;
        case 'W':
        case 'I':
            t.kind = letter == 'W' ? tKind::wave : tKind::instrument;
            // Everything after the letter is kept, blanks and case included. Skipping it lets the
            // end check pass, even when the name is empty.
            t.name = std::string(reader.rest());
            reader.skipRest();
            break;
        default:
            badToken(token);
        }
    }
    // Any character left over, as in "C#x" or "P.5", makes the token error 9.
    if (!reader.atEnd())
        badToken(token);
    return t;
}

int32_t midiNoteOf(const tMelodyToken& note, int32_t octave)
{
    // The shift can only push s to 13 (a sharp on B or H) or to 0 (a flat on C), the two values
    // outside 1 to 12.
    int32_t s = note.semitone + note.shift;
    // B sharp becomes C of the next octave; in octave 6 it stays B: 12·6 + 12 + 36 = 120.
    if (s == 13) {
        s = 1;
        ++octave;
        if (octave > kHighestOctave) {
            s = 12;
            octave = kHighestOctave;
        }
    } else if (s == 0) {
        // C flat stays C in octave 0 (note 37); otherwise it becomes B of the octave below: in
        // octave 3 that is 12·2 + 12 + 36 = 72.
        if (octave == 0) {
            s = 1;
        } else {
            s = 12;
            --octave;
        }
    }
    // Example: D in octave 3 gives 12·3 + 3 + 36 = 75.
    return 12 * octave + s + 36;
}

void setMelodyWavePlayer(tMelodyWavePlayer player)
{
    wavePlayer() = std::move(player);
}

void playMelodyToken(tProcessState& ps, tMusicState& state, std::string_view token, tMusicClock& clock)
{
    using tKind = tMelodyToken::tKind;
    const tMelodyToken t = parseMelodyToken(token);
    const tMusicSettings& now = state.settings();
    // Evaluated only for notes and pauses. A dot adds half the length with integer division: 250
    // becomes 375, and 125 becomes 187.
    auto durationOf = [&] {
        const int32_t d = state.duration(t.noteValue ? t.noteValue : now.length);
        return t.dotted ? d + d / 2 : d;
    };
    switch (t.kind) {
    case tKind::note: {
        // Uses the octave as it stood before this token.
        const int32_t note = midiNoteOf(t, now.octave);
        soundNotes(ps, state, {&note, 1}, durationOf(), clock);
        // Applied only after a note or pause has sounded, so a "T+d" or "T-d" changes the tempo of
        // the notes that follow.
        state.applyTempoChange();
        break;
    }
    case tKind::pause:
        soundNotes(ps, state, {}, durationOf(), clock);
        state.applyTempoChange();
        break;
    case tKind::reset:
        state.resetSettings();
        break;
    case tKind::nothing:
        break;
    case tKind::octave:
        state.set(&tMusicSettings::octave, t.number);
        break;
    case tKind::octaveUp:
    case tKind::octaveDown: {
        // Checked here rather than in the parser, because the limit depends on the current octave:
        // "Ob" in octave 0 is error 9.
        const int32_t octave = now.octave + (t.kind == tKind::octaveUp ? 1 : -1);
        if (octave < 0 || octave > kHighestOctave)
            badToken(token);
        state.set(&tMusicSettings::octave, octave);
        break;
    }
    case tKind::tempo:
        state.setTempo(t.number);
        break;
    case tKind::tempoChange:
        state.set(&tMusicSettings::tempoChange, t.number);
        break;
    case tKind::length:
        state.set(&tMusicSettings::length, t.number);
        break;
    case tKind::volume:
        state.set(&tMusicSettings::volume, t.number);
        break;
    case tKind::instrument:
        // The highest allowed number is kNoInstrument, so "I128" selects no instrument;
        // instrumentOf trims the name before reading it.
        state.setInstrument(instrumentOf(t.name, kNoInstrument));
        break;
    case tKind::wave:
        if (wavePlayer())
            wavePlayer()(ps, t.name);
        // The clock restarts even when no wave player is set.
        clock.restart();
        break;
    }
}

} // namespace zembrio
