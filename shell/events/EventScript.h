// A script of what a person would do to a project (click, type, answer dialogs, take pictures, check
// values), one action a line, as "zembrio-run --events" plays it. Reading only: nothing here runs.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zembrio {

enum class tScriptAction {
    wait,        // milliseconds after the previous action
    idle,        // until no process is ready to run for a while
    click,       // at x y, or at the centre of the object `text` when `named`
    doubleClick, // at x y
    press,       // drags: press, any moves, release
    move,
    release,
    key,      // text: a key name as key lists write it ("right", "ctrl.s")
    type,     // text: UTF-8, typed into the focused control
    answer,   // the next dialog: text is a button's answer code, or the text to enter when `quoted`
    snapshot, // text: the PNG file to write
    expect,   // text: a Logo expression that must output true
};

enum class tScriptButton { left, right, middle };

struct tScriptStep {
    int line = 0; // from 1
    tScriptAction action = tScriptAction::wait;
    int x = 0, y = 0; // page pixels, from the top left
    tScriptButton button = tScriptButton::left;
    int milliseconds = 0;
    bool named = false;
    bool quoted = false;
    std::string text;
    bool operator==(const tScriptStep&) const = default;
};

// A line that says nothing the player knows, with its number and what is wrong.
class eScriptLine : public std::runtime_error {
public:
    eScriptLine(int line, const std::string& problem);
    int line;
};

// Longest wait a line may ask for, and the widest coordinate: enough for any page and any pause.
inline constexpr int kMaxScriptWaitMs = 24 * 60 * 60 * 1000;
inline constexpr int kMaxScriptCoordinate = 100000;

// The steps of a whole script; eScriptLine for the first bad line. Empty lines and lines whose first
// character (after blanks) is "#" say nothing.
std::vector<tScriptStep> readEventScript(std::string_view text);

} // namespace zembrio
