// The main object: root of the object world, owner of the global method table (every global primitive
// and top-level procedure), the global variables, the output stream and the streams a project chose; the
// current object of every process when it starts.
#pragma once

#include "runtime/objects/MultiObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zembrio {

class tChosenOutput;
class tStream;

class tMainLogoObject : public tcontainerobject {
public:
    tMainLogoObject(); // builds the tables and registers the global primitives
    ~tMainLogoObject() override;

    const char* ClassName() const override { return "main"; }

    // Printed text goes to the stream the project chose, else to the output stream; without one it is
    // dropped.
    void setOutputStream(std::unique_ptr<tStream> stream);
    void write(std::string_view text);
    // The project's choice of output; nullptr goes back to the output stream. The one chosen before is
    // closed first.
    void chooseOutput(std::unique_ptr<tChosenOutput> stream);
    // What the project reads from ("readfrom"), or nullptr.
    tStream* input() const { return m_input.get(); }
    void chooseInput(std::unique_ptr<tStream> stream);
    // Drops what the output stream has collected so far (a stream that passes text straight on keeps it).
    void clearOutput();

    // Milliseconds since the timer was started; an unknown name starts a new timer now.
    int64_t timerElapsed(const std::string& name);
    void resetTimer(const std::string& name);

    // Empties the project: every object (the main window's contents too), user procedures and variables
    // go, built-ins and the main window stay. The built-in classes come back as they were made: those the
    // project left alone are kept, the others are made again.
    void Reset();

    // How many times a reset made built-in classes again (each maker's run counts once).
    uint64_t builtinClassRebuilds() const { return m_builtinRebuilds; }

private:
    struct tTimer {
        std::string name;
        int64_t start;
    };
    struct tBuiltinGroup;
    void initialiseTables();
    void makeBuiltinClasses();
    std::vector<tmultiobject*> builtinClassObjects() const;
    void eraseMainWindowContents();

    std::unique_ptr<tStream> m_output;
    std::unique_ptr<tChosenOutput> m_chosenOutput;
    std::unique_ptr<tStream> m_input;
    std::vector<tTimer> m_timers;
    std::vector<tBuiltinGroup> m_builtinGroups; // one per maker, in the makers' order
    uint64_t m_builtinRebuilds = 0;
};

// The one main object, or nullptr before start-up made it.
tMainLogoObject* mainObject();

// The classes of higher layers that every project has (pages, panes): made with the main object, and
// again by a reset when the project changed or erased one of them. Defined at namespace scope in the
// kind's own file; a maker registers its classes in the main object and nothing else there.
struct tBuiltinClasses {
    explicit tBuiltinClasses(void (*make)(tMainLogoObject& main));
};

} // namespace zembrio
