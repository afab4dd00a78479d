/*
 * Runs a thread from construction that composes the current page whenever there is one, yielding
 * between passes, until the destructor clears m_painting and joins it.
 */
#include "tests/support/PagePainter.h"

#include "graphics/surfaces/Composition.h"
#include "graphics/surfaces/CurrentPage.h"

namespace zembrio::testing {

tPagePainter::tPagePainter()
    : m_thread([this] {
          while (m_painting) {
              if (std::shared_ptr<tSurface> page = currentPage())
                  (void)composeSurface(*page);
              std::this_thread::yield();
          }
      })
{
}

tPagePainter::~tPagePainter()
{
    m_painting = false;
    m_thread.join();
}

} // namespace zembrio::testing
