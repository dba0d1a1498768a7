// Demo profiles: the text read as the demo source reads its files, then
// sampled for a while, one by one and in pieces, which must give the same
// values; a read either builds a profile or throws its line error.
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "processing/tools/DemoProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string text(fuzz::as_text(data, size));
    std::istringstream in{text}, again{text};
    try {
        SignalAnalysis::DemoProfile profile(65536, in);
        SignalAnalysis::DemoProfile pieces(65536, again);
        for (int i = 0; i < 4096;) {
            const SignalAnalysis::DemoProfile::Piece piece = pieces.NextPiece(1 + i % 97);
            if (piece.count < 1)
                fuzz::fail("empty piece");
            for (int32_t k = 0; k < piece.count && i < 4096; ++k, ++i) {
                const int32_t at = piece.flat ? piece.position : piece.position + k;
                const auto* v = profile.Next();
                const double first = piece.firstStart + at * piece.firstSlope;
                const double second = piece.secondStart + at * piece.secondSlope;
                if (!(first == v->first || (first != first && v->first != v->first)) ||
                    !(second == v->second || (second != second && v->second != v->second)))
                    fuzz::fail("a piece differs from the samples one by one");
            }
        }
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).rfind("error reading line ", 0) != 0)
            fuzz::fail("unexpected error text");
    }
    return 0;
}
