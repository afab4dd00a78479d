/*
 * Keeps one mailbox's queues and answer behind a single mutex, so any thread may call these
 * methods. pushMessage always queues and adds the message's size to m_bytes, which popMessage
 * takes off again; its false return tells the reader to stop until full() turns false. Status
 * texts keep only the newest kMaxQueuedStatus. An answer is kept only between expectAnswer and the
 * first answer of the expected type.
 */
#include "net/NetMailbox.h"

namespace zembrio {

namespace {

// Counts strings and body only, not the type byte; the same sum is added on push and taken off on
// pop, so m_bytes is 0 again once the queue is empty.
uint64_t sizeOf(const tNetMessage& m)
{
    uint64_t bytes = m.body.size();
    for (const std::string& s : m.strings)
        bytes += s.size();
    return bytes;
}

} // namespace

bool tNetMailbox::pushMessage(tNetMessage message)
{
    std::lock_guard lock(m_mutex);
    m_bytes += sizeOf(message);
    m_messages.push_back(std::move(message));
    return m_messages.size() < kMaxQueuedMessages && m_bytes < kMaxQueuedBytes;
}

bool tNetMailbox::full() const
{
    std::lock_guard lock(m_mutex);
    return m_messages.size() >= kMaxQueuedMessages || m_bytes >= kMaxQueuedBytes;
}

char tNetMailbox::frontType() const
{
    std::lock_guard lock(m_mutex);
    return m_messages.empty() ? 0 : m_messages.front().type;
}

std::optional<tNetMessage> tNetMailbox::popMessage()
{
    std::lock_guard lock(m_mutex);
    if (m_messages.empty())
        return std::nullopt;
    tNetMessage m = std::move(m_messages.front());
    m_messages.pop_front();
    m_bytes -= sizeOf(m);
    return m;
}

size_t tNetMailbox::queuedMessages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages.size();
}

void tNetMailbox::pushStatus(tStatus status)
{
    std::lock_guard lock(m_mutex);
    // The oldest status goes first, so the queue never grows past kMaxQueuedStatus.
    if (m_status.size() == kMaxQueuedStatus)
        m_status.pop_front();
    m_status.push_back(std::move(status));
}

std::optional<tNetMailbox::tStatus> tNetMailbox::popStatus()
{
    std::lock_guard lock(m_mutex);
    if (m_status.empty())
        return std::nullopt;
    tStatus status = std::move(m_status.front());
    m_status.pop_front();
    return status;
}

bool tNetMailbox::statusWaiting() const
{
    std::lock_guard lock(m_mutex);
    return !m_status.empty();
}

void tNetMailbox::expectAnswer(char type)
{
    std::lock_guard lock(m_mutex);
    m_expected = type;
    m_answer.reset();
    answered.reset();
}

void tNetMailbox::answer(char type, std::vector<std::string> strings)
{
    {
        std::lock_guard lock(m_mutex);
        // Clearing m_expected makes a second answer of the same type, or one nobody asked for, go
        // unheard until the next expectAnswer.
        if (type != m_expected)
            return;
        m_expected = 0;
        m_answer = std::move(strings);
    }
    answered.signal();
}

std::optional<std::vector<std::string>> tNetMailbox::takeAnswer()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_answer, std::nullopt);
}

void tNetMailbox::setLink(tLink link)
{
    // The link state is atomic and outside the mutex; a settled state wakes whoever waits on
    // linkSettled, any other makes the next wait block again.
    m_link.store(link);
    if (link == tLink::registered || link == tLink::failed)
        linkSettled.signal();
    else
        linkSettled.reset();
}

void tNetMailbox::close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
}

bool tNetMailbox::closed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}

} // namespace zembrio
