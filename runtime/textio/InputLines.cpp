/*
 * Reads a tStream a byte at a time: readLine stops at CR, LF or CR LF, looking one byte past a CR;
 * readInputLine trims that line, and linesOf runs readLine over an in-memory view until its
 * position reaches its size.
 */
#include "runtime/textio/InputLines.h"

#include "core/streams/Stream.h"

namespace zembrio {

namespace {

bool blankOrControl(unsigned char c)
{
    return c <= ' ';
}

std::string trimmed(const std::string& line)
{
    size_t begin = 0, end = line.size();
    while (begin < end && blankOrControl(line[begin]))
        ++begin;
    while (end > begin && blankOrControl(line[end - 1]))
        --end;
    return line.substr(begin, end - begin);
}

std::string readLine(tStream& input)
{
    std::string line;
    char c;
    while (input.Read(&c, 1) == 1) {
        if (c == '\n')
            break;
        if (c == '\r') {
            // A byte other than LF after a CR is stepped back over so that it begins the next
            // line; at the end of the stream nothing is put back.
            if (input.Read(&c, 1) == 1 && c != '\n')
                input.Seek(-1, tSeekOrigin::current);
            break;
        }
        line += c;
    }
    return line;
}

} // namespace

std::string readInputLine(tStream& input)
{
    return trimmed(readLine(input));
}

std::string readInputChar(tStream& input)
{
    char c;
    return input.Read(&c, 1) == 1 ? std::string(1, c) : std::string();
}

bool inputExhausted(const tStream& input)
{
    return input.Position() >= input.Size();
}

std::vector<std::string> linesOf(std::string_view text)
{
    tMemoryView input(text.data(), text.size());
    std::vector<std::string> lines;
    while (!inputExhausted(input))
        lines.push_back(readLine(input));
    return lines;
}

} // namespace zembrio
