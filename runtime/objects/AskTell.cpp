// "ask", "askeach", "tell", "each" and "who": which objects the code of a process runs as.
#include "core/eval/Evaluator.h"
#include "core/names/DictionaryLookup.h"
#include "runtime/MainObj.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/objects/GroupTables.h"
#include "runtime/objects/ObjectArgs.h"
#include "runtime/objects/ObjectNames.h"

namespace zembrio {

namespace {

// The group table an empty group answers through: the turtles', so that their commands reach nobody.
tLogoTab* emptyGroupTable()
{
    tMainLogoObject* main = mainObject();
    // With no main object or no turtle class there is no table, and the empty group answers
    // through null.
    tmultiobject* turtles = main ? main->child(Intern(primaryName("class", "turtle"))) : nullptr;
    return turtles ? groupTableOf(turtles) : nullptr;
}

} // namespace

// A word or number, or a one-item list, gives a single object; [t1 t2] gives both in who, with
// their shared group table. Objects of different tables raise erIncopatible naming the first item
// whose table differs.
tObjectGroup resolveObjectGroup(tmultiobject& from, tlogoobject* objects)
{
    tObjectGroup g;
    if (objects->IsWord() || objects->IsNumber()) {
        g.single = resolveObject(&from, objects, true);
        return g;
    }
    auto* list = valueCast<tLogoList>(objects);
    if (!list)
        throw eLogoException(erExpectList, objects);
    if (list->IsEmpty()) {
        g.table = emptyGroupTable();
        return g;
    }
    if (!list->rest() || list->rest()->IsEmpty()) {
        g.single = resolveObject(&from, list->first(), true);
        return g;
    }
    bool first = true;
    for (tLogoList* c = list; c && c->first(); c = c->rest()) {
        tmultiobject* o = resolveObject(&from, c->first(), true);
        tLogoTab* table = groupTableOf(o);
        if (!first && table != g.table)
            throw eLogoException(erIncopatible, c->first());
        g.table = table;
        first = false;
        g.who.emplace_back(o);
    }
    return g;
}

tlogoobject* whoNames(const std::vector<tValue>& who)
{
    std::vector<tmultiobject*> objects;
    for (const tValue& w : who)
        if (auto* o = static_cast<tmultiobject*>(w.get()); o && o->alive())
            objects.push_back(o);
    if (objects.size() == 1)
        return makeWord(objects.front()->name());
    return nameList(objects);
}

namespace {

// The frame of an "ask": popped on every way out; a normal end whose object vanished ends the process.
class tAskScope {
public:
    explicit tAskScope(tProcessState& ps) : m_ps(ps) { ps.pushAskFrame(true, true); }
    // Popped here only when finish did not run, that is, when an exception left the instructions.
    ~tAskScope()
    {
        if (!m_done)
            m_ps.popAskFrame();
    }
    void finish()
    {
        m_done = true;
        // Popping after the normal end tells whether the asked object vanished; the process then
        // ends instead of going on as it.
        if (m_ps.popAskFrame())
            throw eTerminateException(0);
    }

private:
    tProcessState& m_ps;
    bool m_done = false;
};

tValue runAsked(tArgs& a, bool valueWanted, bool eachObject)
{
    tProcessState& ps = a.ps;
    tObjectGroup g = resolveObjectGroup(currentObjectOf(ps), a[0]);
    tValue instructions(a[1]);
    tValue result;
    tAskScope scope(ps);
    auto run = [&] {
        if (valueWanted)
            result = EvaluateInstructions(ps, instructions.get());
        else
            RunInstructions(ps, instructions.get());
    };
    if (g.single) {
        ps.currentObject = g.single;
        run(); // also "askeach" of one object: it runs once
    } else {
        // A group sets who and the group's table for the instructions; "askeach" then runs them
        // once for each living object, each in a frame of its own.
        ps.who = g.who;
        ps.hasWho = true;
        ps.currentTable = g.table;
        if (!eachObject) {
            run();
        } else {
            for (const tValue& w : g.who) {
                auto* o = static_cast<tmultiobject*>(w.get());
                if (!o->alive())
                    continue;
                tAskFrameScope as(ps, o);
                run();
            }
        }
    }
    scope.finish();
    return result;
}

tlogoobject* askValue(tArgs& a)
{
    tValue result = runAsked(a, true, false);
    if (!result)
        throw eLogoException::withCulpritCode(erDidNotReport, Intern(primaryName("dict", "ask")));
    return handOver(std::move(result));
}

tlogoobject* askCommand(tArgs& a)
{
    runAsked(a, false, false);
    return nullptr;
}

tlogoobject* askEach(tArgs& a)
{
    runAsked(a, false, true);
    return nullptr;
}

tlogoobject* tell(tArgs& a)
{
    tProcessState& ps = a.ps;
    // Inside an ask, tell is refused.
    if (ps.askDepth > 0)
        throw eLogoException(erWrongPlaceAsk);
    tObjectGroup g = resolveObjectGroup(currentObjectOf(ps), a[0]);
    if (g.single) {
        // A single object becomes a who of one with its own group table, so later "each" and "who"
        // treat it as a group.
        g.who.emplace_back(g.single);
        g.table = groupTableOf(g.single);
    }
    ps.who = std::move(g.who);
    ps.hasWho = true;
    ps.currentTable = g.table;
    keepPageContext(ps);
    return nullptr;
}

tlogoobject* each(tArgs& a)
{
    tProcessState& ps = a.ps;
    tValue instructions(a[0]);
    // Without a who, the instructions run once as the current object.
    if (!ps.hasWho) {
        RunInstructions(ps, instructions.get());
        return nullptr;
    }
    const std::vector<tValue> who = ps.who; // counted: the list may change while it runs
    for (const tValue& w : who) {
        auto* o = static_cast<tmultiobject*>(w.get());
        if (!o || !o->alive())
            continue;
        tAskFrameScope as(ps, o);
        RunInstructions(ps, instructions.get());
    }
    return nullptr;
}

tlogoobject* who(tArgs& a)
{
    tProcessState& ps = a.ps;
    if (!ps.hasWho) {
        // With no who, "who" names the asked object inside an ask and reports the empty list
        // outside one.
        if (ps.askDepth > 0)
            return makeWord(currentObjectOf(ps).name());
        return new tLogoList;
    }
    return whoNames(ps.who);
}

constexpr tPrimitiveEntry kAskTell[] = {
    {"askeach", 2, false, askEach},
    {"tell", 1, false, tell},
    {"each", 1, false, each},
    {"who", 0, false, who},
};

const tPrimitiveFamily family(tCatalogueSection::objects, [](tPrimitiveRegistrar& r) {
    // "ask" gets both forms under one name: askValue reports the instructions' value, askCommand
    // only runs them.
    r.addValueAndCommand("ask", 2, askValue, askCommand);
    r.add(kAskTell);
});

} // namespace

} // namespace zembrio
