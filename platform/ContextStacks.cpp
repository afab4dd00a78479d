#include "platform/ContextStacks.h"

#include <sys/mman.h>
#include <unistd.h>
#include <valgrind/valgrind.h>

#include <mutex>
#include <new>
#include <vector>

#ifdef ZEMBRIO_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace zembrio {

namespace {

size_t pageSize()
{
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// Address space only: pages are committed as the stacks use them.
char* reserve(size_t bytes)
{
    void* lowest = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                        -1, 0);
    if (lowest == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<char*>(lowest);
}

// Stacks of one size, reused last in, first out; a stack given back keeps its address space and guard
// page but not its memory.
class tStackPool {
public:
    tStackPool(size_t stackSize, size_t stacksPerReservation)
        : m_stackSize(stackSize), m_stacksPerReservation(stacksPerReservation)
    {
    }

    tStackArea take()
    {
        void* lowest;
        {
            std::lock_guard lock(m_mutex);
            if (m_free.empty())
                reserveMore();
            lowest = m_free.back();
            m_free.pop_back();
        }
        tStackArea stack{lowest, m_stackSize, 0};
        stack.valgrindId = VALGRIND_STACK_REGISTER(static_cast<char*>(lowest) + m_stackSize, lowest);
        return stack;
    }

    void giveBack(const tStackArea& stack)
    {
        VALGRIND_STACK_DEREGISTER(stack.valgrindId);
        char* const usable = static_cast<char*>(stack.lowest) + pageSize();
#ifdef ZEMBRIO_ADDRESS_SANITIZER
        // The frames' red zones stay marked after the frames are gone; the next stack here must not
        // inherit them.
        __asan_unpoison_memory_region(usable, m_stackSize - pageSize());
#endif
        madvise(usable, m_stackSize - pageSize(), MADV_DONTNEED);
        std::lock_guard lock(m_mutex);
        m_free.push_back(stack.lowest);
    }

private:
    // Called with m_mutex held. The stacks of one reservation lie side by side, each with its guard page
    // below, and are handed out from the highest down, as the next reservation lies below this one.
    void reserveMore()
    {
        char* const lowest = reserve(m_stackSize * m_stacksPerReservation);
        m_free.reserve(m_free.size() + m_stacksPerReservation);
        for (size_t i = 0; i < m_stacksPerReservation; ++i) {
            char* const stack = lowest + i * m_stackSize;
            mprotect(stack, pageSize(), PROT_NONE);
            m_free.push_back(stack);
        }
    }

    const size_t m_stackSize;
    const size_t m_stacksPerReservation;
    std::mutex m_mutex;
    std::vector<void*> m_free; // guarded by m_mutex
};

// Never destroyed: contexts may end while the program ends.
tStackPool& smallStacks()
{
    static tStackPool& pool = *new tStackPool(kSmallStackSize, 64);
    return pool;
}

tStackPool& stackSegments()
{
    static tStackPool& pool = *new tStackPool(kStackSegmentSize, 1);
    return pool;
}

} // namespace

tStackArea takeSmallStack()
{
    return smallStacks().take();
}

void giveBackSmallStack(const tStackArea& stack)
{
    smallStacks().giveBack(stack);
}

tStackArea takeStackSegment()
{
    return stackSegments().take();
}

void giveBackStackSegment(const tStackArea& stack)
{
    stackSegments().giveBack(stack);
}

} // namespace zembrio
