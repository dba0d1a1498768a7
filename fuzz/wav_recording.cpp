// A WAV file read as the WAV recording reads it: the header walk, the
// refusals (only PCM and IEEE float samples of a sound frame layout are
// taken), then every whole block converted (at most a few, so a file that
// claims a long data chunk stays quick) and read again after a rewind. The
// header is also read from memory, and what it holds must write and read back
// to the same fields.
#include <cstdint>
#include <string>
#include <vector>

#include "core/streams/StreamMem.h"
#include "engine/recordings/WavHeader.h"
#include "engine/recordings/WavRecording.h"
#include "fuzz/FuzzSupport.h"
#include "system/utils/UtilsError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    {
        k2200::StreamMem in;
        in.OpenReadOnly(data, static_cast<uint32_t>(size));
        WavHeader header;
        if (header.Read(in) == WavHeader::kReadOk && header.chInfo.size() == header.channels) {
            std::vector<uint8_t> bytes;
            k2200::StreamMem out;
            out.OpenVector(&bytes);
            if (!header.Write(out)) fuzz::fail("a header that was read does not write");
            k2200::StreamMem back;
            back.OpenReadOnly(bytes.data(), static_cast<uint32_t>(bytes.size()));
            WavHeader again;
            if (again.Read(back) != WavHeader::kReadOk) fuzz::fail("a written header does not read back");
            if (again.channels != header.channels || again.subchunk2Size != header.subchunk2Size ||
                again.chInfo.size() != header.chInfo.size())
                fuzz::fail("a written header reads back different");
            // Written with the whole format chunk, the samples keep their meaning.
            if (again.GetCoding() != header.GetCoding() || again.IsFrameLayoutValid() != header.IsFrameLayoutValid())
                fuzz::fail("a written header reads back with another sample coding");
            (void)header.Dump(again);
        }
    }
    const std::string path = fuzz::write_input(data, size, "input.wav");
    WavRecording wav;
    try {
        wav.Read(path, "input.wav");
    } catch (const utils::UtilsError&) {
        return 0;
    }
    const WavHeader& read = wav.GetHeader();
    if (read.GetCoding() == WavCoding::Unknown || !read.IsFrameLayoutValid() || !read.IsBitsPerSampleSupported())
        fuzz::fail("a WAV file of samples that cannot be read was taken");
    k2200::SignalSourceSetup setup;
    if (!wav.GetSetup(setup)) fuzz::fail("a read WAV file has no setup");
    const int64_t blockSize = setup.GetBlockSize();
    if (blockSize <= 0 || blockSize > (1 << 20)) fuzz::fail("a WAV block size out of bounds");
    std::vector<uint8_t> block(static_cast<size_t>(blockSize));
    if (!wav.Start()) return 0;
    for (int i = 0; i < 4 && wav.ReadBlock(block.data(), static_cast<uint32_t>(block.size())); ++i) {
    }
    if (wav.Rewind()) (void)wav.ReadBlock(block.data(), static_cast<uint32_t>(block.size()));
    return 0;
}
