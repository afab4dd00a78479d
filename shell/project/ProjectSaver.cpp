#include "shell/project/ProjectSaver.h"

#include "core/errors/LogoException.h"
#include "core/eval/UserProcedures.h"
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/MethodTable.h"
#include "core/names/NameTable.h"
#include "core/streams/Stream.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "core/values/ValueSettings.h"
#include "platform/RuntimeVersion.h"
#include "runtime/MainObj.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/ObjectNames.h"
#include "runtime/objects/ObjectWriting.h"
#include "runtime/objects/StatePairs.h"
#include "runtime/properties/PropertyDescriptors.h"
#include "runtime/properties/QualifiedNames.h"
#include "shell/ProjectDictionary.h"
#include "shell/lgf/LgfChunks.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <set>

namespace zembrio {

namespace {

uint32_t gSaveOptions = kDefaultSaveOptions;
tProjectImageWriter gImageWriter = nullptr;

constexpr int kRowName = 0;
constexpr int kRowDotName = 132;
constexpr int kRowPageWho = 38;
constexpr const char* kLineEnd = "\r\n";

// ORDER save options: the bit of each word is its place here.
constexpr std::string_view kSaveOptionKeys[] = {"backup", "readonly", "pagebg", "panebg", "extraimg"};

std::string headerDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
    return text;
}

// Definition texts keep the line breaks of the reader; a saved text ends its lines with CR LF.
std::string withLineEnds(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n' || c == gValueSettings.lineBreakChar) {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += kLineEnd;
        } else {
            out += c;
        }
    }
    return out;
}

// The container whose objects table names the object: the one that made it, and so the one that makes it
// again. Where it is placed may differ (a page, through its place property).
tcontainerobject* ownerOf(tmultiobject* o)
{
    if (auto* control = dynamic_cast<tControlObject*>(o); control && control->owner)
        return control->owner;
    return o->container();
}

class tSaver {
public:
    explicit tSaver(std::vector<tValue>& images) : m_images(images) {}

    std::string run(const tSaveRequest& request);

private:
    void numberObjects(const tSaveRequest& request);
    bool saved(tmultiobject* o) const { return m_numbers.count(o) != 0; }
    std::string reference(tmultiobject* o) const;
    std::string prefixFor(tmultiobject* o) const;
    std::string value(tlogoobject* v);
    void writePairs(tmultiobject* o, std::string& out, std::vector<std::string>& after);
    void writeObject(tmultiobject* o);
    void writePageWho(tmultiobject* page);
    void line(const std::string& text) { m_text += text + kLineEnd; }

    std::vector<tValue>& m_images;
    std::map<tlogoobject*, size_t> m_imageNumbers;
    std::vector<tmultiobject*> m_order;
    std::map<tmultiobject*, size_t> m_numbers;
    std::string m_text;
    tmultiobject* m_window = nullptr;
    std::map<tmultiobject*, tValue> m_pageWho; // the current objects of pages, named as the page sees them
};

// An image becomes its number in the save list; the first image met is 1.
std::string tSaver::value(tlogoobject* v)
{
    std::string out;
    if (!v)
        return "[]";
    if (v->IsImage()) {
        auto [at, added] = m_imageNumbers.emplace(v, m_images.size() + 1);
        if (added)
            m_images.emplace_back(v);
        return std::to_string(at->second);
    }
    v->SourceForm(true, out);
    return out;
}

void tSaver::numberObjects(const tSaveRequest& request)
{
    std::set<tmultiobject*> chosen(request.objects.begin(), request.objects.end());
    const bool whole = request.whole;
    for (tmultiobject* o = tmultiobject::firstObject(); o; o = o->nextObject()) {
        if (o == mainObject() || o == m_window || !o->alive())
            continue;
        tcontainerobject* place = ownerOf(o);
        bool wanted = whole || chosen.count(o);
        // What a saved object contains is saved with it, unless its entry says otherwise.
        if (!wanted && place && (m_numbers.count(place) || chosen.count(place)))
            wanted = true;
        if (!wanted || !place || !place->objectsTable())
            continue;
        if (place != mainObject() && place != m_window && !m_numbers.count(place))
            continue; // its owner is not written, so it could not be placed
        tTabDesc* entry = place->objectsTable()->Lookup(Intern(o->name()));
        // Built-in classes come with every runtime.
        if (!entry || (entry->flags & (kDescDoNotSave | kDescNotSaved | kDescSystem)))
            continue;
        m_order.push_back(o);
        m_numbers[o] = m_order.size();
    }
}

// How a later instruction names a saved object: "#n".
std::string tSaver::reference(tmultiobject* o) const
{
    return "#" + std::to_string(m_numbers.at(o));
}

// Instructions run as the main window: an object placed in the main object says so; one placed in the
// main window needs no prefix.
std::string tSaver::prefixFor(tmultiobject* o) const
{
    tcontainerobject* place = ownerOf(o);
    if (place == m_window && m_window)
        return "";
    if (place == mainObject())
        return m_window ? primaryName("class", "main") + "'" : "";
    return reference(place) + "'";
}

void tSaver::writePairs(tmultiobject* o, std::string& out, std::vector<std::string>& after)
{
    std::vector<std::pair<int, std::string>> properties;
    std::string variables;
    o->ownVariables().ForEachInOrder([&](tTabDesc* d) {
        if (d->flags & (kDescDoNotSave | kDescNotSaved))
            return;
        if (tPseudoVarDesc* property = asProperty(d)) {
            const int row = property->access->row;
            if (!property->access->set || row == kRowName || row == kRowDotName || row < 0)
                return;
            // Rows shared by two names (2 and 42, 3 and 43) are written once.
            for (const auto& [r, text] : properties)
                if (PropertyRow(r).nameCode == PropertyRow(row).nameCode)
                    return;
            // A property that has no value now (a window without pages has no current page) is not
            // written: loading it back could only fail.
            tlogoobject* current = nullptr;
            try {
                current = property->Value();
            } catch (const eLogoException&) {
                return;
            }
            // A page's current objects are made after the page: they are set once everything exists.
            if (row == kRowPageWho) {
                m_pageWho[o] = current;
                return;
            }
            // A picture the object chose not to save is left out: [] is no picture to load.
            const auto* list = valueCast<tLogoList>(current);
            if (isPictureRow(row) && list && !list->first())
                return;
            properties.emplace_back(row, std::to_string(row) + " " + value(current));
            return;
        }
        tLogoVarDesc* v = d->AsVar();
        const std::string name = NameOf(d->code);
        if (!v || name.empty() || name[0] == '@' || !d->programDefined)
            return;
        std::string nameText;
        tValue(makeWord(name))->SourceForm(false, nameText);
        if (v->Value() && v->Value()->IsImage()) {
            // Pairs are data: an image must be fetched by an instruction.
            after.push_back(primaryName("dict", "haveown") + " \"" + nameText + " " + primaryName("dict", ".loadimage")
                            + " " + value(v->Value()));
            return;
        }
        const bool common = v->creationMode == kVarCommon;
        variables += std::string("\t") + (common ? KindPrefix(nkCommon) : std::string()) + nameText + " "
                     + value(v->Value()) + kLineEnd;
    });
    for (const auto& [row, text] : properties)
        out += "\t" + text + kLineEnd;
    out += variables;
    o->forEachOwnEvent([&](tTabDesc* d) {
        if (d->flags & (kDescDoNotSave | kDescNotSaved) || !d->Value())
            return;
        out += "\t" + KindPrefix(nkEvent) + NameOf(d->code) + " " + value(d->Value()) + kLineEnd;
    });
    // Procedures follow the object as definitions of their own: a definition keeps its lines.
    o->forEachOwnMethod([&](tTabDesc* d) {
        auto* procedure = dynamic_cast<tLogoProcDesc*>(d);
        if (!procedure || (d->flags & (kDescDoNotSave | kDescNotSaved)))
            return;
        const std::string name = NameOf(d->code);
        if (!name.empty() && name[0] != '@')
            after.push_back(withLineEnds(procedure->Text()));
    });
}

void tSaver::writeObject(tmultiobject* o)
{
    std::string text = prefixFor(o);
    std::vector<std::string> after;
    std::string nameText;
    tValue(makeWord(o->name()))->SourceForm(true, nameText);
    tmultiobject* parent = o->firstParent();
    const std::string parentRef = !parent || parent == mainObject() ? "[]" : "\"" + parent->fullPath();
    if (o->isInstance()) {
        text += primaryName("dict", ".new.") + " " + parentRef + " [" + std::to_string(kRowDotName) + " " + nameText
                + kLineEnd;
    } else {
        text += primaryName("dict", "newclass") + " " + parentRef + " \"" + nameText + " [" + kLineEnd;
    }
    writePairs(o, text, after);
    text += "\t]";
    line(text);
    for (const std::string& instruction : after) {
        line("");
        line(reference(o) + "'" + instruction);
    }
    line("");
}

// The setter of the page's current objects, with those that are saved too (by their paths: they may
// live elsewhere).
void tSaver::writePageWho(tmultiobject* page)
{
    const auto found = m_pageWho.find(page);
    if (found == m_pageWho.end() || !found->second)
        return;
    std::vector<std::string> paths;
    auto add = [&](tlogoobject* name) {
        tmultiobject* o = resolveObject(page, name, false, tResolveMode::tables);
        if (o && saved(o))
            paths.push_back(o->fullPath());
    };
    tlogoobject* names = found->second.get();
    if (auto* list = valueCast<tLogoList>(names)) {
        for (tLogoList* c = list; c && c->first(); c = c->rest())
            add(c->first());
    } else {
        add(names);
    }
    if (paths.empty())
        return;
    std::string text;
    for (const std::string& path : paths) {
        std::string word;
        tValue(makeWord(path))->SourceForm(true, word);
        text += (text.empty() ? "" : " ") + word;
    }
    text = paths.size() == 1 ? "\"" + text : "[" + text + "]";
    line(reference(page) + "'" + NameOf(PropertyRow(kRowPageWho).setterCode) + " " + text);
    line("");
}

std::string tSaver::run(const tSaveRequest& request)
{
    m_window = mainWindowObject();
    numberObjects(request);
    line("; " + std::string("language: \"") + projectLanguage() + "\" name: \"" + request.fileName
         + "\"  version: \"" + runtimeVersion() + "\"  date: " + headerDate());
    line("");
    if (request.options) {
        std::string words;
        for (size_t bit = 0; bit < std::size(kSaveOptionKeys); ++bit)
            if (*request.options & (1u << bit))
                words += (words.empty() ? "" : " ") + primaryName("param", kSaveOptionKeys[bit]);
        line(primaryName("dict", ".setsaveoptions") + " [" + words + "]");
        line("");
    }
    for (tmultiobject* o : m_order)
        writeObject(o);
    if (m_window && request.whole) {
        std::string text = primaryName("dict", ".setstate.") + " [" + kLineEnd;
        std::vector<std::string> after;
        writePairs(m_window, text, after);
        text += "\t]";
        line(text);
        line("");
    }
    for (tmultiobject* o : m_order) {
        const auto& parents = o->parents();
        for (size_t i = o->baseParentCount(); i < parents.size(); ++i) {
            line(reference(o) + "'" + primaryName("dict", ".addbehaviour") + " \"" + parents[i]->fullPath());
            line("");
        }
    }
    for (tmultiobject* o : m_order)
        writePageWho(o);
    if (request.whole) {
        mainObject()->forEachOwnMethod([&](tTabDesc* d) {
            auto* procedure = dynamic_cast<tLogoProcDesc*>(d);
            if (!procedure || (d->flags & (kDescDoNotSave | kDescNotSaved | kDescSystem)))
                return;
            line(withLineEnds(procedure->Text()));
            line("");
        });
    }
    // Global variables: every one for a whole project, else those named.
    std::set<tNameCode> named;
    for (const std::string& g : request.globals)
        named.insert(Intern(g));
    globalVariables().ForEachInOrder([&](tTabDesc* d) {
        tLogoVarDesc* v = d->AsVar();
        if (!v || (d->flags & (kDescDoNotSave | kDescNotSaved | kDescSystem)))
            return;
        if (!request.whole && !named.count(d->code))
            return;
        std::string nameText;
        tValue(makeWord(NameOf(d->code)))->SourceForm(false, nameText);
        std::string valueText;
        if (v->Value() && v->Value()->IsImage()) {
            valueText = primaryName("dict", ".loadimage") + " " + value(v->Value());
        } else if (v->Value()) {
            // The value as the reader gives it back: a word quoted, a list in brackets.
            if (v->Value()->IsWord() && !v->Value()->IsNumber())
                valueText = "\"";
            v->Value()->SourceForm(true, valueText);
        } else {
            return;
        }
        line(primaryName("dict", "make") + " \"" + nameText + " " + valueText);
        line("");
    });
    return std::move(m_text);
}

} // namespace

int imageCompressionLevel()
{
    tMainLogoObject* main = mainObject();
    auto variable = [&](std::string_view name) -> tlogoobject* {
        tLogoVarDesc* v = main->lookupVariable(Intern(name));
        return v ? v->Value() : nullptr;
    };
    if (tlogoobject* noZip = variable("noZip"); noZip && noZip->IsBool() && noZip->AsBool())
        return 0;
    tlogoobject* level = variable("compressionLevel");
    if (!level || !level->IsNumber())
        return 1;
    return std::clamp<int>(static_cast<int>(level->AsReal()), 1, 3);
}

uint32_t saveOptions()
{
    return gSaveOptions;
}

void setSaveOptions(uint32_t options)
{
    gSaveOptions = options;
}

uint32_t readSaveOptions(tlogoobject* words)
{
    auto* list = valueCast<tLogoList>(words);
    if (!list)
        throw eLogoException(erExpectList, words);
    uint32_t options = 0;
    for (tLogoList* c = list; c && c->first(); c = c->rest()) {
        std::string word;
        c->first()->AsText(word);
        bool known = isSynonymOf(word, "param", "startup");
        for (size_t bit = 0; bit < std::size(kSaveOptionKeys) && !known; ++bit) {
            if (isSynonymOf(word, "param", kSaveOptionKeys[bit])) {
                options |= 1u << bit;
                known = true;
            }
        }
        if (!known)
            throw eLogoException(erBadValue, c->first());
    }
    return options;
}

void setProjectImageWriter(tProjectImageWriter writer)
{
    gImageWriter = writer;
}

std::string projectText(const tSaveRequest& request, std::vector<tValue>& images)
{
    const tObjectWritingScope writing;
    return tSaver(images).run(request);
}

std::vector<uint8_t> projectContainer(const tSaveRequest& request)
{
    std::vector<tValue> images;
    const std::string text = projectText(request, images);
    const std::string language = projectLanguage();
    const bool english = language.empty() || language == "english";
    std::vector<uint8_t> out;
    lgf::tLgfWriter writer(out);
    writer.beginFile(english ? 4 : 5);
    if (!english)
        writer.chunk("LA 1", {reinterpret_cast<const uint8_t*>(language.data()), language.size()}, true);
    writer.chunk("TX 1", {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, true);
    if (!images.empty() && !gImageWriter)
        throw eLogoException(erNoSave);
    // The image numbered n is the n-th chunk counted from the last.
    const int level = imageCompressionLevel();
    for (auto it = images.rbegin(); it != images.rend(); ++it)
        gImageWriter(out, it->get(), level);
    return out;
}

} // namespace zembrio
