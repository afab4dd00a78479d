/*
 * Builds and removes the procedures and variable entries through which an object's properties are
 * read and written. registerProperty makes one shared access record per property row. It hangs
 * that record on a protected getter and, when the row is writable, a protected setter under the
 * row's own names, on unprotected ones under its further names, and on a variable entry. Creation
 * later gives a new object bound copies of a class's entries through copyPropertyEntries, which is
 * installed at static initialisation. Writes from both the setter procedures and the variable
 * entries go through writeProperty, and removeProperty drops just the procedures that share the
 * removed entry's access.
 */
#include "runtime/properties/PropertyDescriptors.h"

#include "core/errors/LogoException.h"
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "runtime/objects/Creation.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/ObjectArgs.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace zembrio {

namespace {

tlogoobject* readProperty(const tPropertyAccess& access, tmultiobject* object)
{
    return access.get(object);
}

// The single observer of class writes; nullptr means nobody is told.
tClassPropertyObserver gClassPropertyObserver = nullptr;

void writeProperty(const tPropertyAccess& access, tmultiobject* object, tlogoobject* value)
{
    // A read-only property has no setter, and the error names the row's setter code, whichever
    // name was used.
    if (!access.set)
        throw eLogoException::withCulpritCode(erNoProperty, PropertyRow(access.row).setterCode);
    // The observer runs before the setter, so it is told even when the setter then throws.
    if (gClassPropertyObserver && !object->isInstance())
        gClassPropertyObserver(object);
    access.set(object, value);
}

// Installs copyPropertyEntries as the property-entry copier while this file is statically
// initialised; the bool itself is never read.
const bool gCopierInstalled = [] {
    setPropertyEntryCopier(copyPropertyEntries);
    return true;
}();

// The rows that list the name among their further getter or setter names, in row order. Worked out once
// per language: a state list asks for every one of its names, and an object may have a hundred thousand.
const std::vector<int>& rowsWithFurtherName(tNameCode code)
{
    // Each thread keeps its own map, rebuilt whenever NameGeneration() differs from the generation
    // it was built for.
    static thread_local std::unordered_map<tNameCode, std::vector<int>> rows;
    static thread_local uint32_t generation = 0;
    static thread_local bool built = false;
    if (!built || generation != NameGeneration()) {
        rows.clear();
        generation = NameGeneration();
        built = true;
        std::vector<tNameCode> setters, getters;
        for (int row = 0; row < kPropertyRowCount; ++row) {
            // Rows without a name code are not properties and add nothing.
            if (!PropertyRow(row).nameCode)
                continue;
            RowCodes(row, setters, getters);
            // Rows are visited in increasing order, so comparing with the list's last row is
            // enough to add a row once per name. For example, a name that is both a getter and a
            // setter of row 7 yields [7], not [7, 7].
            for (const std::vector<tNameCode>* names : {&getters, &setters})
                for (tNameCode name : *names)
                    if (std::vector<int>& list = rows[name]; list.empty() || list.back() != row)
                        list.push_back(row);
        }
    }
    // A static empty vector lets an unknown name still get a reference back.
    static const std::vector<int> none;
    const auto it = rows.find(code);
    return it == rows.end() ? none : it->second;
}

} // namespace

void tPseudoVarGetter::Call(tProcessState& ps, int32_t n)
{
    // The fresh value is held by the tValue while the n inputs are dropped, and is released only
    // after it has been pushed.
    tValue value(readProperty(*access, &currentObjectOf(ps)));
    ps.stack.DropN(n);
    ps.stack.Push(value.get());
}

void tPseudoVarCommand::Call(tProcessState& ps, int32_t n)
{
    // The setter needs its value input; without one, the error names the code of the procedure
    // that was called.
    if (n < 1)
        throw eLogoException::withCulpritCode(erNotEnoughInputs, code);
    tArgs args(ps, n);
    writeProperty(*access, &currentObjectOf(ps), args[0]);
    // The n inputs are replaced by nullptr, the result the command leaves.
    ps.stack.ReplaceTop(n, nullptr);
}

tPseudoVarDesc::tPseudoVarDesc(tNameCode code_, tPropertyRef access_, tmultiobject* object)
    : tLogoVarDesc(code_), access(std::move(access_)), m_object(object)
{
    // This creation mode is what asProperty tests for, and what lets the variable be recognised as
    // a property.
    creationMode = kVarProperty;
    programDefined = 0;
}

tlogoobject* tPseudoVarDesc::Value()
{
    // Each read replaces m_lastRead, so only the value from the latest read is held here.
    m_lastRead = tValue(readProperty(*access, m_object));
    return m_lastRead.get();
}

void tPseudoVarDesc::SetValue(tlogoobject* value)
{
    // The incoming value is held through the observer and the setter, and released after
    // writeProperty returns or throws.
    tValue hold(value);
    writeProperty(*access, m_object, value);
}

void tPseudoVarDesc::ValueText(std::string& out)
{
    out.clear();
    // A getter that outputs nullptr leaves the text empty.
    if (tlogoobject* v = Value())
        v->SourceForm(true, out);
}

tPseudoVarPrototype::tPseudoVarPrototype(tNameCode code_, tPropertyRef access_, tmultiobject* cls)
    : tPseudoVarDesc(code_, std::move(access_), cls)
{
    // The prototype mode tells this class entry apart; copyPropertyEntries turns it into a plain
    // bound entry on each new object.
    creationMode = kVarPropertyPrototype;
}

void setClassPropertyObserver(tClassPropertyObserver observer)
{
    gClassPropertyObserver = observer;
}

tPseudoVarDesc* asProperty(tTabDesc* entry)
{
    // Both bound entries and prototypes count as properties; a null entry or a plain variable
    // gives nullptr.
    tLogoVarDesc* v = entry ? entry->AsVar() : nullptr;
    if (!v || (v->creationMode != kVarProperty && v->creationMode != kVarPropertyPrototype))
        return nullptr;
    return static_cast<tPseudoVarDesc*>(v);
}

void registerProperty(tmultiobject* object, int row, tPropertyGetter get, tPropertySetter set)
{
    const tPropertyRow& r = PropertyRow(row);
    // The procedures and the variable entry all share one access, so removeProperty can find this
    // property's procedures by comparing pointers.
    auto access = std::make_shared<const tPropertyAccess>(tPropertyAccess{row, get, set});
    registerPropertyProcedures(object, access);
    // On a property class the entry is a prototype; otherwise it is a bound entry. Either way it
    // is bound to this object.
    if (object->propertyClass)
        object->ownVariables().Add(new tPseudoVarPrototype(r.nameCode, access, object));
    else
        object->ownVariables().Add(new tPseudoVarDesc(r.nameCode, access, object));
}

void registerPropertyProcedures(tmultiobject* object, const tPropertyRef& access)
{
    const int row = access->row;
    const bool set = access->set != nullptr;
    const tPropertyRow& r = PropertyRow(row);
    tLogoTab& methods = object->ownMethods();
    // The getter under the row's own name is protected; the setter is added only for a writable
    // row.
    methods.Add(new tPseudoVarGetter(r.nameCode, access, true));
    if (set)
        methods.Add(new tPseudoVarCommand(r.setterCode, access, true));
    std::vector<tNameCode> setters, getters;
    RowCodes(row, setters, getters);
    // The row's own names already have protected procedures, so the further-name loops skip them.
    for (tNameCode g : getters)
        if (g != r.nameCode)
            methods.Add(new tPseudoVarGetter(g, access, false));
    if (set)
        for (tNameCode s : setters)
            if (s != r.setterCode)
                methods.Add(new tPseudoVarCommand(s, access, false));
}

void copyPropertyEntries(tmultiobject* propertyClass, tmultiobject* object)
{
    // The entries are gathered first and added afterwards, so no table changes while it is being
    // walked.
    std::vector<tPseudoVarDesc*> entries;
    propertyClass->ownVariables().ForEachInOrder([&](tTabDesc* d) {
        if (tPseudoVarDesc* p = asProperty(d))
            entries.push_back(p);
    });
    for (tPseudoVarDesc* p : entries) {
        // The copy shares the class's access and takes its flags, but it is a plain bound entry of
        // the new object even when its source is a prototype.
        auto* copy = new tPseudoVarDesc(p->code, p->access, object);
        copy->flags = p->flags;
        object->ownVariables().Add(copy);
    }
}

tPseudoVarDesc* propertyByFurtherName(tmultiobject* object, tNameCode code)
{
    // A row counts only if the object's entry under that row's own name is a property of that same
    // row. A plain variable, or another row's property under that name, is passed over, and the
    // first match in row order wins.
    for (int row : rowsWithFurtherName(code))
        if (tPseudoVarDesc* p = asProperty(object->ownVariables().Lookup(PropertyRow(row).nameCode));
            p && p->access->row == row)
            return p;
    return nullptr;
}

void removeProperty(tmultiobject* object, tPseudoVarDesc* entry)
{
    // The access is copied into a local first, because removing the entry may destroy it, and the
    // comparisons below still need the access.
    const tPropertyRef access = entry->access; // the entry goes first
    const tPropertyRow& r = PropertyRow(access->row);
    object->ownVariables().RemoveIfPresent(entry->code);
    std::vector<tNameCode> codes{r.nameCode, r.setterCode}, setters, getters;
    RowCodes(access->row, setters, getters);
    codes.insert(codes.end(), setters.begin(), setters.end());
    codes.insert(codes.end(), getters.begin(), getters.end());
    tLogoTab& methods = object->ownMethods();
    // Only procedures holding this exact access go; a procedure under the same name from elsewhere
    // stays.
    for (tNameCode c : codes) {
        tTabDesc* d = methods.Lookup(c);
        auto* proc = dynamic_cast<tPropertyProc*>(d);
        if (proc && proc->access == access)
            methods.Remove(c);
    }
}

} // namespace zembrio
