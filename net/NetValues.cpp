/*
 * Turns a Logo value into a typed message body and a received body back into a value. The type
 * letter that bodyOf picks is the letter valueOfBody switches on, so the two must use the same
 * letters.
 */
#include "net/NetValues.h"

#include "core/errors/LogoException.h"
#include "core/reader/Reader.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/images/LogoImage.h"
#include "graphics/lgf/ImageChunks.h"
#include "shell/project/ProjectSaver.h"

#include <span>

namespace zembrio {

tNetBody bodyOf(tlogoobject* value)
{
    tNetBody body;
    // The image test comes before the list and word tests. An image's body is the bytes
    // appendImage writes at the project's compression level.
    if (tLogoImage* image = imageCast(value)) {
        std::vector<uint8_t> file;
        appendImage(file, *image, imageCompressionLevel());
        body.type = 'i';
        body.bytes.assign(file.begin(), file.end());
    } else if (valueCast<tLogoList>(value)) {
        body.type = 'l';
        value->SourceForm(false, body.bytes);
    } else if (value && value->IsWord()) {
        body.type = 'w';
        value->PrintForm(false, body.bytes);
    } else {
        throw eLogoException(erBadValue, value);
    }
    return body;
}

tValue valueOfBody(char type, const std::string& body)
{
    // Read and stream errors become an empty value, so a body that does not parse yields nullptr
    // and does not throw.
    try {
        switch (type) {
        case 'w':
            return tValue(makeLongLivedWord(body));
        case 'l':
        // 'r' is read exactly as 'l', although bodyOf never writes it.
        case 'r':
            return tValue(ReadList(body, false));
        case 'i': {
            const std::span<const uint8_t> file(reinterpret_cast<const uint8_t*>(body.data()), body.size());
            std::vector<tRef<tLogoImage>> images = readImages(file, 1, false);
            // The first image read becomes the value. A file that yields none gives an empty
            // value.
            return images.empty() ? tValue() : tValue(images.front());
        }
        default:
            return {};
        }
    } catch (const eLogoException&) {
        return {};
    } catch (const eStreamError&) {
        return {};
    }
}

} // namespace zembrio
