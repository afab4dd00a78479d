// Any bytes as what a peer sends: the frame reader must hand back whole messages or drop what breaks the
// format, never read outside the bytes, never reserve what a count or a length merely claims, and give
// the same messages whether the bytes come at once or in pieces.
#include "net/NetFrames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using namespace zembrio;

std::vector<tNetMessage> readAll(tFrameReader& reader, bool& broke)
{
    std::vector<tNetMessage> messages;
    for (;;) {
        tNetMessage m;
        switch (reader.next(m)) {
        case tFrameReader::tResult::message:
            messages.push_back(std::move(m));
            continue;
        case tFrameReader::tResult::needMore:
            return messages;
        case tFrameReader::tResult::dropped:
        case tFrameReader::tResult::tooLarge:
            broke = true;
            continue;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // What decodes as an inner part encodes back to a frame that reads as the same message.
    tNetMessage inner;
    if (decodeInner(bytes, inner)) {
        tFrameReader again;
        again.append(encodeFrame(inner));
        tNetMessage back;
        if (again.next(back) != tFrameReader::tResult::message || !(back == inner))
            std::abort();
    }

    bool brokeWhole = false;
    tFrameReader whole;
    whole.append(bytes);
    const std::vector<tNetMessage> atOnce = readAll(whole, brokeWhole);

    // The same bytes in pieces of a size the first byte chooses: without a broken frame (which drops
    // whatever happened to be buffered with it) the messages must be the same.
    const size_t piece = size ? 1 + data[0] % 17 : 1;
    bool brokePieces = false;
    tFrameReader pieces;
    std::vector<tNetMessage> inPieces;
    for (size_t at = 0; at < size; at += piece) {
        pieces.append(bytes.substr(at, piece));
        for (tNetMessage& m : readAll(pieces, brokePieces))
            inPieces.push_back(std::move(m));
    }
    if (!brokeWhole && !brokePieces && atOnce != inPieces)
        std::abort();
    return 0;
}
