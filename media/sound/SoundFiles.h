// Sound and media files played to their end, for "playwave" and "playfile": each plays through its own
// media engine in the GUI thread, while the process that started it may wait for it with the interpreter
// lock given up. There is one wave sound for the whole program, and one open file of each kind: a new
// one ends the one before.
#pragma once

#include "platform/Event.h"

#include <QString>

#include <atomic>
#include <memory>

namespace zembrio {

class tMediaEngine;

// What plays a file, by the file's extension. The one place that knows it.
enum class tFileKind { midi, wave, media, none };
tFileKind kindOfFile(const std::string& name);

class tFileSound final : public std::enable_shared_from_this<tFileSound> {
public:
    explicit tFileSound(tFileKind kind) : kind(kind) {}
    ~tFileSound();

    const tFileKind kind;
    // Signalled once the engine can play the file (ok) or cannot (failure says why).
    tEvent opened{tEvent::tReset::manual, false};
    // Signalled when the sound has ended: at its end, on an error, or when it was ended.
    tEvent ended{tEvent::tReset::manual, false};
    std::atomic<bool> ok{false};
    QString failure; // written in the GUI thread before opened is signalled

    // --- GUI thread ---
    // Opens the file and plays it as soon as it can.
    void start(const QString& path);
    // Ends the sound now.
    void end();

private:
    tMediaEngine* m_engine = nullptr; // a child of the application, so none outlives it
};

// --- GUI thread ---
// Ends every open file of that kind (and, for a wave file, the wave sound).
void endSoundsOfKind(tFileKind kind);
// Remembers a file that plays, so that the next of its kind ends it.
void addOpenSound(const std::shared_ptr<tFileSound>& sound);
// The program's wave sound: a new one ends the one before; nullptr ends it alone.
void replaceWaveSound(const std::shared_ptr<tFileSound>& sound);

} // namespace zembrio
