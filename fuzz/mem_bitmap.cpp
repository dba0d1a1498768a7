// The memory bitmap's strict BMP reader: whatever it accepts must save and
// read back as the same picture.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "ui/pictures/MemBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    ui::MemBitmap picture;
    // LoadBmp takes a path, so the input bytes go through a file first. A refusal is a normal
    // outcome, provided the picture is still empty afterwards.
    if (!picture.LoadBmp(fuzz::write_input(data, size, "picture.bmp"))) {
        if (!picture.IsEmpty()) fuzz::fail("a refused file left a picture");
        return 0;
    }
    const std::string saved = fuzz::work_dir() + "/saved.bmp";
    if (!picture.SaveBmp(saved)) fuzz::fail("a loaded picture does not save");
    ui::MemBitmap back;
    if (!back.LoadBmp(saved)) fuzz::fail("a saved picture does not load");
    const plat::Size dims = picture.GetSize();
    if (!(back.GetSize() == dims)) fuzz::fail("the saved picture has another size");
    // The loop bounds both pictures by dims, so the sizes must already have matched. A 3 by 2
    // picture gives six comparisons, x 0 to 2 and y 0 to 1.
    for (int y = 0; y < dims.cy; ++y)
        for (int x = 0; x < dims.cx; ++x)
            if (back.GetPixel(x, y) != picture.GetPixel(x, y)) fuzz::fail("the saved picture has other pixels");
    return 0;
}
