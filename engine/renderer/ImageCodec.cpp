/*
 * Decodes PNG and JPEG bytes in memory to tightly packed RGBA and encodes RGBA back, using libpng
 * and libjpeg. A fatal error in a decoder or in JPEG encoding reaches a callback that must not
 * return: it saves the message and longjmps to a setjmp in the function driving the library, after
 * which the library's objects are freed and the result is false. That jump must not skip a live
 * local that needs its destructor. PNG encoding uses libpng's simplified interface instead, which
 * reports failure by its return value.
 */
#include "engine/renderer/ImageCodec.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

namespace engine {
namespace image_codec {

namespace {
// Runs once the header is parsed and before pixels are allocated, so a huge declared size costs no
// pixel memory. A zero side is refused too. A 9000x100 picture against 8192 gives "size 9000x100
// outside 1..8192".
bool tooLarge(int width, int height, int maxDimension, std::string* error) {
    if (width > 0 && height > 0 && width <= maxDimension && height <= maxDimension) return false;
    *error = "size " + std::to_string(width) + "x" + std::to_string(height) + " outside 1.." +
             std::to_string(maxDimension);
    return true;
}

// libjpeg reports fatal errors through error_exit, which must not return.
struct JpegError {
    // Has to stay the first member: jpegErrorExit() casts libjpeg's pointer to it into a pointer
    // to the whole struct.
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    longjmp(error->jump, 1);
}

// libjpeg sends warnings and trace messages here; dropping them means a warning neither prints nor
// stops the work.
void jpegSilence(j_common_ptr, int) {}
}  // namespace

bool isPNG(const uint8_t* data, size_t length) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return length >= 8 && std::memcmp(data, signature, 8) == 0;
}

bool isJPEG(const uint8_t* data, size_t length) {
    return length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

namespace {
// A cursor over the caller's bytes, which are not copied. offset never exceeds length, which keeps
// the subtraction in pngRead() from wrapping.
struct PngSource {
    const uint8_t* data;
    size_t length;
    size_t offset;
};

void pngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Compared with what is left, because offset + count could overflow. With length 100 and
    // offset 96, a request for 8 bytes fails; png_error() does not return, so nothing is copied.
    if (count > source->length - source->offset) png_error(png, "truncated data");
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

void pngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// Expansions to 8-bit RGBA: palette and low-bit grey expanded, transparency chunks made
// alpha, 16 bits cut to 8, grey made RGB, a full alpha added where there was none.
void setRgbaTransforms(png_structp png, png_infop info) {
    // The tests below see the stored format, since info changes only at png_read_update_info(). A
    // 4-bit grey picture without transparency is widened to 8 bits, made RGB and given a 0xFF
    // byte; a palette picture with transparency gets its own alpha and no filler.
    const png_byte colorType = png_get_color_type(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the requests to info, so png_get_rowbytes() then tells the expanded row: 10 pixels
    // of 1-bit grey go from 2 bytes to 40.
    png_read_update_info(png, info);
}

// Everything that must be freed lives outside this frame (out, rows): png_error jumps
// back to the setjmp here and skips the destructors of this frame's locals.
bool readPng(png_structp png, png_infop info, PngSource* source, int maxDimension, Decoded* out,
             std::vector<png_bytep>* rows, std::string* error) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, source, pngRead);
    png_read_info(png, info);
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    if (tooLarge(width, height, maxDimension, error)) return false;
    const png_byte colorType = png_get_color_type(png, info);
    // Taken before the transforms, so the opaque filler byte does not count as alpha.
    out->hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    setRgbaTransforms(png, info);
    const size_t stride = static_cast<size_t>(width) * 4;
    // png_read_image() writes through bare row pointers, so a longer row would run into the next
    // one and, at the end, past the buffer.
    if (png_get_rowbytes(png, info) != stride) png_error(png, "unexpected row size");
    out->rgba.reset(new uint8_t[stride * height]);
    rows->resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) (*rows)[y] = out->rgba.get() + stride * y;
    png_read_image(png, rows->data());
    out->width = width;
    out->height = height;
    return true;
}
}  // namespace

bool decodePNG(const uint8_t* data, size_t length, int maxDimension, Decoded* out, std::string* error) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Covers two failures: no png, or a png without its info. png_destroy_read_struct() accepts
    // either.
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        *error = "out of memory";
        return false;
    }
    PngSource source{data, length, 0};
    std::vector<png_bytep> rows;
    const bool ok = readPng(png, info, &source, maxDimension, out, &rows, error);
    png_destroy_read_struct(&png, &info, nullptr);
    // A failure midway leaves a partly filled buffer, which must not reach the caller.
    if (!ok) out->rgba.reset();
    return ok;
}

bool decodeJPEG(const uint8_t* data, size_t length, int maxDimension, Decoded* out, std::string* error) {
    jpeg_decompress_struct info;
    JpegError jpegError;
    info.err = jpeg_std_error(&jpegError.manager);
    jpegError.manager.error_exit = jpegErrorExit;
    jpegError.manager.emit_message = jpegSilence;
    std::unique_ptr<uint8_t[]>& pixels = out->rgba;  // lives outside this frame, so a longjmp cannot clobber it
    // Set before jpeg_create_decompress(), which can itself fail. A later jump may leave a partly
    // filled buffer in out->rgba; Image::decode() discards it with its local Decoded.
    if (setjmp(jpegError.jump)) {
        *error = jpegError.message;
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    if (tooLarge(static_cast<int>(info.image_width), static_cast<int>(info.image_height), maxDimension, error)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Must follow jpeg_read_header(), which sets a default, and precede jpeg_start_decompress(),
    // which fixes the conversion. This libjpeg-turbo extension writes four bytes a pixel, alpha at
    // 255.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const size_t stride = static_cast<size_t>(info.output_width) * 4;
    pixels.reset(new uint8_t[stride * info.output_height]);
    // jpeg_read_scanlines() advances output_scanline, so it serves as both loop counter and row
    // index.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.get() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    out->width = static_cast<int>(info.output_width);
    out->height = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    out->hasAlpha = false;
    return true;
}

bool encodePNG(const uint8_t* rgba, int width, int height, bool withAlpha, std::vector<uint8_t>* out, bool fast) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (fast) image.flags |= PNG_IMAGE_FLAG_FAST;
    std::vector<uint8_t> rgb;
    const void* pixels = rgba;
    // Packs four-byte pixels into three: a 2x1 picture shrinks from 8 bytes to 6. The format has
    // to be settled before the size bound below, which is computed from it.
    if (!withAlpha) {
        image.format = PNG_FORMAT_RGB;
        rgb.resize(static_cast<size_t>(width) * height * 3);
        for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
            std::memcpy(&rgb[i * 3], rgba + i * 4, 3);
        pixels = rgb.data();
    }
    // One pass into a buffer of the encoder's upper bound (asking for the size first would
    // compress the picture twice). Should the bound ever fall short, the failed write has
    // told the size it needs.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    out->resize(size);
    // size goes in as the room available and comes back as the bytes written. The zero row stride
    // means tightly packed rows, top first.
    if (!png_image_write_to_memory(&image, out->data(), &size, 0, pixels, 0, nullptr)) {
        // If the size already fits, the write failed for another reason and a retry would not
        // help.
        if (size <= out->size()) return false;
        out->resize(size);
        if (!png_image_write_to_memory(&image, out->data(), &size, 0, pixels, 0, nullptr)) return false;
    }
    out->resize(size);
    return true;
}

// Failure gives only false: the message is not passed on, and *out keeps its earlier contents
// because it is assigned at the very end.
bool encodeJPEG(const uint8_t* rgba, int width, int height, int quality, std::vector<uint8_t>* out) {
    jpeg_compress_struct info;
    JpegError jpegError;
    info.err = jpeg_std_error(&jpegError.manager);
    jpegError.manager.error_exit = jpegErrorExit;
    jpegError.manager.emit_message = jpegSilence;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(jpegError.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;  // the alpha byte is ignored
    // Derives the stored colour space from in_color_space, so that field must be set first; the
    // quality call then replaces the default tables.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(width) * 4;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(rgba) + stride * info.next_scanline;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // jpeg_finish_compress() flushes the last bytes and settles buffer and size, so the copy has
    // to wait for it.
    out->assign(buffer, buffer + size);
    std::free(buffer);
    return true;
}

}  // namespace image_codec
}  // namespace engine
