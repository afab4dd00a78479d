// The keyboard primitives: "readkey", "key" and "readchar" wait for the next typed key, "lastkey" names
// the one taken last, "key?" asks whether any is waiting. A waiting process gives the interpreter lock up
// and ends as soon as it is told to stop. "readchar" reads the input stream instead while one is chosen.
#include "controls/windows/Keyboard.h"
#include "core/errors/LogoException.h"
#include "core/process/InterpreterLock.h"
#include "core/values/ValuePools.h"
#include "runtime/MainObj.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/processes/LogoProcess.h"
#include "runtime/textio/InputLines.h"

#include <chrono>

namespace zembrio {

namespace {

// How long one wait lasts before the process looks at its stop request again (threads without a process
// record have no stop event to wake them).
constexpr std::chrono::milliseconds kStopPoll{20};

// Waits until a key is there and takes it into the current key.
tKeyDescriptor nextKey(tProcessState& ps)
{
    tKeyQueue& queue = keyQueue();
    for (;;) {
        if (ps.stopRequested())
            throw eTerminateException(0);
        if (const std::optional<tKeyDescriptor> key = queue.take())
            return *key;
        tLockReleased released(ps);
        if (tLogoprocess* process = ps.process) {
            // A paused process stays paused; a stop request signals both events.
            process->pauseEvent.wait();
            tEvent::waitAny(queue.keysWaiting(), process->stopEvent, kStopPoll);
        } else {
            queue.keysWaiting().wait(kStopPoll);
        }
    }
}

// Enter, backspace, tab and esc read as the codes they type.
int32_t keyCode(const tKeyDescriptor& key)
{
    static constexpr int32_t kTyped[] = {13, 8, 9, 27};
    if (key.special == 0)
        return key.character;
    if (key.special < 84)
        return -int32_t(key.special);
    return key.special <= kLastSpecialKey ? kTyped[key.special - 84] : 0;
}

std::string keyCharacter(const tKeyDescriptor& key)
{
    char c = 0;
    if (key.special == 84)
        c = '\r';
    else if (key.special == 86)
        c = '\t';
    else if (key.special == 0 && (key.character == 9 || key.character == 13 || key.character >= 32))
        c = char(key.character);
    return std::string(1, c);
}

// With input 0 the waiting keys are dropped and nothing is output; 1 and 2 read as no input does.
tlogoobject* readKey(tArgs& a)
{
    if (a.count() > 1)
        throw eLogoException(erTooManyInputs);
    if (a.count() == 1) {
        const int32_t mode = a[0]->AsInteger();
        if (mode == 0) {
            keyQueue().clear();
            keyMenuDispatcher().clearPending();
            return nullptr;
        }
        if (mode != 1 && mode != 2)
            throw eLogoException(erBadValue, a[0]);
    }
    return makeInt(keyCode(nextKey(a.ps)));
}

tlogoobject* key(tArgs& a)
{
    return makeWord(keyName(nextKey(a.ps)));
}

// The empty word before any key was taken.
tlogoobject* lastKey(tArgs&)
{
    const std::optional<tKeyDescriptor> current = keyQueue().current();
    return makeWord(current ? keyName(*current) : std::string());
}

tlogoobject* keyWaiting(tArgs&)
{
    return makeBool(!keyQueue().empty());
}

// At the end of the input stream the empty word: the stream, not the keyboard, is being read.
tlogoobject* readChar(tArgs& a)
{
    if (tStream* input = mainObject()->input())
        return makeWord(readInputChar(*input));
    return makeWord(keyCharacter(nextKey(a.ps)));
}

constexpr tPrimitiveEntry kKeyboard[] = {
    {"readkey", 0, true, readKey},
    {"lastkey", 0, false, lastKey},
    {"key", 0, false, key},
    {"key?", 0, false, keyWaiting},
    {"readchar", 0, false, readChar},
};

const tPrimitiveFamily family(tCatalogueSection::textInputOutput, [](tPrimitiveRegistrar& r) { r.add(kKeyboard); });

} // namespace

} // namespace zembrio
