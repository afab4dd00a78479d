// Images from Logo: the image table (frames treated like list items, sizes, hotspots, delays, the image
// head, rotation and tint), the constructors of the main object and the loading primitives.
#include "core/errors/LogoException.h"
#include "core/names/Dispatchers.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "core/primitives/Colours.h"
#include "core/primitives/ListPrimitives.h"
#include "core/primitives/ValueTables.h"
#include "core/values/LogoRandom.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/images/DefaultShapes.h"
#include "graphics/images/ImageFiles.h"
#include "graphics/images/LogoImage.h"
#include "graphics/lgf/ImageChunks.h"
#include "graphics/lgf/ImageClipboard.h"
#include "graphics/surfaces/ClipboardPicture.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/Vocabulary.h"
#include "shell/ProjectFiles.h"
#include "shell/project/ProjectLoader.h"

#include <algorithm>
#include <cmath>

namespace zembrio {

namespace {

// This is used only on receivers that reached this table's procedures, so the cast needs no check.
tLogoImage* asImage(tlogoobject* v)
{
    return static_cast<tLogoImage*>(v); // the dispatch went through the image table
}

// Unlike receivers, inputs may be any value; a non-image is erExpectImage naming that value.
tLogoImage* imageInput(tlogoobject* v)
{
    tLogoImage* image = imageCast(v);
    if (!image)
        throw eLogoException(erExpectImage, v);
    return image;
}

tlogoobject* fresh(tRef<tLogoImage> image)
{
    return handOver(std::move(image));
}

// Each frame operation returns a new image made from the receiver's withFrames, and the receiver
// keeps its own frames.
tlogoobject* withFrames(tlogoobject* r, std::vector<tLogoFrame> frames)
{
    return fresh(asImage(r)->withFrames(std::move(frames)));
}

// The 0-based frame an index selects: 1 .. count, else erMinMax.
size_t frameIndex(tLogoImage* image, tlogoobject* index)
{
    // Example: with 3 frames, index 2 selects position 1, while 0 and 4 are erMinMax. An empty
    // image is erEmptyImage before the index is read.
    const int32_t count = static_cast<int32_t>(image->frames.size());
    if (count == 0)
        throw eLogoException(erEmptyImage, image);
    return static_cast<size_t>(index->AsIntegerInRange(1, count) - 1);
}

// The empty check comes first, so first, last, butfirst, butlast and pick never index an empty
// vector.
const tLogoFrame& nonEmptyEnd(tLogoImage* image, bool last)
{
    if (image->frames.empty())
        throw eLogoException(erEmptyImage, image);
    return last ? image->frames.back() : image->frames.front();
}

tlogoobject* numberPair(int a, int b)
{
    tListBuilder out;
    out.append(tValue(makeInt(a)).get());
    out.append(tValue(makeInt(b)).get());
    return freshList(out);
}

// Every picture of every frame through change.
template <class Change>
tlogoobject* eachPicture(tlogoobject* r, Change change)
{
    // Works on a copy of the frames: each picture is replaced by the new picture that change
    // returns, and the frame structure stays the same.
    std::vector<tLogoFrame> frames = asImage(r)->frames;
    for (tLogoFrame& frame : frames)
        for (tPictureRef& picture : frame.pictures)
            picture = change(*picture);
    return withFrames(r, std::move(frames));
}

// --- frames like list items ---

tlogoobject* count(tlogoobject* r, tArgs&)
{
    return makeInt(static_cast<int32_t>(asImage(r)->frames.size()));
}

tlogoobject* first(tlogoobject* r, tArgs&)
{
    return withFrames(r, {nonEmptyEnd(asImage(r), false)});
}

tlogoobject* last(tlogoobject* r, tArgs&)
{
    return withFrames(r, {nonEmptyEnd(asImage(r), true)});
}

tlogoobject* butFirst(tlogoobject* r, tArgs&)
{
    const auto& f = asImage(r)->frames;
    // This call is made only for its empty check; its result is unused.
    nonEmptyEnd(asImage(r), false);
    return withFrames(r, {f.begin() + 1, f.end()});
}

tlogoobject* butLast(tlogoobject* r, tArgs&)
{
    const auto& f = asImage(r)->frames;
    nonEmptyEnd(asImage(r), true);
    return withFrames(r, {f.begin(), f.end() - 1});
}

tlogoobject* reverse(tlogoobject* r, tArgs&)
{
    std::vector<tLogoFrame> f = asImage(r)->frames;
    std::reverse(f.begin(), f.end());
    return withFrames(r, std::move(f));
}

tlogoobject* shuffle(tlogoobject* r, tArgs&)
{
    std::vector<tLogoFrame> f = asImage(r)->frames;
    // Fisher–Yates: each position, from the end, swaps with a random position at or before it.
    // Every order is then equally likely as long as randomRange is uniform.
    for (size_t i = f.size(); i > 1; --i)
        std::swap(f[i - 1], f[randomRange(0, static_cast<int32_t>(i) - 1)]);
    return withFrames(r, std::move(f));
}

tlogoobject* pick(tlogoobject* r, tArgs&)
{
    const auto& f = asImage(r)->frames;
    nonEmptyEnd(asImage(r), false);
    return withFrames(r, {f[randomRange(0, static_cast<int32_t>(f.size()) - 1)]});
}

tlogoobject* fput(tlogoobject* r, tArgs& a)
{
    // The input's frames come first, then the receiver's, and every frame of a several-frame input
    // is added.
    std::vector<tLogoFrame> f = imageInput(a[0])->frames;
    const auto& own = asImage(r)->frames;
    f.insert(f.end(), own.begin(), own.end());
    return withFrames(r, std::move(f));
}

tlogoobject* lput(tlogoobject* r, tArgs& a)
{
    std::vector<tLogoFrame> f = asImage(r)->frames;
    const auto& added = imageInput(a[0])->frames;
    f.insert(f.end(), added.begin(), added.end());
    return withFrames(r, std::move(f));
}

tlogoobject* item(tlogoobject* r, tArgs& a)
{
    // The result is a one-frame image holding the selected frame.
    return withFrames(r, {asImage(r)->frames[frameIndex(asImage(r), a[0])]});
}

tlogoobject* butItem(tlogoobject* r, tArgs& a)
{
    std::vector<tLogoFrame> f = asImage(r)->frames;
    f.erase(f.begin() + static_cast<std::ptrdiff_t>(frameIndex(asImage(r), a[0])));
    return withFrames(r, std::move(f));
}

tlogoobject* replace(tlogoobject* r, tArgs& a)
{
    std::vector<tLogoFrame> f = asImage(r)->frames;
    const size_t at = frameIndex(asImage(r), a[0]);
    // The index is checked before the replacing input. One frame is swapped for all of by's
    // frames: replacing frame 2 of [A B C] by [X Y] gives [A X Y C], and an empty by just removes
    // the frame.
    const tLogoImage* by = imageInput(a[1]);
    f.erase(f.begin() + static_cast<std::ptrdiff_t>(at));
    f.insert(f.begin() + static_cast<std::ptrdiff_t>(at), by->frames.begin(), by->frames.end());
    return withFrames(r, std::move(f));
}

bool sameFrame(const tLogoFrame& a, const tLogoFrame& b)
{
    if (a.pictures.size() != b.pictures.size())
        return false;
    for (size_t i = 0; i < a.pictures.size(); ++i)
        if (a.pictures[i] != b.pictures[i] && !a.pictures[i]->samePixels(*b.pictures[i]))
            return false;
    return true;
}

// The position (from 1) of the first frame equal to the first frame of the input; 0 when none.
int32_t memberPosition(tlogoobject* r, tlogoobject* wanted)
{
    // A non-image or an empty image is never found and gives 0; only its first frame is searched
    // for.
    const tLogoImage* w = imageCast(wanted);
    if (!w || w->frames.empty())
        return 0;
    const auto& f = asImage(r)->frames;
    for (size_t i = 0; i < f.size(); ++i)
        if (sameFrame(f[i], w->frames.front()))
            return static_cast<int32_t>(i) + 1;
    return 0;
}

tlogoobject* isMember(tlogoobject* r, tArgs& a)
{
    return makeBool(memberPosition(r, a[0]) > 0);
}

tlogoobject* member(tlogoobject* r, tArgs& a)
{
    return makeInt(memberPosition(r, a[0]));
}

tlogoobject* fromMember(tlogoobject* r, tArgs& a)
{
    const int32_t at = memberPosition(r, a[0]);
    const auto& f = asImage(r)->frames;
    // When the frame is not found the result is an empty image; otherwise it runs from the found
    // frame to the end.
    if (at == 0)
        return withFrames(r, {});
    return withFrames(r, {f.begin() + (at - 1), f.end()});
}

tlogoobject* butMember(tlogoobject* r, tArgs& a)
{
    const tLogoImage* w = imageCast(a[0]);
    std::vector<tLogoFrame> kept;
    // Every equal frame is removed, not only the first. Nothing is removed when the input is not a
    // non-empty image.
    for (const tLogoFrame& frame : asImage(r)->frames)
        if (!w || w->frames.empty() || !sameFrame(frame, w->frames.front()))
            kept.push_back(frame);
    return withFrames(r, std::move(kept));
}

tlogoobject* equal(tlogoobject* r, tArgs& a)
{
    return makeBool(r->IsEqual(a[0]));
}

tlogoobject* notEqual(tlogoobject* r, tArgs& a)
{
    return makeBool(!r->IsEqual(a[0]));
}

// --- sizes, hotspots, delays and the head ---

tlogoobject* imageSize(tlogoobject* r, tArgs&)
{
    // Only the first picture is reported; an image with no pictures gives [0 0].
    const tLogoPicture* p = asImage(r)->firstPicture();
    return p ? numberPair(p->width(), p->height()) : numberPair(0, 0);
}

tlogoobject* delay(tlogoobject* r, tArgs&)
{
    const tLogoPicture* p = asImage(r)->firstPicture();
    return makeInt(p ? p->delay() : 0);
}

tlogoobject* setDelay(tlogoobject* r, tArgs& a)
{
    // Negative delays are erMinMax. The new delay applies to every picture of every frame.
    const int32_t d = a[0]->AsIntegerInRange(0, INT32_MAX);
    return eachPicture(r, [d](const tLogoPicture& p) { return p.withDelay(d); });
}

tlogoobject* hotspot(tlogoobject* r, tArgs&)
{
    const tLogoPicture* p = asImage(r)->firstPicture();
    return p ? numberPair(p->hotX(), p->hotY()) : numberPair(0, 0);
}

tlogoobject* setHotspot(tlogoobject* r, tArgs& a)
{
    auto* pair = valueCast<tLogoList>(a[0]);
    // The list's shape is checked before the empty case, so a bad list is an error even for an
    // empty image.
    if (!pair || pair->count() != 2 || !pair->first()->IsNumber() || !pair->rest()->first()->IsNumber())
        throw eLogoException(erExpectList2, a[0]);
    const int32_t x = pair->first()->AsInteger(), y = pair->rest()->first()->AsInteger();
    if (asImage(r)->frames.empty())
        return r;
    return eachPicture(r, [x, y](const tLogoPicture& p) { return p.withHotspot(x, y); });
}

tlogoobject* paramWord(std::string_view key)
{
    return makeWord(primaryName("param", key));
}

tlogoobject* imageInfo(tlogoobject* r, tArgs&)
{
    const tLogoImage* image = asImage(r);
    tListBuilder out;
    out.append(tValue(paramWord("style")).get());
    out.append(tValue(paramWord(image->turnWithHeading ? "heading" : "frame")).get());
    out.append(tValue(paramWord("zeroangle")).get());
    const double z = image->zeroAngle;
    // Whole angles come back as integers: 90.0 gives 90, while 22.5 stays real.
    out.append(tValue(z == std::trunc(z) ? static_cast<tlogoobject*>(makeInt(static_cast<int32_t>(z)))
                                         : makeReal(z)).get());
    out.append(tValue(paramWord("loop")).get());
    out.append(tValue(makeBool(image->loop)).get());
    return freshList(out);
}

tlogoobject* setImageInfo(tlogoobject* r, tArgs& a)
{
    auto* list = valueCast<tLogoList>(a[0]);
    if (!list)
        throw eLogoException(erExpectList, a[0]);
    // Changes go to a copy: the receiver stays as it was, and an error part-way through changes
    // nothing.
    tRef<tLogoImage> copy = asImage(r)->withFrames(asImage(r)->frames);
    const std::vector<tlogoobject*> items = listItems(list);
    // An odd number of items is erBadStructure before any pair is read.
    if (items.size() % 2 != 0)
        throw eLogoException(erBadStructure, list);
    for (size_t i = 0; i < items.size(); i += 2) {
        std::string name, value;
        if (!items[i]->IsWord())
            throw eLogoException(erExpectWord, items[i]);
        items[i]->AsText(name);
        tlogoobject* v = items[i + 1];
        if (isSynonymOf(name, "param", "style")) {
            if (v->IsWord())
                v->AsText(value);
            // Style accepts only a synonym of heading or frame; any other value is erExpectWord.
            if (isSynonymOf(value, "param", "heading"))
                copy->turnWithHeading = true;
            else if (isSynonymOf(value, "param", "frame"))
                copy->turnWithHeading = false;
            else
                throw eLogoException(erExpectWord, v);
        } else if (isSynonymOf(name, "param", "zeroangle")) {
            copy->zeroAngle = normalisedAngle(static_cast<double>(v->AsReal()));
        } else if (isSynonymOf(name, "param", "loop")) {
            copy->loop = v->AsBool();
        } else {
            throw eLogoException(erExpectWord, items[i]);
        }
    }
    return fresh(std::move(copy));
}

tlogoobject* rotate(tlogoobject* r, tArgs& a)
{
    const double angle = normalisedAngle(static_cast<double>(a[0]->AsReal()));
    // An angle that normalises to 0 returns the receiver itself, and no picture is copied.
    if (angle == 0)
        return r;
    return eachPicture(r, [angle](const tLogoPicture& p) { return rotatedPicture(p, angle); });
}

tlogoobject* tintColour(tlogoobject* r, tArgs& a)
{
    const tColour c = systemColourToRgb(a[0]->AsColour());
    // Packed as 0xRRGGBB: red 255, green 128 and blue 0 give 0xFF8000.
    const uint32_t rgb = uint32_t(redOf(c)) << 16 | uint32_t(greenOf(c)) << 8 | blueOf(c);
    return eachPicture(r, [rgb](const tLogoPicture& p) { return tintedPicture(p, rgb); });
}

void fillImageTable()
{
    tLogoTab& t = imageTable();
    // The table is cleared first, so filling it again keeps no old entries.
    t.Clear();
    const struct {
        const char* key;
        int32_t inputs;
        tValueProc proc;
    } procs[] = {
        {"count", 0, count},         {"first", 0, first},          {"last", 0, last},
        {"butfirst", 0, butFirst},   {"butlast", 0, butLast},      {"reverse", 0, reverse},
        {"shuffle", 0, shuffle},     {"pick", 0, pick},            {"fput", 1, fput},
        {"lput", 1, lput},           {"item", 1, item},            {"butitem", 1, butItem},
        {"replace", 2, replace},     {"member?", 1, isMember},     {"member", 1, member},
        {"frommember", 1, fromMember}, {"butmember", 1, butMember}, {"imagesize", 0, imageSize},
        {"delay", 0, delay},         {"setdelay", 1, setDelay},    {"hotspot", 0, hotspot},
        {"sethotspot", 1, setHotspot}, {"imageinfo", 0, imageInfo}, {"setimageinfo", 1, setImageInfo},
        {"rotate", 1, rotate},       {"tintcolour", 1, tintColour},
    };
    for (const auto& p : procs)
        registerValueProc(t, p.key, p.inputs, p.proc);
    // = and <> compare the receiver with the input through IsEqual and are registered as
    // relational operators.
    registerValueOperator(t, "=", 1, equal, etRelOp);
    registerValueOperator(t, "<>", 1, notEqual, etRelOp);
}

const tVocabularyPart imageVocabulary(fillImageTable);

// The image operations that only images answer reach their receiver, the first input, through the
// dispatch of the value operations.
const tPrimitiveFamily imageOperations(tCatalogueSection::valueOperations, [](tPrimitiveRegistrar& r) {
    // The getters take 1 input and the setters 2, one more than their count in the image table;
    // the receiver is the first input.
    for (const char* key : {"imagesize", "delay", "hotspot", "imageinfo"})
        r.addEachSpelling(key, [](tNameCode code) { return new tObjectProc1Desc(code, 1, false); });
    for (const char* key : {"setdelay", "sethotspot", "setimageinfo", "tintcolour"})
        r.addEachSpelling(key, [](tNameCode code) { return new tObjectProc1Desc(code, 2, false); });
});

// --- constructors ---

// The images a constructor's inputs stand for: images as they are, words as picture files.
tRef<tLogoImage> imageOfInput(tlogoobject* v);

std::vector<tLogoFrame> framesOfInputs(tArgs& a)
{
    std::vector<tLogoFrame> frames;
    // Inputs are read in order and their frames appended; a word input loads that picture file.
    for (int32_t i = 0; i < a.count(); ++i) {
        tRef<tLogoImage> image = imageOfInput(a[i]);
        frames.insert(frames.end(), image->frames.begin(), image->frames.end());
    }
    return frames;
}

tlogoobject* imageOf(tArgs& a)
{
    return fresh(tRef<tLogoImage>(new tLogoImage(framesOfInputs(a))));
}

tlogoobject* emptyImage(tArgs&)
{
    return new tLogoImage;
}

tlogoobject* toAnimFilm(tArgs& a)
{
    // The pictures of all frames become one frame, a single animation. With no pictures there is
    // no frame, and the film turns by its frames, not with the heading.
    tLogoFrame film;
    for (const tLogoFrame& f : framesOfInputs(a))
        film.pictures.insert(film.pictures.end(), f.pictures.begin(), f.pictures.end());
    std::vector<tLogoFrame> frames;
    if (!film.pictures.empty())
        frames.push_back(std::move(film));
    tRef<tLogoImage> image(new tLogoImage(std::move(frames)));
    image->turnWithHeading = false;
    return fresh(std::move(image));
}

tlogoobject* toFrames(tArgs& a)
{
    std::vector<tLogoFrame> frames;
    // Each picture becomes a frame of its own, so a one-frame animation of 3 pictures gives 3
    // frames.
    for (const tLogoFrame& f : framesOfInputs(a))
        for (const tPictureRef& p : f.pictures)
            frames.push_back(tLogoFrame{{p}});
    return fresh(tRef<tLogoImage>(new tLogoImage(std::move(frames))));
}

tlogoobject* isImage(tArgs& a)
{
    return makeBool(a[0]->IsImage());
}

constexpr tPrimitiveEntry kConstructors[] = {
    {"image", 2, true, imageOf},
    {"emptyimage", 0, false, emptyImage},
    {"toanimfilm", 1, true, toAnimFilm},
    {"toframes", 1, true, toFrames},
    {"image?", 1, false, isImage},
};

const tPrimitiveFamily constructors(tCatalogueSection::valueConstructors,
                                    [](tPrimitiveRegistrar& r) { r.add(kConstructors); });

// --- loading ---

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return text;
}

std::string wordInput(tlogoobject* v)
{
    if (!v->IsWord())
        throw eLogoException(erExpectWord, v);
    std::string text;
    v->AsText(text);
    return text;
}

// The image a file name stands for: "*turtle", the k-th image of a graphic file when the name ends in
// ":k" before its extension, a picture file by its extension (defaultExtension when it has none).
tRef<tLogoImage> loadNamedImage(std::string name, std::string_view defaultExtension, bool firstOnly = false)
{
    // "*turtle", in any case, returns the one shared default instance, not a copy.
    if (lowerAscii(name) == "*turtle")
        return defaultTurtleImage();
    if (isClipboardName(name)) {
        // What a selection copied or cut; the clipboard's image-list formats come with the system clipboard.
        if (const tPictureRef picture = clipboardPicture())
            return tRef<tLogoImage>(new tLogoImage({tLogoFrame{{picture}}}));
        throw eLogoException(erClipboard);
    }
    std::string extension = fileExtension(fileNamePart(name));
    // A name without an extension, or ending in a bare dot, gets the default: "PIC" and "PIC."
    // both become "PIC.LGF".
    if (extension.empty() || extension == ".") {
        if (name.ends_with('.'))
            name.pop_back();
        name += defaultExtension;
        extension = std::string(defaultExtension);
    }
    int k = 1;
    std::string base = name.substr(0, name.size() - extension.size());
    const size_t colon = base.rfind(':');
    // Example: for "SHAPES:3.LGF" the extension is ".LGF", base is "SHAPES:3", colon is 6 and the
    // digits "3" give k 3, so "SHAPES.LGF" is read. A colon at position 0 or 1 is never read as an
    // image number.
    if (colon != std::string::npos && colon + 1 < base.size()
        && base.find_first_not_of("0123456789", colon + 1) == std::string::npos && colon > 1) {
        const std::string digits = base.substr(colon + 1);
        // More than 9 digits give INT32_MAX instead of calling stoi, which throws on numbers out
        // of range.
        k = digits.size() > 9 ? INT32_MAX : std::stoi(digits);
        name = base.substr(0, colon) + extension;
    }
    const std::vector<uint8_t> bytes = readProjectFileBytes(name, kPictureFileCap);
    return imageFromBytes(bytes, extension, k, firstOnly);
}

tRef<tLogoImage> imageOfInput(tlogoobject* v)
{
    // An image input is used as it is, sharing the same object.
    if (tLogoImage* image = imageCast(v))
        return image;
    if (v->IsWord())
        return loadNamedImage(wordInput(v), ".LGF");
    throw eLogoException(erExpectImage, v);
}

tlogoobject* loadImage(tArgs& a)
{
    return fresh(loadNamedImage(wordInput(a[0]), ".LGF"));
}

tlogoobject* loadBitmap(tArgs& a)
{
    return fresh(loadNamedImage(wordInput(a[0]), ".BMP"));
}

tlogoobject* loadImageList(tArgs& a)
{
    checkInputRange(a, "loadimagelist", 1, 2);
    // The second input must be a number even when the name is not the clipboard.
    if (a.count() == 2 && !a[1]->IsNumber())
        throw eLogoException(erExpectNumber, a[1]);
    const std::string name = wordInput(a[0]);
    // Only the clipboard holds image lists; a file name gives nothing.
    if (!isClipboardName(name))
        return nullptr;
    // An input of 0 asks for the clipboard's single bitmap; without one the result is an empty
    // list.
    if (a.count() == 2 && a[1]->AsReal() == 0) {
        if (tRef<tLogoImage> bitmap = clipboardBitmapImage())
            return fresh(std::move(bitmap));
        tListBuilder none;
        return freshList(none);
    }
    tListBuilder images;
    // Any other call gives a list of every image the clipboard holds.
    for (tRef<tLogoImage>& image : clipboardImages())
        images.append(image.get());
    return freshList(images);
}

// The image of that number in the load's image list; outside a load, for 0 and beyond the list's end,
// the default turtle.
tlogoobject* loadImageOfLoad(tArgs& a)
{
    if (tlogoobject* image = loadImageNumbered(a[0]->AsInteger()))
        return image;
    return fresh(defaultTurtleImage());
}

tlogoobject* setLoadImage(tArgs& a)
{
    const std::string name = wordInput(a[0]);
    // Outside a load this is erWrongPlaceINI, and the load's list is left untouched.
    if (!loadInProgress())
        throw eLogoException(erWrongPlaceINI);
    // The list is cleared before reading, so a missing file leaves the load with no images instead
    // of the previous ones.
    replaceLoadImages({});
    std::vector<uint8_t> bytes;
    try {
        bytes = readProjectFileBytes(name, kPictureFileCap);
    } catch (const eLogoException&) {
        // Only errors from reading the file are swallowed; errors from readImages below reach the
        // caller.
        return nullptr; // no such file: the load goes on without images
    }
    std::vector<tValue> images;
    for (tRef<tLogoImage>& image : readImages(bytes, -1, false))
        images.emplace_back(image.get());
    replaceLoadImages(std::move(images));
    return nullptr;
}

constexpr tPrimitiveEntry kLoading[] = {
    {"loadimage", 1, false, loadImage},
    {"loadbitmap", 1, false, loadBitmap},
    {"loadimagelist", 1, true, loadImageList},
    {".loadimage", 1, false, loadImageOfLoad},
    {".setloadimage", 1, false, setLoadImage},
};

const tPrimitiveFamily loading(tCatalogueSection::projectServices, [](tPrimitiveRegistrar& r) { r.add(kLoading); });

} // namespace

// The public form of loadNamedImage, with ".LGF" as the default extension.
tRef<tLogoImage> imageOfFileName(const std::string& name, bool firstOnly)
{
    return loadNamedImage(name, ".LGF", firstOnly);
}

} // namespace zembrio
