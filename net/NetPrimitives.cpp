// The class "net": its properties and its commands.
#include "core/errors/LogoException.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "core/process/ProcessState.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "net/NetObject.h"
#include "net/NetValues.h"
#include "runtime/MainObj.h"
#include "runtime/objects/ClassCommands.h"
#include "runtime/objects/ControlClasses.h"
#include "runtime/objects/ObjectArgs.h"
#include "runtime/objects/ObjectNames.h"
#include "runtime/properties/PropertyDescriptors.h"
#include "shell/project/ProjectSaver.h"

namespace zembrio {

namespace {

// Every property accessor and command comes here; anything but a tLogoNet raises erInitNet instead
// of returning null, so callers use the reference directly.
tLogoNet& netOf(tmultiobject* o)
{
    auto* net = dynamic_cast<tLogoNet*>(o);
    if (!net)
        throw eLogoException(erInitNet, o);
    return *net;
}

tLogoNet& self(tArgs& a)
{
    // A current object that is not a multiobject casts to null and raises the same erInitNet in
    // netOf.
    return netOf(dynamic_cast<tmultiobject*>(a.ps.currentObject));
}

std::string textOf(tlogoobject* v)
{
    std::string text;
    v->AsText(text);
    return text;
}

// Keeps the order of the words; an empty vector gives an empty list, which orEmptyList relies on.
tlogoobject* wordList(const std::vector<std::string>& words)
{
    tListBuilder list;
    for (const std::string& w : words)
        list.append(tValue(makeWord(w)).get());
    return handOver(list.take());
}

// Nobody (an empty word or list): everybody; a word: one participant; a list of words: those.
std::vector<std::string> recipientsOf(tlogoobject* v)
{
    // Walks the cells until one has no first element; each element must be a word, so [ann [bob]]
    // raises erBadStructure and [ann bob] gives {"ann", "bob"}.
    if (auto* list = valueCast<tLogoList>(v)) {
        std::vector<std::string> names;
        for (tLogoList* c = list; c && c->first(); c = c->rest()) {
            if (valueCast<tLogoList>(c->first()) || !c->first()->IsWord())
                throw eLogoException(erBadStructure, c->first());
            names.push_back(textOf(c->first()));
        }
        return names;
    }
    if (!v->IsWord())
        throw eLogoException(erWrongSender, v);
    std::string name = textOf(v);
    // An empty word means the same as an empty list: no names, which a send treats as everybody.
    return name.empty() ? std::vector<std::string>{} : std::vector<std::string>{std::move(name)};
}

// --- properties ---

// ORDER net modes: the words of the modes in the order of tLogoNet::tMode.
constexpr const char* kModeKeys[] = {"no", "client", "server"};

tlogoobject* getMode(tmultiobject* o)
{
    // The mode indexes kModeKeys directly, so the enum and the array must keep the same order.
    return makeWord(primaryName("param", kModeKeys[netOf(o).mode()]));
}

void setMode(tmultiobject* o, tlogoobject* v)
{
    // A non-word becomes an empty string that matches no key and ends in erExpectNetStyle; any
    // synonym of "server" selects index 2, mdServer.
    const std::string word = v->IsWord() ? textOf(v) : std::string();
    for (uint8_t mode = 0; mode < std::size(kModeKeys); ++mode) {
        if (isSynonymOf(word, "param", kModeKeys[mode])) {
            netOf(o).setMode(static_cast<tLogoNet::tMode>(mode));
            return;
        }
    }
    throw eLogoException(erExpectNetStyle, v);
}

tlogoobject* getHost(tmultiobject* o)
{
    return makeWord(netOf(o).host());
}

void setHost(tmultiobject* o, tlogoobject* v)
{
    netOf(o).setHost(textOf(v));
}

tlogoobject* getPort(tmultiobject* o)
{
    return makeInt(netOf(o).port());
}

void setPort(tmultiobject* o, tlogoobject* v)
{
    tLogoNet& net = netOf(o);
    // Only 1 to 65535 reaches setPort; the current process is passed so a connected object can
    // reconnect on the new port.
    const int port = v->AsIntegerInRange(1, 65535);
    net.setPort(currentProcess(), port);
}

tlogoobject* getRunEnabled(tmultiobject* o)
{
    return makeBool(netOf(o).runEnabled());
}

void setRunEnabled(tmultiobject* o, tlogoobject* v)
{
    netOf(o).setRunEnabled(v->AsBool());
}

tlogoobject* getNickname(tmultiobject* o)
{
    return makeWord(netOf(o).nicknameProperty());
}

void setNickname(tmultiobject* o, tlogoobject* v)
{
    netOf(o).setNickname(textOf(v));
}

// --- commands ---

tlogoobject* send(tArgs& a)
{
    tlogoobject* value = a[a.count() - 1];
    tNetBody body = bodyOf(value);
    // The value is always the last argument; with one argument there are no recipients, with two
    // the first names them, and bodyOf decides the type character sent.
    self(a).send(body.type, a.count() > 1 ? recipientsOf(a[0]) : std::vector<std::string>{}, std::move(body.bytes));
    return nullptr;
}

tlogoobject* sendRun(tArgs& a)
{
    // Only a word or a list may be sent to run; its printed form is the text, sent as type 'r'.
    if (!valueCast<tLogoList>(a[1]) && !a[1]->IsWord())
        throw eLogoException(erBadValue, a[1]);
    std::string instructions;
    a[1]->PrintForm(false, instructions);
    self(a).send('r', recipientsOf(a[0]), std::move(instructions));
    return nullptr;
}

tlogoobject* sendObject(tArgs& a)
{
    tLogoNet& net = self(a);
    tSaveRequest request;
    // Saves only the one resolved object, not the whole project, into a container whose bytes go
    // out as type 'o'.
    request.whole = false;
    request.objects.push_back(resolveObject(&currentObjectOf(a.ps), a[1], true));
    const std::vector<uint8_t> container = projectContainer(request);
    net.send('o', recipientsOf(a[0]), std::string(container.begin(), container.end()));
    return nullptr;
}

tlogoobject* orEmptyList(const tValue& v)
{
    // message and sender stay empty until something arrives; until then the commands give an empty
    // list.
    return v ? handOver(tValue(v)) : wordList({});
}

constexpr tClassCommand kNetCommands[] = {
    {"send", 2, send, true},
    {"sendRun", 2, sendRun},
    {"sendObject", 2, sendObject},
    {"message", 0, [](tArgs& a) { return orEmptyList(self(a).message); }},
    {"sender", 0, [](tArgs& a) { return orEmptyList(self(a).sender); }},
    {"receiveObject", 1, [](tArgs& a) -> tlogoobject* {
         self(a).receiveObject(a.ps, a[0]);
         return nullptr;
     }},
    {"status", 0, [](tArgs& a) -> tlogoobject* { return makeWord(self(a).status); }},
    {"users", 0, [](tArgs& a) { return wordList(self(a).users(a.ps)); }},
    {"info", 1, [](tArgs& a) { return wordList(self(a).info(a.ps, textOf(a[0]))); }},
    {"connect", 0, [](tArgs& a) -> tlogoobject* {
         self(a).connect(a.ps);
         return nullptr;
     }},
    {"disconnect", 0, [](tArgs& a) -> tlogoobject* {
         self(a).disconnect();
         return nullptr;
     }},
    {"connected?", 0, [](tArgs& a) -> tlogoobject* { return makeBool(self(a).connected()); }},
    {"abort_net", 0, [](tArgs& a) -> tlogoobject* {
         self(a).abort();
         return nullptr;
     }},
};

void registerNetClass(tMainLogoObject& main)
{
    // The factory makes a new tLogoNet for each object of the class.
    tLogoControlPrototype* cls = newControlClass(main, "net", [] { return static_cast<tmultiobject*>(new tLogoNet()); });
    // ORDER: a saved net object lists its properties in this order.
    registerProperty(cls, 154, getHost, setHost);
    registerProperty(cls, 158, getMode, setMode);
    registerProperty(cls, 159, getPort, setPort);
    registerProperty(cls, 169, getRunEnabled, setRunEnabled);
    registerProperty(cls, 170, getNickname, setNickname);
    addClassCommands(*cls, kNetCommands);
    registerControlClass(main, cls);
}

const tBuiltinClasses netClass(registerNetClass);

} // namespace

} // namespace zembrio
