// Variable tables: global variables, and each process's local table with dynamic scope by shallow binding
// (the table always holds the current binding of every local name; a save stack restores outer ones).
#pragma once

#include "core/names/Descriptors.h"

#include <vector>

// Inlined into the evaluator's walk where the build optimises. An unoptimised build (the sanitizer trees)
// keeps the calls: there every inlined body adds stack slots of its own to the recursive walk's frames.
#if defined(__OPTIMIZE__)
#define ZEMBRIO_HOT_INLINE [[gnu::always_inline]]
#else
#define ZEMBRIO_HOT_INLINE
#endif

namespace zembrio {

class tLogoStack;

class tLogoVarTab : public tLogoTab {
public:
    explicit tLogoVarTab(tlogoobject* owner = nullptr) : tLogoTab(owner) {}

    void NotFoundOnRemove(tNameCode code) override; // erNoVal

    // ORDER tLogoVarTab-slots (after those of tLogoTab)
    virtual void SetValue(tNameCode code, tlogoobject* value, uint8_t flags = 0); // 8
    virtual void SetValueNew(tNameCode code, tlogoobject* value);                 // 9
    virtual void SetIfChanged(tNameCode code, tlogoobject* value);                // 10
    virtual tlogoobject* GetValue(tNameCode code);                                // 11: erNoVal
    virtual tlogoobject* PeekValue(tNameCode code);                               // 12

protected:
    virtual tLogoVarDesc* newEntry(tNameCode code) { return new tLogoVarDesc(code); }
};

class tLogoGlobalVarTab final : public tLogoVarTab {
public:
    explicit tLogoGlobalVarTab(tlogoobject* owner = nullptr) : tLogoVarTab(owner) {}

protected:
    tLogoVarDesc* newEntry(tNameCode code) override { return new tlogoglobalvardesc(code); }
};

// The global variables of the program (held by the main object).
tLogoGlobalVarTab& globalVariables();

class tLogoLocaltab;

// What a variable's site in compiled code found for its name under one lookup version in one local table.
// No table gains or loses an entry while the version stays (a table's end clears it, which raises the
// version too), so the entries stay put; whether they are bound and what they hold is read at every use.
struct tVariableSite {
    uint64_t version = 0; // 0: not yet filled (versions start at 1)
    const tLogoLocaltab* table = nullptr;
    tLogoVarDesc* local = nullptr;  // the local table's entry, bound or kept from an ended binding; or none
    tLogoVarDesc* global = nullptr; // the plain global variable; nullptr: none, or an entry of another kind
};

class tLogoLocaltab final : public tLogoVarTab {
public:
    tLogoLocaltab() = default;
    ~tLogoLocaltab() override;

    // Local binding first, else the global variable.
    tlogoobject* GetValue(tNameCode code) override;
    // The same, with a current local binding found inline (the evaluator reads variables at every step).
    ZEMBRIO_HOT_INLINE tlogoobject* ValueOf(tNameCode code)
    {
        tTabDesc* d = Lookup(code);
        tLogoVarDesc* v = d ? d->AsVar() : nullptr;
        if (v && !v->unbound) {
            if (v->value())
                return v->value();
            return GetValue(code); // erNoVal
        }
        return globalValueOf(code);
    }
    // The same, through the entries a compiled site found before: no lookup while they hold.
    ZEMBRIO_HOT_INLINE tlogoobject* ValueAt(tVariableSite& site, tNameCode code)
    {
        if (site.version == lookupVersion() && site.table == this) [[likely]] {
            tLogoVarDesc* v = site.local && !site.local->unbound ? site.local : site.global;
            if (v && v->value())
                return v->value();
        }
        return valueFillingSite(site, code);
    }
    tlogoobject* PeekValue(tNameCode code) override;
    // Assignment to a name with no local binding sets (or creates) the global variable.
    void SetValue(tNameCode code, tlogoobject* value, uint8_t flags = 0) override;
    // The same, through the entries a compiled site found before.
    ZEMBRIO_HOT_INLINE void AssignAt(tVariableSite& site, tNameCode code, tlogoobject* value)
    {
        if (site.version == lookupVersion() && site.table == this) [[likely]] {
            if (site.local && !site.local->unbound) {
                site.local->AssignValue(value);
                return;
            }
            if (site.global) {
                site.global->flags = static_cast<uint8_t>(site.global->flags & ~kDescDoNotSave); // as SetValue does
                site.global->AssignValue(value);
                return;
            }
        }
        assignFillingSite(site, code, value);
    }

    // Binds the names, last to first, to values popped off the stack, in a new frame.
    void PushFrame(tLogoStack& stack, const tNameCode* names, int32_t count);
    // A tail call: rebinds in the current frame instead of pushing one.
    void RebindFrame(tLogoStack& stack, const tNameCode* names, int32_t count);
    void PopFrame();
    // An empty frame: the scope of a top-level run, so its locals vanish when it ends.
    void PushEmptyFrame();

    void MakeLocal(tNameCode code, tlogoobject* value); // erWrongPlace without a frame
    void MakeLocalOnce(tNameCode code, tlogoobject* value);
    void Unbind(tNameCode code);
    void Erase(tNameCode code);
    // A new table holding, in one frame, a copy of every binding visible here.
    tLogoLocaltab* Duplicate();

    bool hasFrame() const { return m_frameStart >= 0; }
    int32_t totalEntries() const { return m_used; }

private:
    // A saved binding: the value the name had before this frame bound it (counted), or absent.
    // A frame is a marker entry (code 0, holding where the previous frame starts) and one entry per name.
    struct tSaved {
        tNameCode code;
        tlogoobject* value;
        bool absent;
        int32_t previousFrameStart; // markers only
    };

    tlogoobject* globalValueOf(tNameCode code); // erNoVal
    tlogoobject* valueFillingSite(tVariableSite& site, tNameCode code); // as ValueOf
    void assignFillingSite(tVariableSite& site, tNameCode code, tlogoobject* value); // as SetValue
    void fillSite(tVariableSite& site, tNameCode code);
    // value: a counted reference, handed over once bound; on a throw nothing is bound and the caller keeps it.
    void bind(tNameCode code, tlogoobject* value);
    // The saved binding that binding the name to value leaves (value as for bind; the entry is made before
    // anything changes, so a throw leaves the table as it was).
    [[gnu::always_inline]] tSaved bound(tNameCode code, tlogoobject* value);
    // Room for n more saved entries: the first of them. An entry is counted as used once it is written, so
    // that a throw midway leaves no counted entry unwritten.
    [[gnu::always_inline]] tSaved* room(int32_t n);
    void growSaved(int32_t n);
    bool boundInCurrentFrame(tNameCode code) const;
    [[gnu::always_inline]] void restore(tSaved& saved);
    // On every variable read and write: kept inline although the table's lookup has a call on its miss path.
    [[gnu::always_inline]] tLogoVarDesc* anyEntry(tNameCode code) const; // bound or kept from an ended binding
    [[gnu::always_inline]] tLogoVarDesc* localEntry(tNameCode code) const; // the current binding, or nullptr
    // The entry, made when there is none yet (existing: what anyEntry found), now bound.
    tLogoVarDesc* entryToBind(tNameCode code, tLogoVarDesc* existing);
    void unbindEntry(tLogoVarDesc* entry);

    // The save stack: the first m_used slots are in use. Frames are pushed and popped on every procedure
    // call, so a frame takes its slots at once instead of growing an entry at a time.
    std::vector<tSaved> m_saved;
    int32_t m_used = 0;
    int32_t m_frameStart = -1; // index of the current frame's marker; -1: no frame
    tLogoGlobalVarTab& m_globals = globalVariables();
};

} // namespace zembrio
