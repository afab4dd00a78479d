// The system services that reach outside the project: documents opened only from the allow-list and
// never launched where nobody sees them, "bye", and the services that have nothing to act on here.
#include "controls/DocumentBrowsing.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RuntimeWorld.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

namespace fs = std::filesystem;

// A project folder with a document and a program in it, and a document outside it.
class DocumentFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("zembrio-docs-" + std::to_string(::getpid()));
        fs::create_directories(root / "project" / "sub");
        fs::create_directories(root / "outside");
        write(root / "project" / "notes.txt");
        write(root / "project" / "sub" / "page.html");
        write(root / "project" / "tool.sh");
        fs::permissions(root / "project" / "tool.sh", fs::perms::owner_exec, fs::perm_options::add);
        write(root / "outside" / "secret.txt");
        fs::create_symlink(root / "outside" / "secret.txt", root / "project" / "link.txt");
        folders = {(root / "project").string() + "/"};
    }
    void TearDown() override { fs::remove_all(root); }
    static void write(const fs::path& path) { std::ofstream(path) << "x"; }

    fs::path root;
    std::vector<std::string> folders;
};

} // namespace

TEST_F(DocumentFolders, OnlyWebAndMailAddressesAndPlainFilesOfTheFoldersAreAllowed)
{
    const std::string project = (root / "project").string();
    const struct {
        std::string address;
        std::optional<std::string> opened;
    } cases[] = {
        {"http://example.org/a?b=1", "http://example.org/a?b=1"},
        {"HTTPS://example.org", "https://example.org"},
        {"ftp://files.example.org/x", "ftp://files.example.org/x"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"www.example.org", "http://www.example.org"},
        {"  www.example.org  ", "http://www.example.org"},
        {"notes.txt", "file://" + project + "/notes.txt"},
        {"sub/page.html", "file://" + project + "/sub/page.html"},
        {"file://" + project + "/notes.txt", "file://" + project + "/notes.txt"},
        // Programs, folders, what lies outside (also through a link or ".."), what does not exist.
        {"tool.sh", std::nullopt},
        {"sub", std::nullopt},
        {"link.txt", std::nullopt},
        {"../outside/secret.txt", std::nullopt},
        {(root / "outside" / "secret.txt").string(), std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"missing.txt", std::nullopt},
        // Other schemes.
        {"javascript:alert(1)", std::nullopt},
        {"data:text/html,<b>x</b>", std::nullopt},
        {"smb://server/share", std::nullopt},
        {"C:\\windows\\system32\\calc.exe", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const std::optional<QUrl> url = allowedDocument(c.address, folders);
        ASSERT_EQ(url.has_value(), c.opened.has_value()) << (url ? url->toString().toStdString() : "");
        if (url) {
            EXPECT_EQ(url->toString().toStdString(), *c.opened);
        }
    }
}

class SystemServices : public ::testing::Test {
protected:
    ~SystemServices() override { setDocumentOpener({}); }
    QApplication& app = guiApplication();
    tRuntimeWorld w;
};

// Headless nothing is launched; the hook sees what would be, and a refusal is error 57.
TEST_F(SystemServices, BrowseDocumentHandsOnlyAllowedAddressesOn)
{
    EXPECT_EQ(w.run("browseDocument \"www.example.org print \"after").output, "after\n");
    std::vector<std::string> opened;
    setDocumentOpener([&](const QUrl& url) {
        opened.push_back(url.toString().toStdString());
        return url.host() != "refused.example.org";
    });
    EXPECT_EQ(w.run("browseDocument \"www.example.org").error, std::nullopt);
    EXPECT_EQ(w.run("(browseDocument \"|https://example.org/x| 2)").error, std::nullopt);
    // Kept for old projects: it opens nothing.
    EXPECT_EQ(w.run("(showdocument \"|https://example.org/y| 2 3)").error, std::nullopt);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://www.example.org", "https://example.org/x"}));
    const struct {
        const char* instruction;
        errorConst error;
    } refused[] = {
        {"browseDocument \"javascript:alert(1)", erOpenDoc},
        {"browseDocument \"|/etc/passwd|", erOpenDoc},
        {"browseDocument \"|http://refused.example.org|", erOpenDoc},
        {"(browseDocument \"www.example.org 5)", erMinMax},
        {"(browseDocument)", erNotEnoughInputs},
        {"(browseDocument 1 2 3)", erTooManyInputs},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.instruction);
        EXPECT_EQ(w.run(c.instruction).error, c.error);
    }
    // The message names the address.
    EXPECT_EQ(w.run("browseDocument \"|/etc/passwd|").message,
              "The document /etc/passwd can't be opened\r\nThe system reported error 13.");
}

TEST_F(SystemServices, ServicesWithNothingToActOnAnswerAsDocumented)
{
    const struct {
        const char* instruction;
        const char* shown;
    } cases[] = {
        {"print runprogram \"calc", "2\n"},
        {"print numJoysticks", "0\n"},
        {"show activeJoysticks", "[]\n"},
        {"showTime \"true print 1", "1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instruction);
        const tRunResult r = w.run(c.instruction);
        EXPECT_EQ(r.error, std::nullopt) << r.message;
        EXPECT_EQ(r.output, c.shown);
    }
}

// "bye" ends its caller and every other process at once, without an error.
TEST_F(SystemServices, ByeEndsTheCallerAndTheOtherProcesses)
{
    const auto start = std::chrono::steady_clock::now();
    const tRunResult r = w.run("launch [forever [wait 10]]\n\nprint 1 bye print 2");
    EXPECT_EQ(r.error, std::nullopt) << r.message;
    EXPECT_EQ(r.output, "1\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(w.reports().empty());
}

// Ours by name, the standard formats by number, anything else by its type; what the runtime keeps
// itself is listed too.
TEST_F(SystemServices, ClipboardListsTheFormatsItHolds)
{
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(w.run("show clipboard").output, "[]\n");
    auto* data = new QMimeData;
    data->setText("hello");
    data->setData("application/x-kelvaro-images", "LGF");
    data->setData("text/html", "<b>x</b>");
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_EQ(w.run("show clipboard").output, "[1 Kelvaro (Images) text/html]\n");
    QGuiApplication::clipboard()->clear();
}
