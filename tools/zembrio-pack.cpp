// Makes stand-alone programs and packages: the runtime (or a package header) with a container of the
// project and its files appended. The project must read (its brackets balanced, its definitions on lines
// of their own): a text that would stop at its first instruction is refused here, with the reader's
// error and line. The runtime goes in without its debug information: the release build's runtime when
// it is there beside this program's build and not older than the one beside this program, else a copy
// stripped with objcopy.
#include "core/errors/LogoException.h"
#include "core/streams/FileStream.h"
#include "platform/FileSystem.h"
#include "shell/ContainerWriter.h"
#include "shell/Exe2MemStream.h"
#include "shell/ExeContainer.h"
#include "shell/ParamsRecord.h"
#include "shell/ProjectDictionary.h"
#include "shell/ProjectSource.h"
#include "shell/ProjectText.h"
#include "shell/StartMode.h"
#include "shell/StartupState.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace zembrio;
namespace fs = std::filesystem;

constexpr int kBadInput = 2;

const char* const kUsage =
    "usage: zembrio-pack -o OUT [--package] [--runtime PATH] [--speech 0|1] [--name NAME] PROJECT [FILE...]\n"
    "       zembrio-pack --list FILE\n";

// Bad input of any kind: one line on standard error and exit status 2.
struct tPackError {
    std::string message;
};

struct tOptions {
    std::string output;
    std::string runtime;
    std::string name; // the project's name, the title of its windows; default: the project file's name
    bool package = false;
    bool speech = false;
    std::string list;
    std::vector<std::string> inputs; // the project, then the files
};

tOptions parseOptions(int argc, char** argv)
{
    tOptions options;
    auto value = [&](int& i) -> std::string {
        if (i + 1 >= argc)
            throw tPackError{std::string(argv[i]) + " needs a value"};
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-o")
            options.output = value(i);
        else if (arg == "--runtime")
            options.runtime = value(i);
        else if (arg == "--name") {
            options.name = value(i);
            if (options.name.empty() || options.name.find('\0') != std::string::npos)
                throw tPackError{"--name needs a name"};
        }
        else if (arg == "--package")
            options.package = true;
        else if (arg == "--list")
            options.list = value(i);
        else if (arg == "--speech") {
            const std::string flag = value(i);
            if (flag != "0" && flag != "1")
                throw tPackError{"--speech takes 0 or 1, not " + flag};
            options.speech = flag == "1";
        } else if (arg.size() > 1 && arg[0] == '-')
            throw tPackError{"unknown option " + arg};
        else
            options.inputs.push_back(arg);
    }
    if (!options.list.empty()) {
        if (!options.output.empty() || !options.inputs.empty())
            throw tPackError{"--list takes one file and nothing else"};
        return options;
    }
    if (options.output.empty())
        throw tPackError{"no output file given (-o OUT)"};
    if (options.inputs.empty())
        throw tPackError{"no project file given"};
    if (options.package && !options.runtime.empty())
        throw tPackError{"a package holds no runtime: --runtime and --package exclude each other"};
    return options;
}

std::vector<uint8_t> readWholeFile(const std::string& path)
{
    auto file = tFileStream::tryOpen(path, tFileMode::read);
    if (!file)
        throw tPackError{"cannot read " + path};
    std::vector<uint8_t> bytes(static_cast<size_t>(file->Size()));
    if (file->Read(bytes.data(), bytes.size()) != bytes.size())
        throw tPackError{"cannot read " + path};
    return bytes;
}

std::vector<tContainerEntry> collectEntries(const tOptions& options)
{
    std::vector<tContainerEntry> entries;
    entries.push_back({std::string(kProjectEntryName), readWholeFile(options.inputs.front())});
    entries.push_back({std::string(kParamsEntryName), makeParamsRecord(options.speech)});
    const std::string name = options.name.empty() ? fs::path(options.inputs.front()).stem().string() : options.name;
    entries.push_back({std::string(kNameEntryName), std::vector<uint8_t>(name.begin(), name.end())});
    for (size_t i = 1; i < options.inputs.size(); ++i) {
        const std::string& path = options.inputs[i];
        const std::string name = fs::path(path).filename().string();
        if (std::string problem = userEntryNameProblem(name); !problem.empty())
            throw tPackError{path + ": " + problem};
        for (const auto& earlier : entries)
            if (sameEntryName(earlier.name, name))
                throw tPackError{path + ": a file named " + earlier.name + " is in the container already"};
        entries.push_back({name, readWholeFile(path)});
    }
    return entries;
}

// The first line of an error's text, filled in: the pack's errors are one line.
std::string firstLineOf(eLogoException& e)
{
    Format(e);
    const std::string text = e.message;
    return text.substr(0, text.find_first_of("\r\n"));
}

// Reads the project as the runtime will load it, running nothing. A text in a language whose dictionary
// is neither built in nor beside the project cannot be read without its words: the runtime says so.
void checkProjectReads(const std::string& path, const std::vector<uint8_t>& bytes)
{
    installApplicationTexts();
    setDictionaryAlert([](const std::string&, bool) {}); // a missing word is no reason to end the pack
    try {
        const tProjectSource source = readProjectSource(bytes);
        gStartup.projectDirectory = directoryOf(absolutePath(path));
        if (!loadProjectDictionary(languageName(source.language), false))
            return;
        CheckProjectText(source.text);
    } catch (eLogoException& e) {
        const std::string line = e.line > 0 ? "line " + std::to_string(e.line) + ": " : std::string();
        throw tPackError{path + ": " + line + firstLineOf(e)};
    }
}

bool isFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The runtime beside this program; the release build's instead when it is there beside this program's
// build tree (build-release/bin) and not older: it carries no debug information.
std::string defaultRuntime()
{
    const std::string self = ownExecutablePath();
    if (self.empty())
        throw tPackError{"cannot find the runtime; give it with --runtime"};
    const fs::path beside = fs::path(self).parent_path() / "zembrio";
    const fs::path release = fs::path(self).parent_path().parent_path().parent_path() / "build-release" / "bin" / "zembrio";
    std::error_code ec1, ec2;
    if (isFile(release) && fs::weakly_canonical(release, ec1) != fs::weakly_canonical(beside, ec2)
        && (!isFile(beside) || fs::last_write_time(release, ec1) >= fs::last_write_time(beside, ec2)))
        return release.string();
    return beside.string();
}

// The runtime's bytes without debug information: objcopy --strip-debug writes a copy, which is read
// and removed. Without objcopy (binutils) the runtime goes in as it is, with a warning.
std::vector<uint8_t> strippedRuntime(const std::string& path)
{
    if (!isFile(path))
        throw tPackError{"cannot read " + path};
    std::string temp = (fs::temp_directory_path() / "zembrio-pack-XXXXXX").string();
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        throw tPackError{"cannot make a temporary file to strip the runtime in"};
    close(fd);
    const std::string input = fs::absolute(path).string();
    const char* const argv[] = {"objcopy", "--strip-debug", input.c_str(), temp.c_str(), nullptr};
    pid_t pid = 0;
    int status = -1;
    const int spawned = posix_spawnp(&pid, "objcopy", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (spawned == 0)
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    std::vector<uint8_t> stripped;
    if (spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        try {
            stripped = readWholeFile(temp);
        } catch (const tPackError&) {
        }
    }
    std::error_code ec;
    fs::remove(temp, ec);
    if (stripped.empty()) {
        std::fprintf(stderr, "zembrio-pack: warning: objcopy could not strip %s; it is packed as it is\n",
                     path.c_str());
        return readWholeFile(path);
    }
    return stripped;
}

// Writes beside the output and renames into place, so a failure never leaves a partial output.
void writeOutput(const std::string& output, const std::vector<uint8_t>& bytes, bool executable)
{
    const fs::path target = fs::absolute(output);
    const fs::path dir = target.parent_path();
    std::string temp;
    for (int n = 0; temp.empty() && n < 100; ++n) {
        const std::string candidate = (dir / ("." + target.filename().string() + ".part" + std::to_string(n))).string();
        switch (writeNewFile(candidate, bytes)) {
        case tNewFileResult::created: temp = candidate; break;
        case tNewFileResult::exists: break;
        case tNewFileResult::failed: throw tPackError{"cannot write " + output};
        }
    }
    if (temp.empty())
        throw tPackError{"cannot write " + output};
    std::error_code ec;
    using fs::perms;
    const perms mode = executable ? perms::owner_all | perms::group_read | perms::group_exec | perms::others_read
                                        | perms::others_exec
                                  : perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;
    fs::permissions(temp, mode, ec);
    if (!ec)
        fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw tPackError{"cannot write " + output};
    }
}

void listContainer(const std::string& path)
{
    std::optional<std::vector<tExeFilerec>> directory;
    try {
        auto file = tExe2MemStream::ofFile(path);
        directory = parseContainerDirectory(file->bytes());
    } catch (const std::exception&) {
        throw tPackError{"cannot read " + path};
    }
    if (!directory)
        throw tPackError{path + ": no container at its end, or a corrupt one"};
    for (const auto& entry : *directory)
        std::printf("%s\t%u\n", entry.name.c_str(), static_cast<unsigned>(entry.size));
}

void pack(const tOptions& options)
{
    const std::vector<tContainerEntry> entries = collectEntries(options);
    checkProjectReads(options.inputs.front(), entries.front().data);
    std::vector<uint8_t> bytes;
    if (options.package)
        bytes.assign(kPackageHeader.begin(), kPackageHeader.end());
    else
        bytes = strippedRuntime(options.runtime.empty() ? defaultRuntime() : options.runtime);
    try {
        appendContainer(bytes, entries);
    } catch (const std::exception& e) {
        throw tPackError{e.what()};
    }
    writeOutput(options.output, bytes, !options.package);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    try {
        const tOptions options = parseOptions(argc, argv);
        if (!options.list.empty())
            listContainer(options.list);
        else
            pack(options);
    } catch (const tPackError& e) {
        std::fprintf(stderr, "zembrio-pack: %s\n", e.message.c_str());
        return kBadInput;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zembrio-pack: %s\n", e.what());
        return kBadInput;
    }
    return 0;
}
