// The lookup chains of an object: the tables a name is searched in, in order, for variables, procedures,
// events and the class procedures ("create", "destroy"), and the objects those tables belong to. Every
// object holds them, a class with a hundred thousand instances as many times: they sit in two blocks,
// not one list each.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace zembrio {

class tLogoTab;
class tmultiobject;

class tLookupChains {
public:
    enum tKind : uint8_t { kVariables, kProcedures, kEvents, kClassProcedures, kKinds };
    using tTables = std::span<tLogoTab* const>;

    // What an object inherits from one object it follows (a behaviour, a base parent, its container), in
    // lookup order, and which of that object's chains it takes.
    struct tSource {
        const tLookupChains* chains;
        bool events;
        bool classProcedures;
    };

    tTables variables() const { return part(kVariables); }
    tTables procedures() const { return part(kProcedures); }
    tTables events() const { return part(kEvents); }
    tTables classProcedures() const { return part(kClassProcedures); }
    const std::vector<tmultiobject*>& ancestors() const { return m_ancestors; }

    // The object's own tables first (one per kind; nullptr for a table not made yet), then those of the
    // sources; an item met twice is kept where it comes last, so that shared ancestors come after everything
    // that inherits from them.
    void build(tmultiobject* self, std::initializer_list<tLogoTab*> own, std::span<const tSource> sources);

private:
    tTables part(tKind kind) const
    {
        const uint32_t begin = kind == 0 ? 0 : m_ends[kind - 1];
        return tTables(m_tables.data() + begin, m_ends[kind] - begin);
    }

    std::vector<tLogoTab*> m_tables; // the four chains one after another
    uint32_t m_ends[kKinds] = {};     // where each chain ends in m_tables
    std::vector<tmultiobject*> m_ancestors; // the object first, then in chain order
};

} // namespace zembrio
