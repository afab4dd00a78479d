// Long instruction texts run a piece at a time: the text is read and compiled a few thousand elements
// ahead of the evaluator, so a text of any length needs memory for the text and a window of it, not for
// a list of every value in it.
#pragma once

#include <cstdint>
#include <string_view>

namespace zembrio {

struct tProcessState;

inline constexpr int32_t kPieceElements = 4096;

// Runs the text as one instruction list, with the outcome of RunText: bracket errors are raised before
// anything runs. pieceElements is how many elements a piece holds at least (tests make it small).
void RunTextInPieces(tProcessState& ps, std::string_view text, int32_t pieceElements = kPieceElements);

} // namespace zembrio
