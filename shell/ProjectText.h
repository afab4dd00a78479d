// The project-text loader: collects instructions from Logo text (empty lines end them, "~" continues a
// line, ";!" switches to one instruction per line, "to" … "end" is one definition) and runs each in the
// main object.
#pragma once

#include "core/eval/TextPieces.h"
#include "core/process/StopCheck.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zembrio {

struct tProcessState;

struct tProjectInstruction {
    std::string text;
    bool definition = false;
    std::string owner; // the object named before the apostrophe of "name'to", or empty for the main object
    int32_t firstLine = 0;       // the line of the text (from 1) on which the instruction starts
    std::vector<int32_t> lines;  // the line of the text of each line joined into the instruction, in order
    std::vector<size_t> joins;   // where in text stands the blank that joined each following line
};

// The line of the text (from 1) on which an error of the instruction arose: the element the error's trail
// points at, the place where the instruction stopped reading, or else the instruction's first line.
int32_t LineOfInstructionError(const tProjectInstruction& instruction, const std::vector<int32_t>& trail);

// Reads the instruction as running or defining it reads it, running nothing: a text that does not read
// (a bracket too many or too few) raises the reader's error with the line of the text set.
void CheckInstructionReads(const tProjectInstruction& instruction);
// Collects and reads every instruction of a text so, as a load would before running anything: the
// collector's errors and the reading errors, each with its line. Needs the text's language installed.
void CheckProjectText(std::string_view text);

// Walks a text one instruction at a time.
class tInstructionCollector {
public:
    // The text stays the caller's; it must outlive the collector.
    explicit tInstructionCollector(std::string_view text);
    // The next instruction to run; false at the end of the text. A control character is erZembrioProject, and
    // so is a definition's first line joined to the instruction before it (with the line). A stop request
    // ends the collecting: a text of a few hundred megabytes may form one instruction.
    bool next(tProjectInstruction& instruction);

private:
    static constexpr char kEndMark = 26;

    bool atEnd() const { return m_pos >= m_size; }
    // The text is read as if the end mark (byte 26) followed it.
    char charAt(size_t pos) const { return pos < m_text.size() ? m_text[pos] : kEndMark; }
    std::string takeLine();
    bool opensDefinition(const std::string& line, std::string& owner) const;
    void collectDefinition(std::string firstLine, tProjectInstruction& instruction);

    std::string_view m_text;
    size_t m_size; // with the end mark
    size_t m_pos = 0;
    int32_t m_nextLine = 1; // the line of the text that takeLine takes next
    bool m_lineMode = false;
    bool m_firstLine = true;
    tStopCheck m_stop; // a step for each character
};

// Runs every instruction of the text in the calling process, as the main window (the main object before
// there is one); definitions without an owner go to the main object. Errors stop the load and reach the
// caller. A long instruction is compiled pieceElements elements ahead of its run. echo, when given, is
// shown each instruction before it runs.
void LoadProjectText(tProcessState& ps, std::string_view text, int32_t pieceElements = kPieceElements,
                     const std::function<void(std::string_view)>* echo = nullptr);

} // namespace zembrio
