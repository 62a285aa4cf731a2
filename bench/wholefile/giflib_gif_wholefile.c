/* The task of nubivane_gif_wholefile.cpp through giflib's public interface:
   "enc in.raw width height out.gif" and "dec in.gif out.raw". */
#include <gif_lib.h>
#include <stdio.h>
#include <stdlib.h>

/* Reads 768 palette bytes, then w * h one-byte colour indices, so a 4 x 2 picture needs 776 bytes;
   returns 0 on success and 1 on any failed step. */
static int Encode(const char* inPath, int w, int h, const char* outPath) {
    FILE* in = fopen(inPath, "rb");
    if (!in) return 1;
    unsigned char* raw = malloc(768 + (size_t)w * h);
    if (!raw || fread(raw, 1, 768 + (size_t)w * h, in) != 768 + (size_t)w * h) return 1;
    fclose(in);
    /* The 256 palette triples become a local map for the image descriptor; the screen descriptor
       gets no global map. */
    ColorMapObject* map = GifMakeMapObject(256, NULL);
    for (int i = 0; i < 256; ++i) {
        map->Colors[i].Red = raw[3 * i];
        map->Colors[i].Green = raw[3 * i + 1];
        map->Colors[i].Blue = raw[3 * i + 2];
    }
    int err = 0;
    GifFileType* f = EGifOpenFileName(outPath, 0, &err);
    /* Colour resolution 8 and background 0; the image covers the whole screen from (0, 0), is not
       interlaced, and row y is read from offset 768 + y * w. */
    if (!f || EGifPutScreenDesc(f, w, h, 8, 0, NULL) != GIF_OK ||
        EGifPutImageDesc(f, 0, 0, w, h, 0, map) != GIF_OK)
        return 1;
    for (int y = 0; y < h; ++y)
        if (EGifPutLine(f, raw + 768 + (size_t)y * w, w) != GIF_OK) return 1;
    if (EGifCloseFile(f, &err) != GIF_OK) return 1;
    GifFreeMapObject(map);
    free(raw);
    return 0;
}

/* DGifSlurp reads every frame, but only the first frame's Width * Height indices are written. */
static int Decode(const char* inPath, const char* outPath) {
    int err = 0;
    GifFileType* f = DGifOpenFileName(inPath, &err);
    if (!f || DGifSlurp(f) != GIF_OK || f->ImageCount < 1) return 1;
    const SavedImage* img = &f->SavedImages[0];
    const size_t n = (size_t)img->ImageDesc.Width * img->ImageDesc.Height;
    FILE* out = fopen(outPath, "wb");
    if (!out || fwrite(img->RasterBits, 1, n, out) != n) return 1;
    fclose(out);
    DGifCloseFile(f, &err);
    return 0;
}

int main(int argc, char** argv) {
    /* Only the first letter of the mode is checked, together with the argument count. */
    if (argc == 6 && argv[1][0] == 'e') return Encode(argv[2], atoi(argv[3]), atoi(argv[4]), argv[5]);
    if (argc == 4 && argv[1][0] == 'd') return Decode(argv[2], argv[3]);
    fprintf(stderr, "usage: %s enc in.raw width height out.gif | dec in.gif out.raw\n", argv[0]);
    return 2;
}
