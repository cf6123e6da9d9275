#pragma once

#include <QImage>
#include <QString>
#include <functional>

class QIODevice;

namespace relevio {

// Writes an 8-bit RGB picture (Format_RGB888) as a standard PNG: "Up" filter, zlib level 3 (the
// fast deflate: a file about a tenth larger than at level 6, written in half the time). The rows
// are cut in a few chunks per core, taken from a queue by as many threads as there are cores; each
// chunk is deflated on its own, primed with the window of the rows before it, into one zlib stream
// (each chunk but the last ends on a byte-aligned flush; the check value is combined), so an export
// of 44 megapixels writes in a fraction of the single-thread time. Any PNG reader reads the result.
// Progress runs from 0 to 1 on the calling thread, which works too.
// `dots_per_metre`, when not 0, is written as the resolution (a pHYs chunk).
// Returns an empty text on success, else the reason.
QString write_parallel_png(const QImage& rgb, QIODevice& device,
                           const std::function<void(double)>& progress = {}, int dots_per_metre = 0);

} // namespace relevio
