// The lookup chains of an object: the tables a name is searched in, in order, for variables, procedures,
// events and the class procedures ("create", "destroy"), and the objects those tables belong to. Every
// object holds them, a class with a hundred thousand instances as many times: an object holds only its
// own tables, and what it inherits sits in one counted block that the objects made alike (same parents,
// same place) share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace zembrio {

class tLogoTab;
class tmultiobject;

// One chain: the object's own item first when there is one, then the inherited ones.
template <class T>
class tChainView {
public:
    tChainView(T first, std::span<const T> rest) : m_first(first), m_rest(rest) {}

    size_t size() const { return (m_first ? 1 : 0) + m_rest.size(); }
    T operator[](size_t i) const
    {
        if (m_first)
            return i == 0 ? m_first : m_rest[i - 1];
        return m_rest[i];
    }

    // The own item, then the inherited ones: a pointer that jumps from the one to the others.
    class iterator {
    public:
        iterator(const T* at, const T* first, const T* rest) : m_at(at), m_first(first), m_rest(rest) {}
        T operator*() const { return *m_at; }
        iterator& operator++()
        {
            m_at = m_at == m_first ? m_rest : m_at + 1;
            return *this;
        }
        bool operator==(const iterator& other) const { return m_at == other.m_at; }

    private:
        const T* m_at;
        const T* m_first;
        const T* m_rest;
    };
    iterator begin() const { return iterator(m_first ? &m_first : m_rest.data(), &m_first, m_rest.data()); }
    iterator end() const { return iterator(m_rest.data() + m_rest.size(), &m_first, m_rest.data()); }

private:
    T m_first;
    std::span<const T> m_rest;
};

class tLookupChains {
public:
    enum tKind : uint8_t { kVariables, kProcedures, kEvents, kClassProcedures, kKinds };
    using tTables = tChainView<tLogoTab*>;
    using tAncestors = tChainView<tmultiobject*>;

    // What an object inherits from one object it follows (a behaviour, a base parent, its container), in
    // lookup order, and which of that object's chains it takes.
    struct tSource {
        const tLookupChains* chains;
        bool events;
        bool classProcedures;
    };

    tLookupChains() = default;
    ~tLookupChains();
    tLookupChains(const tLookupChains&) = delete;
    tLookupChains& operator=(const tLookupChains&) = delete;

    tTables variables() const { return part(kVariables); }
    tTables procedures() const { return part(kProcedures); }
    tTables events() const { return part(kEvents); }
    tTables classProcedures() const { return part(kClassProcedures); }
    // The object first, then in chain order.
    tAncestors ancestors() const;

    // What the procedure chain holds, for remembering what a search of it found: equal states mean the same
    // tables, none of them changed since (their counts of changes only grow, so an equal sum means equal
    // counts). The own table is left out when asked: objects made alike differ only in it.
    struct tProceduresState {
        const tLogoTab* own = nullptr;
        uint64_t block = 0;
        uint64_t changes = 0;
        bool operator==(const tProceduresState&) const = default;
    };
    tProceduresState proceduresState(bool withOwn) const;

    // The object's own tables first (one per kind; nullptr for a table not made yet), then those of the
    // sources; an item met twice is kept where it comes last, so that shared ancestors come after everything
    // that inherits from them.
    void build(tmultiobject* self, std::initializer_list<tLogoTab*> own, std::span<const tSource> sources);

private:
    struct tInherited;

    tTables part(tKind kind) const;
    static tInherited* inheritedFrom(std::span<const tSource> sources);
    void holdInherited(tInherited* inherited);

    tmultiobject* m_self = nullptr;
    tLogoTab* m_own[kKinds] = {};
    tInherited* m_inherited = nullptr; // counted; nullptr when the object follows nobody
    // Every build takes a new number: a block made from this object's chains is valid while it holds it.
    uint64_t m_buildNumber = 0;
    // The block last made from sources led by this object, for the next object made alike (counted).
    mutable tInherited* m_forFollowers = nullptr;
};

} // namespace zembrio
