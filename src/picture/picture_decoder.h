#pragma once
// Turns a picture file into the picture the picture box draws: one API for every window. The
// format is told by the file's first bytes, never by its name. A JPEG goes through
// jpeg_decoder.h; the other formats through the system's decoder (system_decoder.h).
// Anything else, and any damaged picture, gives nullopt: the box stays empty.

#include <functional>
#include <optional>

#include "picture/decoded_picture.h"
#include "picture/file_chunks.h"
#include "picture/pixels.h"
#include "platform/file.h"

namespace veyla::picture {

// Decodes a whole picture of a format besides JPEG at its own size, from the bytes `chunks`
// delivers: the window toolkit's readers where the system's own library has none (Linux).
// `format` names it: "png", "gif" or "bmp". nullopt for a damaged picture.
using ToolkitReader = std::function<std::optional<Pixels>(FileChunks& chunks, const char* format)>;

// `file` is read from its start. `area`: the picture box's inner area in the window's pixels;
// the picture is made for a screen with `devicePixelRatio` device pixels to each of them.
std::optional<DecodedPicture> DecodePictureFile(platform::File& file, PixelSize area,
                                                double devicePixelRatio = 1.0,
                                                const ToolkitReader& toolkit = {});

}  // namespace veyla::picture
