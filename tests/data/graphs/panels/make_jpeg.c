/* Writes halves.jpg: 64 x 32 pixels, the left half red (220, 20, 20), the
 * right half blue (20, 20, 220), quality 95. Build: cc make_jpeg.c -ljpeg */
#include <stdio.h>
#include <jpeglib.h>

int main(void) {
    FILE* f = fopen("halves.jpg", "wb");
    if (!f) return 1;
    struct jpeg_compress_struct c;
    struct jpeg_error_mgr e;
    /* The error manager must be in place before jpeg_create_compress, which reports its own
       failures through it. */
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = 64;
    c.image_height = 32;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    /* The defaults depend on in_color_space, so it is set first; the quality follows because the
       defaults would overwrite it. */
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    unsigned char row[64 * 3];
    for (int x = 0; x < 64; ++x) {
        row[3 * x] = x < 32 ? 220 : 20;
        row[3 * x + 1] = 20;
        row[3 * x + 2] = x < 32 ? 20 : 220;
    }
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row;
        jpeg_write_scanlines(&c, &r, 1);
    }
    /* Finishing writes the remaining buffered data, so it must precede fclose. */
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    fclose(f);
    return 0;
}
