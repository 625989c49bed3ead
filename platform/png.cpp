// Snapshots and test images as 8-bit RGB PNG files.
#include <png.h>

#include <cstring>

#include "platform/display.h"
#include "platform/tempfiles.h"

namespace pc {

// Packs the frame to RGB bytes, encodes them in memory and hands the result to replace_file. `why`
// may be null; its text means something only when the result is false, since it is filled in
// before any work is done.
bool write_png(const std::string& path, const Frame& frame, std::string* why) {
    std::string ignored;
    if (why == nullptr) why = &ignored;
    *why = "no picture";
    const std::vector<uint8_t> rgb = rgb_bytes(frame);
    if (rgb.empty()) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = PNG_FORMAT_RGB;
    // Encoded in memory, then written like a picture: the file named is
    // replaced once the new one is whole, and never removed.
    png_alloc_size_t size = 0;
    // A null buffer makes libpng only work out the encoded length into `size`; the second call
    // does the writing.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        *why = "cannot encode the picture";
        return false;
    }
    std::vector<uint8_t> bytes(size);
    const int ok = png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr);
    png_image_free(&image);
    if (ok == 0) {
        *why = "cannot encode the picture";
        return false;
    }
    // `size`, not bytes.size(): the second call sets it to the bytes really written.
    return tempfiles::replace_file(path, bytes.data(), size, why);
}

// `frame` is touched only once the whole picture has decoded, so a failed read leaves it as it
// was.
bool read_png(const std::string& path, Frame* frame) {
    if (frame == nullptr) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
    // Refuse absurd sizes before allocating.
    if (image.width == 0 || image.height == 0 || image.width > 8192 || image.height > 8192) {
        png_image_free(&image);
        return false;
    }
    // Set between begin and finish, this has libpng turn palette, grey or 16-bit pictures into
    // three bytes a pixel; PNG_IMAGE_SIZE depends on it too.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // With no background given, transparent pixels blend onto the buffer, whose zeros make them
    // black.
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return false;
    }
    frame->width = static_cast<int>(image.width);
    frame->height = static_cast<int>(image.height);
    const size_t n = static_cast<size_t>(frame->width) * static_cast<size_t>(frame->height);
    // Rows are packed (stride 0), so pixel i starts at byte 3i: 255, 128, 0 becomes 0xFF8000.
    frame->pixels.resize(n);
    for (size_t i = 0; i < n; ++i)
        frame->pixels[i] = (uint32_t{rgb[i * 3]} << 16) | (uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
    png_image_free(&image);
    return true;
}

}  // namespace pc
