// The path primitives: "expandfilename", "loadpath", "setpath", "path" and "reducepath". Projects name
// a kind of folder by a word of section "pathnames" (or by its number 0-8); the words they get back are
// paths in the language's code page with '/' between folders.
#include "core/errors/LogoException.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "platform/CodePage.h"
#include "runtime/PrimitiveFamily.h"
#include "shell/paths/FileNames.h"
#include "shell/paths/SearchLists.h"

#include <optional>
#include <string>
#include <vector>

namespace zembrio {

namespace {

// erExpectWord for a list.
std::string wordOf(tlogoobject* v)
{
    std::string text;
    v->AsText(text);
    return text;
}

// A path of the file system as a Logo word; a byte the code page cannot hold stays a '?'.
tlogoobject* pathWord(const std::string& utf8)
{
    std::string text;
    size_t bad = 0;
    utf8ToCodePage(utf8, text, bad);
    return makeWord(text);
}

// The kind a word names; nothing when it names none.
std::optional<int> kindNamed(const std::string& word)
{
    if (word.size() == 1 && word[0] >= '0' && word[0] < char('0' + kFileKindCount))
        return word[0] - '0';
    const int kind = kindOf(word);
    if (kind == fkAny)
        return std::nullopt;
    return kind;
}

// The kind an input names: erDoesNotLike for a word that names no kind.
int kindInput(tlogoobject* v)
{
    if (const std::optional<int> kind = kindNamed(wordOf(v)))
        return *kind;
    throw eLogoException(erDoesNotLike, v);
}

void checkCount(tArgs& a, int32_t least, int32_t most)
{
    if (a.count() < least)
        throw eLogoException(erNotEnoughInputs);
    if (a.count() > most)
        throw eLogoException(erTooManyInputs);
}

// The folder names of a kind are found in: the first folder of its search list that exists.
std::string kindFolder(int kind)
{
    return expandFileName(kind, "", kNoDefaultExtension);
}

// (expandfilename kind name): the path the name of that kind stands for; without a kind, the name as a
// file of any kind, extension and all as written.
tlogoobject* expandFilename(tArgs& a)
{
    checkCount(a, 1, 2);
    const int kind = a.count() == 2 ? kindInput(a[0]) : int(fkAny);
    return pathWord(expandFileName(kind, wordOf(a[a.count() - 1]), 0));
}

// The folder projects load from: the current project's, or the runtime's before a project set one;
// (loadpath kind): the folder names of that kind are found in.
tlogoobject* loadPath(tArgs& a)
{
    checkCount(a, 0, 1);
    if (a.count() == 1)
        return pathWord(kindFolder(kindInput(a[0])));
    const std::string project = currentProjectDirectory();
    return pathWord(project.empty() ? runtimeDirectory() : project);
}

// (setpath kind folders): a word is one folder, a list several; the empty list brings the kind's
// default folders back. Without a kind the folders of names of any kind are set.
tlogoobject* setPath(tArgs& a)
{
    checkCount(a, 1, 2);
    const int kind = a.count() == 2 ? kindInput(a[0]) : int(fkAny);
    tlogoobject* folders = a[a.count() - 1];
    std::vector<std::string> entries;
    if (folders->IsList()) {
        for (tlogoobject* item : listItems(static_cast<tLogoList*>(folders)))
            entries.push_back(codePageToUtf8(wordOf(item)));
    } else {
        entries.push_back(codePageToUtf8(wordOf(folders)));
    }
    setSearchList(kind, entries.empty() ? std::nullopt : std::optional(entries));
    return nullptr;
}

// The search folders of a kind: for a word one word, the folders separated by ";"; for a list of one
// kind word the list of the folders.
tlogoobject* path(tArgs& a)
{
    tlogoobject* input = a[0];
    const bool asList = input->IsList();
    if (asList) {
        const std::vector<tlogoobject*> items = listItems(static_cast<tLogoList*>(input));
        if (items.size() != 1)
            throw eLogoException(erDoesNotLike, input);
        input = items[0];
    }
    const std::vector<std::string> folders = searchList(kindInput(input));
    if (asList) {
        tListBuilder out;
        for (const std::string& folder : folders)
            out.append(tValue(pathWord(folder)).get());
        return freshList(out);
    }
    std::string joined;
    for (const std::string& folder : folders)
        joined += (joined.empty() ? "" : ";") + folder;
    return pathWord(joined);
}

// reducepath path base: the path as projects write it, relative to the base. The base is a kind (its
// folder, and its extension is dropped) or a folder, written with a delimiter or a "$", "%" or "<name>"
// start; a bare word that names no kind is no folder either.
tlogoobject* reducePath(tArgs& a)
{
    const std::string path = codePageToUtf8(wordOf(a[0]));
    const std::string base = wordOf(a[1]);
    if (const std::optional<int> kind = kindNamed(base))
        return pathWord(shortenFileName(path, kindFolder(*kind), defaultExtension(*kind)));
    const bool folder = !base.empty() && (base.find_first_of("/\\") != std::string::npos || base.front() == '$' || base.front() == '%'
                        || base.front() == '\xA7' || base.front() == '<');
    if (!folder)
        throw eLogoException(erDoesNotLike, a[1]);
    std::string expanded = expandFileName(fkAny, base, kNoDefaultExtension);
    return pathWord(shortenFileName(path, expanded, ""));
}

constexpr tPrimitiveEntry kPaths[] = {
    {"expandfilename", 1, true, expandFilename},
    {"loadpath", 0, true, loadPath},
    {"setpath", 1, true, setPath},
    {"path", 1, false, path},
    {"reducepath", 2, false, reducePath},
};

const tPrimitiveFamily family(tCatalogueSection::filesAndFolders, [](tPrimitiveRegistrar& r) { r.add(kPaths); });

} // namespace

} // namespace zembrio
