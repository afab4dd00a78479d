// What arrives for one net object, kept between the network thread that receives it and the Logo
// processes that take it: the incoming messages, the status texts, and the answers to "users" and "info".
// Both queues are bounded: messages by count and bytes (then the socket is not read until room is made,
// so nothing is lost), status texts by keeping the newest. Any thread; no Qt and no Logo values.
#pragma once

#include "net/NetFrames.h"
#include "platform/Event.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zembrio {

inline constexpr size_t kMaxQueuedMessages = 10000;
inline constexpr uint64_t kMaxQueuedBytes = 256ull << 20;
inline constexpr size_t kMaxQueuedStatus = 256;

class tNetMailbox {
public:
    // --- incoming messages ---
    // Queues the message; false when the queue is full now (stop reading).
    bool pushMessage(tNetMessage message);
    bool full() const;
    // The type of the message next in line, 0 when none.
    char frontType() const;
    std::optional<tNetMessage> popMessage();
    size_t queuedMessages() const;

    // --- status texts ---
    // A status is the dictionary key of its text and what fills its markers; the text is looked up by the
    // process that shows it, never here (the dictionary belongs to the interpreter).
    using tStatus = std::vector<std::string>;
    void pushStatus(tStatus status);
    std::optional<tStatus> popStatus();
    bool statusWaiting() const;

    // --- answers a client waits for ---
    // Forgets any earlier answer before a request goes out.
    void expectAnswer(char type);
    // Keeps the answer when it is the one expected and wakes the waiter.
    void answer(char type, std::vector<std::string> strings);
    // The answer, once there.
    std::optional<std::vector<std::string>> takeAnswer();
    tEvent answered{tEvent::tReset::manual, false}; // also signalled when the connection drops

    // Nothing is started any more once closed (the object is being erased).
    void close();
    bool closed() const;

    // --- a client's connection under way ---
    enum class tLink : uint8_t { idle, trying, registered, failed };
    void setLink(tLink link);
    tLink link() const { return m_link.load(); }
    tEvent linkSettled{tEvent::tReset::manual, false}; // registered or failed

    std::atomic<bool> connected{false};
    std::atomic<bool> runEnabled{false};

private:
    mutable std::mutex m_mutex;
    std::deque<tNetMessage> m_messages; // under m_mutex
    uint64_t m_bytes = 0;               // under m_mutex: bodies and strings queued
    std::deque<tStatus> m_status;       // under m_mutex
    char m_expected = 0;                // under m_mutex
    std::optional<std::vector<std::string>> m_answer; // under m_mutex
    bool m_closed = false;              // under m_mutex
    std::atomic<tLink> m_link{tLink::idle};
};

} // namespace zembrio
