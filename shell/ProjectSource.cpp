#include "shell/ProjectSource.h"

#include "core/errors/LogoException.h"
#include "platform/CodePage.h"
#include "shell/ApplicationDictionary.h"
#include "shell/ExeContainer.h"
#include "shell/lgf/LgfChunks.h"

#include <cstring>

namespace zembrio {

namespace {

bool startsWith(std::span<const uint8_t> bytes, std::string_view prefix)
{
    return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The line (from 1) of a byte offset: CR LF, a lone CR and a lone LF each end one line.
size_t lineAt(std::string_view text, size_t offset)
{
    size_t line = 1;
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++line;
    return line;
}

[[noreturn]] void badText(std::string_view key, std::string_view text, size_t offset)
{
    eLogoException error(erZembrioProject);
    error.message = appString(key, std::to_string(lineAt(text, offset)));
    throw error;
}

// Editors write UTF-8, with or without the byte-order mark: such a text becomes the code page here, at
// the edge. A text that is not UTF-8 is in the code page already (its letters above 127 are almost never
// valid UTF-8 sequences), unless the mark says otherwise.
std::string plainProjectText(std::string_view text)
{
    const bool marked = text.starts_with(kUtf8Mark);
    if (marked)
        text.remove_prefix(kUtf8Mark.size());
    const size_t wellFormed = utf8PrefixLength(text);
    if (wellFormed < text.size()) {
        if (marked)
            badText("TextNotUtf8", text, wellFormed);
        return std::string(text);
    }
    std::string converted;
    size_t bad = 0;
    if (!utf8ToCodePage(text, converted, bad))
        badText("TextNotInCodePage", text, bad);
    return converted;
}

} // namespace

tProjectSource readProjectSource(std::span<const uint8_t> bytes)
{
    tProjectSource source;
    if (startsWith(bytes, kPackageHeader.substr(0, 3)))
        throw eLogoException(erPackage);
    // "LGF" and two digits: below "04" the whole file is text, above "05" it is too new for us.
    if (lgf::checkMagic(bytes, lgf::tPurpose::projectFile) == 0) {
        source.language = "*";
        source.text = plainProjectText({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        return source;
    }
    source.container = true;
    std::vector<lgf::tChunk> chunks;
    try {
        chunks = lgf::topChunks(bytes);
    } catch (const eStreamError&) {
        throw eLogoException(erZembrioProject); // a chunk that runs past the file
    }
    bool haveLanguage = false, haveText = false;
    for (const lgf::tChunk& chunk : chunks) {
        const std::string_view data(reinterpret_cast<const char*>(chunk.data.data()), chunk.data.size());
        if (chunk.is("LA 1") && !haveLanguage) {
            // The name becomes part of a dictionary's file name.
            if (!lgf::isSafeLanguageName(data))
                throw eLogoException(erZembrioProject);
            source.language.assign(data);
            haveLanguage = true;
        } else if (chunk.is("TX 1") && !haveText) {
            source.text.assign(data);
            haveText = true;
        } else if (chunk.is("TXZ1") && !haveText) {
            std::vector<uint8_t> inflated;
            try {
                inflated = lgf::inflateChunk(chunk.data);
            } catch (const eStreamError&) {
                throw eLogoException(erZembrioProject);
            }
            source.text.assign(inflated.begin(), inflated.end());
            haveText = true;
        }
    }
    if (!haveText)
        throw eLogoException(erZembrioProject);
    return source;
}

} // namespace zembrio
