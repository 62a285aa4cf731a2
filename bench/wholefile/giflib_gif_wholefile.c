/* The task of nubivane_gif_wholefile.cpp through giflib's public interface:
   "enc in.raw width height out.gif" and "dec in.gif out.raw". */
#include <fcntl.h>
#include <gif_lib.h>
#include <sys/mman.h>
#include <unistd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int Encode(const char* inPath, int w, int h, const char* outPath) {
    /* mapped, as nubivane_gif_picture.cpp maps it */
    const int fd = open(inPath, O_RDONLY | O_CLOEXEC);
    const size_t size = 768 + (size_t)w * h;
    if (fd < 0) return 1;
    void* mapped = mmap(NULL, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) return 1;
    const unsigned char* raw = mapped;
    ColorMapObject* map = GifMakeMapObject(256, NULL);
    for (int i = 0; i < 256; ++i) {
        map->Colors[i].Red = raw[3 * i];
        map->Colors[i].Green = raw[3 * i + 1];
        map->Colors[i].Blue = raw[3 * i + 2];
    }
    int err = 0;
    GifFileType* f = EGifOpenFileName(outPath, 0, &err);
    if (!f || EGifPutScreenDesc(f, w, h, 8, 0, NULL) != GIF_OK ||
        EGifPutImageDesc(f, 0, 0, w, h, 0, map) != GIF_OK)
        return 1;
    /* giflib may write into the line it is handed: each row goes through a buffer of its own */
    GifPixelType* row = malloc((size_t)w);
    if (!row) return 1;
    for (int y = 0; y < h; ++y) {
        memcpy(row, raw + 768 + (size_t)y * w, (size_t)w);
        if (EGifPutLine(f, row, w) != GIF_OK) return 1;
    }
    free(row);
    if (EGifCloseFile(f, &err) != GIF_OK) return 1;
    GifFreeMapObject(map);
    munmap(mapped, size);
    return 0;
}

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
    if (argc == 6 && argv[1][0] == 'e') return Encode(argv[2], atoi(argv[3]), atoi(argv[4]), argv[5]);
    if (argc == 4 && argv[1][0] == 'd') return Decode(argv[2], argv[3]);
    fprintf(stderr, "usage: %s enc in.raw width height out.gif | dec in.gif out.raw\n", argv[0]);
    return 2;
}
