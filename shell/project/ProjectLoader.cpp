#include "shell/project/ProjectLoader.h"

#include "core/errors/LogoException.h"
#include "core/eval/LoopScope.h"
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "core/process/ProcessState.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "platform/FileSystem.h"
#include "runtime/MainObj.h"
#include "runtime/Options.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/ObjectNames.h"
#include "runtime/objects/StatePairs.h"
#include "runtime/processes/LogoProcess.h"
#include "shell/ProjectDictionary.h"
#include "shell/ProjectFiles.h"
#include "shell/ProjectSource.h"
#include "shell/ProjectText.h"
#include "shell/StartMode.h"
#include "shell/StartupState.h"
#include "shell/TemporaryCopies.h"
#include "shell/lgf/LgfChunks.h"
#include "shell/paths/FileNames.h"
#include "shell/paths/SearchLists.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <unordered_map>

namespace zembrio {

namespace {

// What verbose loading shows of one instruction.
constexpr size_t kEchoLength = 160;

tProjectImageReader gImageReader = nullptr;
tLanguageSwitch gLanguageSwitch = nullptr;
bool gLanguageCheck = true;
bool gStartupFlag = false;

// One load: its images (image n is images[n - 1]) and its parameter list. A nested load has its own,
// so that it neither sees nor clears the outer load's.
struct tLoadFrame {
    std::vector<tValue> images;
    std::vector<std::pair<std::string, tValue>> parameters;
};
// The loads each process runs, innermost last: processes load side by side, and one process's load is
// neither nested in another's nor sees its parameters. Under the interpreter lock.
std::unordered_map<const tProcessState*, std::vector<tLoadFrame*>> gFramesOf;

// The loads of the calling process; nullptr when it runs none.
std::vector<tLoadFrame*>* callersFrames()
{
    auto found = gFramesOf.find(currentProcess());
    return found == gFramesOf.end() ? nullptr : &found->second;
}

// Outermost loads and cleanings under way in any process; the loading option stays on until the last
// ends, not just the first.
int gLoadsUnderWay = 0;

// Counts one more load under way while it lives.
struct tLoadingCount {
    tLoadingCount() { options().projectLoading = ++gLoadsUnderWay > 0; }
    ~tLoadingCount() { options().projectLoading = --gLoadsUnderWay > 0; }
    tLoadingCount(const tLoadingCount&) = delete;
    tLoadingCount& operator=(const tLoadingCount&) = delete;
};

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The pairs of a parameter list; erBadStructure with the list unless every name is a word with a value.
// The verbose entry is taken out.
std::vector<std::pair<std::string, tValue>> readParameters(tlogoobject* list, bool& verbose)
{
    std::vector<std::pair<std::string, tValue>> pairs;
    verbose = false;
    if (!list)
        return pairs;
    auto* cells = valueCast<tLogoList>(list);
    if (!cells)
        throw eLogoException(erExpectList, list);
    for (tLogoList* c = cells; c && c->first(); c = c->rest() ? c->rest()->rest() : nullptr) {
        if (!c->first()->IsWord() || !c->rest() || !c->rest()->first())
            throw eLogoException(erBadStructure, list);
        std::string name;
        c->first()->AsText(name);
        tlogoobject* value = c->rest()->first();
        if (isSynonymOf(name, "param", "verbose")) {
            verbose = value->IsBool() && value->AsBool();
            continue;
        }
        name = upper(name);
        // A name given twice keeps its last value.
        std::erase_if(pairs, [&](const auto& p) { return p.first == name; });
        pairs.emplace_back(std::move(name), tValue(value));
    }
    return pairs;
}

// The state of one load, undone on every way out: a load that failed must not leave later loads nested,
// its images held or the loading flag on.
class tLoadScope {
public:
    tLoadScope(const tProcessState& ps, tLoadFrame& frame) : m_process(&ps), m_frames(gFramesOf[&ps])
    {
        m_outermost = m_frames.empty();
        // A text that loads itself ends here rather than when the native stack runs out.
        if (m_frames.size() >= kMaxNestedLoads)
            throw eLogoException(erStackOverflow);
        m_frames.push_back(&frame);
        if (m_outermost) {
            m_firstNumber = tmultiobject::lastCreationNumber();
            m_loading.emplace();
        }
    }
    ~tLoadScope()
    {
        m_frames.pop_back();
        forget();
    }
    tLoadScope(const tLoadScope&) = delete;
    tLoadScope& operator=(const tLoadScope&) = delete;

    bool outermost() const { return m_outermost; }
    uint64_t firstNumber() const { return m_firstNumber; }

private:
    void forget()
    {
        if (m_frames.empty())
            gFramesOf.erase(m_process);
    }

    const tProcessState* m_process;
    std::vector<tLoadFrame*>& m_frames;
    bool m_outermost;
    uint64_t m_firstNumber = 0;
    std::optional<tLoadingCount> m_loading;
};

tNameCode eventNamed(const char* internalName)
{
    return Intern(internalName);
}

void fireOn(tmultiobject* object, tNameCode event, tCommander* commander)
{
    tEventStart start;
    start.object = object;
    start.event = event;
    start.commander = commander;
    fireEvent(std::move(start));
}

constexpr int kRowActivePage = 19;

// The main window's current page: the object its active-page property names, inside the window.
tmultiobject* currentPageOfMainWindow()
{
    tmultiobject* window = mainWindowObject();
    if (!window || !PropertyRow(kRowActivePage).nameCode)
        return nullptr;
    tLogoVarDesc* property = window->lookupVariable(PropertyRow(kRowActivePage).nameCode);
    tlogoobject* page = property ? property->Value() : nullptr;
    if (!page || page->IsEmpty())
        return nullptr;
    if (auto* object = dynamic_cast<tmultiobject*>(page))
        return object;
    return resolveObject(window, page, false, tResolveMode::quiet);
}

void fireLoadEvents(tProcessState& ps, uint64_t firstNumber)
{
    tCommander* commander = ps.process ? ps.process->commander : nullptr;
    const tNameCode onLoad = eventNamed("\xB7onLoad");
    std::vector<tRef<tmultiobject>> made;
    for (tmultiobject* o = tmultiobject::firstObject(); o; o = o->nextObject())
        if (o->creationNumber() > firstNumber && o != mainObject())
            made.emplace_back(o);
    for (const auto& o : made)
        if (o->alive())
            fireOn(o.get(), onLoad, commander);
    if (tmultiobject* page = currentPageOfMainWindow())
        fireOn(page, eventNamed("\xB7onShowPage"), commander);
}


// The images of a container, image n at index n - 1: the saver writes the image numbered 1 last.
std::vector<tValue> imagesOf(std::span<const uint8_t> bytes)
{
    if (!gImageReader)
        return {};
    std::vector<tValue> images;
    try {
        images = gImageReader(bytes);
    } catch (const eStreamError&) {
        throw eLogoException(erZembrioProject); // an image chunk cut short or inflating wrongly
    }
    std::reverse(images.begin(), images.end());
    return images;
}

bool optionWord(tlogoobject* word, uint32_t& options)
{
    std::string text;
    word->AsText(text);
    if (isSynonymOf(text, "param", "startup"))
        options |= kLoadStartup;
    else if (isSynonymOf(text, "param", "erased"))
        options |= kLoadErased;
    else if (isSynonymOf(text, "param", "ignoreerrors"))
        options |= kLoadIgnoreErrors;
    else
        return false;
    return true;
}

// A copy of the project in a file of its own, for a runtime started again: the clipboard and container
// entries are no files it could open.
std::string projectFileFor(const std::string& name, std::span<const uint8_t> bytes, bool& temporary)
{
    temporary = false;
    if (!name.empty() && name[0] != '*' && name[0] != '?' && !isClipboardName(name) && pathExists(name)
        && !isFolder(name))
        return absolutePath(name);
    temporary = true;
    std::string path = writeTemporaryFile(".zbp", bytes);
    if (path.empty())
        throw eLogoException(erTempDirPlugin, name);
    return path;
}

tLoadNotice gLoadNotice = nullptr;

// The cleaning process: the whole runtime state goes, then the project is loaded.
void cleanAndLoad(tProcessState& ps, const std::string& name, uint32_t loadOptions)
{
    tLoadingCount loading;
    // The user sees why the window does not answer; the notice goes on every way out.
    struct tNotice {
        explicit tNotice(bool loadingFile)
        {
            if (gLoadNotice)
                gLoadNotice(true, loadingFile ? appTextOr("strings", "LoadingFile", "Loading the project...")
                                              : appTextOr("strings", "Erasing", "Clearing the project..."));
        }
        ~tNotice()
        {
            // Also while an error unwinds (running out of memory, say): hiding the notice must not throw.
            try {
                if (gLoadNotice)
                    gLoadNotice(false, {});
            } catch (const std::exception&) {
            }
        }
    } notice(!name.empty());
    tMainLogoObject* main = mainObject();
    {
        tScopedSetting<tlogoobject*> asMain(ps.currentObject, main);
        main->Reset();
    }
    setCurrentProjectDirectory("");
    if (!name.empty())
        loadProjectNamed(ps, name, nullptr, true);
    if (loadOptions & kLoadStartup)
        startStartupProcedure();
}

tValue remainingParameters()
{
    tListBuilder pairs;
    for (auto& [name, value] : takeLoadParameters()) {
        pairs.append(tValue(makeWord(name)).get());
        pairs.append(value.get());
    }
    return tValue(pairs.take().get());
}

// The object model asks the loader for the images and the parameters of the load in progress.
const struct tInstallLoadHooks {
    tInstallLoadHooks()
    {
        setSavedImageLookup(loadImageNumbered);
        setLoadParameterSource(remainingParameters);
    }
} gInstallLoadHooks;

} // namespace

std::string completeProjectName(const std::string& name)
{
    if (name.empty() || name[0] == '*' || name[0] == '?' || isClipboardName(name)
        || name == gStartup.commandLineProjectPath)
        return name;
    try {
        return expandFileName(fkProject, name, 0);
    } catch (const ePathsNotInitialised&) {
        return name;
    }
}

void setProjectImageReader(tProjectImageReader reader)
{
    gImageReader = reader;
}

void setLoadNotice(tLoadNotice notice)
{
    gLoadNotice = notice;
}

void setLanguageCheck(bool on)
{
    gLanguageCheck = on;
}

void setLanguageSwitch(tLanguageSwitch languageSwitch)
{
    gLanguageSwitch = languageSwitch;
}

bool loadInProgress()
{
    return callersFrames() != nullptr;
}

tlogoobject* loadImageNumbered(int64_t n)
{
    const std::vector<tLoadFrame*>* frames = callersFrames();
    if (!frames || n < 1)
        return nullptr;
    const std::vector<tValue>& images = frames->back()->images;
    return n <= static_cast<int64_t>(images.size()) ? images[static_cast<size_t>(n - 1)].get() : nullptr;
}

void replaceLoadImages(std::vector<tValue> imagesInFileOrder)
{
    std::vector<tLoadFrame*>* frames = callersFrames();
    if (!frames)
        throw eLogoException(erWrongPlaceINI);
    std::reverse(imagesInFileOrder.begin(), imagesInFileOrder.end());
    frames->back()->images = std::move(imagesInFileOrder);
}

std::vector<std::pair<std::string, tValue>> takeLoadParameters()
{
    std::vector<tLoadFrame*>* frames = callersFrames();
    if (!frames)
        return {};
    return std::exchange(frames->back()->parameters, {});
}

void loadProjectBytes(tProcessState& ps, std::span<const uint8_t> bytes, const std::string& fileName,
                      tlogoobject* parameters, bool setDirectory, bool loadEvents)
{
    tLoadFrame frame;
    bool verbose = false;
    frame.parameters = readParameters(parameters, verbose);
    const bool nested = gFramesOf.contains(&ps);
    tProjectSource source = readProjectSource(bytes);
    if (!registeringBuiltins() && gLanguageCheck && source.language != "*" && !isCurrentLanguage(source.language))
        throw eLogoException(erUnsupportedLanguage, languageName(source.language));
    if (!registeringBuiltins() && setDirectory && !fileName.empty() && fileName[0] != '*' && fileName[0] != '?'
        && !isClipboardName(fileName))
        setCurrentProjectDirectory(directoryOf(fileName));
    if (!nested && source.container)
        frame.images = imagesOf(bytes);

    tLoadScope scope(ps, frame);
    std::function<void(std::string_view)> echo;
    if (verbose)
        echo = [main = mainObject()](std::string_view instruction) {
            std::string line(instruction.substr(0, kEchoLength));
            if (instruction.size() > kEchoLength)
                line += "...";
            main->write(line + "\n");
        };
    LoadProjectText(ps, source.text, kPieceElements, echo ? &echo : nullptr);
    frame.images.clear();
    if (scope.outermost() && loadEvents)
        fireLoadEvents(ps, scope.firstNumber());
}

void loadProjectNamed(tProcessState& ps, const std::string& name, tlogoobject* parameters, bool setDirectory)
{
    const std::vector<uint8_t> bytes = readProjectFileBytes(name, kProjectFileCap);
    loadProjectBytes(ps, bytes, name, parameters, setDirectory);
}

void loadProject(tProcessState& ps, tlogoobject* input)
{
    uint32_t loadOptions = kDefaultLoadOptions;
    tlogoobject* nameValue = input;
    if (auto* list = valueCast<tLogoList>(input)) {
        if (list->IsEmpty())
            return;
        nameValue = list->first();
        loadOptions = 0;
        tlogoobject* words = list->rest() ? list->rest()->first() : nullptr;
        if (words) {
            auto* wordList = valueCast<tLogoList>(words);
            if (!wordList) {
                if (!optionWord(words, loadOptions))
                    throw eLogoException(erBadValue, words);
            }
            for (tLogoList* c = wordList; c && c->first(); c = c->rest())
                if (!c->first()->IsWord() || !optionWord(c->first(), loadOptions))
                    throw eLogoException(erBadValue, c->first());
        }
    }
    if (!nameValue->IsWord())
        throw eLogoException(erExpectWord, nameValue);
    std::string name;
    nameValue->AsText(name);
    loadProject(ps, name, loadOptions);
}

void loadProject(tProcessState& ps, const std::string& givenName, uint32_t loadOptions)
{
    gStartupFlag = (loadOptions & kLoadStartup) != 0;
    if (!(loadOptions & kLoadErased)) {
        tmultiobject* window = mainWindowObject();
        tScopedSetting<tlogoobject*> asWindow(ps.currentObject, window ? window : ps.currentObject);
        loadProjectNamed(ps, completeProjectName(givenName), nullptr, true);
        if (gStartupFlag)
            startStartupProcedure();
        return;
    }
    // Everything else stops first: "@clean" takes the runtime down to nothing.
    stopAllProcesses(false);
    const std::string name = completeProjectName(givenName);
    if (!name.empty()) {
        const std::vector<uint8_t> bytes = readProjectFileBytes(name, kProjectFileCap);
        const std::string language = lgf::readLanguageName(bytes);
        if (gLanguageCheck && language != "*" && !isCurrentLanguage(language)) {
            if (!loadProjectDictionary(language, true))
                throw eLogoException(erUnsupportedLanguage, languageName(language));
            if (!gLanguageSwitch)
                throw eLogoException(erSwitchLanguage, languageName(language));
            bool temporary = false;
            const std::string path = projectFileFor(name, bytes, temporary);
            gLanguageSwitch(path, temporary, gStartupFlag);
            if (temporary)
                std::remove(path.c_str());
            // Only a switch that failed comes back.
            throw eLogoException(erSwitchLanguage, languageName(language));
        }
    }
    auto clean = std::make_shared<tNativeProcess>(
        ipCleaning, "@clean", [name, loadOptions](tProcessState& cleaning) { cleanAndLoad(cleaning, name, loadOptions); });
    clean->object = mainObject();
    clean->commander = ps.process ? ps.process->commander : nullptr;
    tLogoprocess::start(clean);
    // The caller's work is done: "@clean" goes on alone.
    ps.requestStop();
    throw eTerminateException(0);
}

void startStartupProcedure()
{
    tmultiobject* window = mainWindowObject();
    startStartupProcedure(window ? window : mainObject());
}

bool startStartupProcedure(tmultiobject* where)
{
    if (!where)
        return false;
    std::string spellings;
    dictionary().projectText("other", "startup", spellings);
    std::vector<std::string> words;
    for (size_t at = 0; at < spellings.size();) {
        const size_t end = std::min(spellings.find(' ', at), spellings.size());
        if (end > at)
            words.push_back(spellings.substr(at, end - at));
        at = end + 1;
    }
    if (words.empty())
        words.push_back("startup");
    for (const std::string& word : words) {
        const tNameCode code = Intern(word);
        tTabDesc* found = where->lookupInChain(code);
        tProcDesc* procedure = found ? found->AsProc() : nullptr;
        if (!procedure || !procedure->userProcedure)
            continue;
        tListBuilder instruction;
        instruction.append(tValue(makeWord(word)).get());
        auto process = std::make_shared<tLogoprocess>(ipStartup, "@startup", instruction.take().get());
        process->object = where;
        tLogoprocess* caller = currentLogoProcess();
        process->commander = caller ? caller->commander : nullptr;
        tLogoprocess::start(process);
        return true;
    }
    return false;
}

} // namespace zembrio
