/*
 * Supplies the default behaviour every Logo value inherits unless a subclass overrides it.
 * Conversions a value cannot make throw an eLogoException that carries the value itself. Equality
 * and Clone work by identity. Name lookups go only through the shared methodTable, and the print
 * form is built from the settings template. FindProc and FindEntry are built on the same table
 * lookup that LookupProc uses.
 */
#include "core/values/LogoObject.h"

#include "core/errors/LogoException.h"
#include "core/names/Descriptors.h"
#include "core/names/MethodTable.h"
#include "core/values/ValueSettings.h"

namespace zembrio {

void tlogoobject::FreeValue()
{
    // Reached from release() once the count falls below 1, so the object must not be touched after
    // this call.
    delete this;
}

tlogoobject* tlogoobject::Clone()
{
    // Objects that cannot be copied answer with themselves; plain values override.
    return this;
}

int32_t tlogoobject::AsIntegerInRange(int32_t min, int32_t max)
{
    throw eLogoException(erMinMax, min, max, this);
}

int32_t tlogoobject::AsInteger()
{
    throw eLogoException(erExpectNumber, this);
}

long double tlogoobject::AsReal()
{
    throw eLogoException(erExpectNumber, this);
}

int32_t tlogoobject::AsColour()
{
    throw eLogoException(erExpectColors, this);
}

void tlogoobject::PrintForm(bool, std::string& out)
{
    // Only the first "%s" is replaced by ClassName(). A template like "<%s>" gives "<object>", and
    // a template without "%s" is copied unchanged.
    const std::string& tmpl = gValueSettings.instanceOfText;
    const size_t at = tmpl.find("%s");
    if (at == std::string::npos) {
        out += tmpl;
        return;
    }
    out.append(tmpl, 0, at);
    out += ClassName();
    out.append(tmpl, at + 2);
}

void tlogoobject::SourceForm(bool inList, std::string& out)
{
    PrintForm(inList, out);
}

void tlogoobject::AsText(std::string&)
{
    throw eLogoException(erExpectWord, this);
}

uint32_t tlogoobject::AsNameCode()
{
    throw eLogoException(erExpectWord, this);
}

tCompiledArray* tlogoobject::Compile(uint8_t)
{
    throw eLogoException(erExpectList, this);
}

bool tlogoobject::AsBool()
{
    throw eLogoException(erNotBool, this);
}

bool tlogoobject::IsEqual(tlogoobject* other)
{
    return this == other;
}

void tlogoobject::ForEach(uint32_t, tlogoobject*)
{
    throw eLogoException(erExpectList, this);
}

tTabDesc* tlogoobject::FindProc(uint32_t code, tLogoTab*& context)
{
    // LookupProc has already set context, so a failed lookup still leaves context pointing at the
    // table that was searched.
    if (tTabDesc* d = LookupProc(code, context))
        return d;
    // Reports the missing name by its code, not by this value.
    throw eLogoException::withCulpritCode(erDoNotKnowHowTo, code);
}

tTabDesc* tlogoobject::LookupProc(uint32_t code, tLogoTab*& context)
{
    // Context is set even when there is no table, in which case it becomes nullptr and no
    // descriptor is found.
    context = methodTable;
    return methodTable ? methodTable->Lookup(code) : nullptr;
}

tTabDesc* tlogoobject::LookupUsual(tLogoTab*&, uint32_t)
{
    throw eLogoException(erUsual, this);
}

void tlogoobject::RemoveOwnEntry(uint32_t code)
{
    // A value without a table treats removal like an unknown name.
    if (!methodTable)
        throw eLogoException::withCulpritCode(erDoNotKnowHowTo, code);
    methodTable->Remove(code);
}

bool tlogoobject::FindEntry(uint32_t code, tTabDesc*& descriptor)
{
    descriptor = methodTable ? methodTable->Lookup(code) : nullptr;
    return descriptor != nullptr;
}

void tlogoobject::SaveVariables(tSaveContext& save, bool)
{
    // byName is ignored here. A value without a table writes nothing.
    if (methodTable)
        methodTable->SaveAll(save, true, 3);
}

std::string tlogoobject::PrintText()
{
    std::string out;
    PrintForm(false, out);
    return out;
}

} // namespace zembrio
