#include "core/eval/TextPieces.h"

#include "core/eval/Evaluator.h"
#include "core/eval/LogoStack.h"
#include "core/reader/Reader.h"

#include <memory>

namespace zembrio {

namespace {

bool isInfixOperator(const tElement& e)
{
    return e.kind == etAddOp || e.kind == etMulOp || e.kind == etRelOp;
}

// Reads and compiles the text item by item; a piece ends at the last place before its size where the
// evaluator may stop reading: no parenthesis open, and no infix operator on either side (an operand's
// look at the next element then sees no operator, as it would in the whole list).
class tTextPieces final : public tPieceSource {
public:
    tTextPieces(std::string_view text, int32_t pieceElements)
        : m_reader(text), m_pieceElements(static_cast<size_t>(pieceElements))
    {
        m_first.reset(readPiece());
    }

    ~tTextPieces() override
    {
        for (const tElement& e : m_carry)
            release(e.value);
    }

    bool readToTheEnd() const { return m_atEnd; }

    tCompiledArray* NextPiece() override { return m_first ? m_first.release() : readPiece(); }

private:
    tCompiledArray* readPiece()
    {
        auto piece = std::make_unique<tCompiledArray>();
        std::vector<tElement>& elements = piece->elements;
        elements = std::move(m_carry);
        m_carry.clear();
        size_t cut = 0; // the last place the piece may end; 0 while there is none
        while (!m_atEnd && (cut == 0 || elements.size() < m_pieceElements)) {
            const size_t boundary = elements.size();
            const bool closed = m_openParentheses == 0;
            if (!m_reader.readItem(m_stack)) {
                m_atEnd = true;
                break;
            }
            for (int32_t depth = m_stack.count() - 1; depth >= 0; --depth)
                appendCompiledItem(*piece, m_stack.Peek(depth));
            m_stack.Clear();
            for (size_t i = boundary; i < elements.size(); ++i) {
                if (elements[i].kind == etLpar)
                    ++m_openParentheses;
                else if (elements[i].kind == etRpar && m_openParentheses > 0)
                    --m_openParentheses; // an unmatched one is an error where it stands
            }
            if (boundary > 0 && closed && !isInfixOperator(elements[boundary - 1])
                && !isInfixOperator(elements[boundary]))
                cut = boundary;
        }
        if (m_atEnd) {
            elements.push_back({etEnd, false, 0, nullptr});
            return piece.release();
        }
        m_carry.assign(elements.begin() + static_cast<ptrdiff_t>(cut), elements.end());
        elements.resize(cut); // the carried elements keep their counted constants
        elements.push_back({etMore, false, 0, nullptr});
        return piece.release();
    }

    tReader m_reader;
    tLogoStack m_stack{16};
    size_t m_pieceElements;
    std::vector<tElement> m_carry; // read beyond the last piece's end
    int64_t m_openParentheses = 0;
    bool m_atEnd = false;
    std::unique_ptr<tCompiledArray> m_first;
};

} // namespace

void RunTextInPieces(tProcessState& ps, std::string_view text, int32_t pieceElements)
{
    tTextPieces pieces(text, pieceElements);
    if (!pieces.readToTheEnd()) {
        // A misplaced bracket anywhere stops the text before it runs, as in a list read as a whole.
        tReader reader(text);
        tLogoStack stack(16);
        while (reader.readItem(stack))
            stack.Clear();
    }
    RunPieces(ps, pieces);
}

} // namespace zembrio
