#pragma once
// Draws a progressive JPEG at one eighth of its size from its DC coefficients alone, without
// libjpeg: the picture box's fast path for large progressive photographs.
//
// libjpeg, given a progressive picture, keeps every coefficient of the whole picture (about
// three bytes per pixel for colour) and decodes every scan. At one eighth of the size only the
// DC coefficient of each 8 × 8 block counts, and encoders send those in scans of their own.
// This reader decodes only those, into one 16-bit value per block; it passes over the other
// scans without decoding them, and stops reading as soon as every component's DC coefficients
// are complete, including the refinement scans that bring their last bits, which often come
// late. Damage after that point goes unnoticed, as in a viewer that shows what has arrived. A
// file that ends (with its end-of-image marker) before the DC coefficients are complete is
// drawn from what it sent, as libjpeg draws it.
//
// It takes the common kind: Huffman-coded, 8 bits, greyscale or YCbCr, sampling factors that
// divide each other, with or without restart intervals. Anything else, any picture whose
// eighth would be smaller than the size it is made at for `area` (TargetSize in
// decoded_picture.h: the upright picture's drawn size in device pixels, turned back as stored,
// so the file's own width and height are compared), and any whose eighth and DC values would
// take more than kMaxDecodedBytes, it turns down (NotHandled) after reading no
// further than the first scan's header, for the system's decoder to read the file from its
// start. Once it has taken a picture on, a fault in the data makes it Damaged.

#include "picture/exif_orientation.h"
#include "picture/file_chunks.h"
#include "picture/picture_fit.h"
#include "picture/pixels.h"

namespace veyla::picture {

enum class DcReadOutcome { Decoded, NotHandled, Damaged };

struct DcReading {
  DcReadOutcome outcome = DcReadOutcome::NotHandled;
  Pixels eighth;       // Decoded: one pixel per 8 × 8 block
  PixelSize original;  // Decoded: the picture's own size, as stored
  // From the first Exif block before the scans; NotHandled: before the point it turned down.
  Orientation orientation = Orientation::Upright;
};

// Reads the JPEG whose bytes `chunks` delivers from its first byte on, for a screen with
// `devicePixelRatio` device pixels to a pixel of the window. The eighth is left as stored:
// turning it upright is the caller's final step.
DcReading ReadJpegDcPicture(FileChunks& chunks, PixelSize area, double devicePixelRatio = 1.0);

}  // namespace veyla::picture
