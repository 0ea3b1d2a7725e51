#pragma once
// The levels below a texture's own pixels, made on the CPU: each level half the size of the one
// above (at least 1 pixel a side), each pixel the bilinear sample of the level above at its centre,
// so for even sizes the mean of the 2x2 pixels it covers, rounded to the nearest byte. A renderer
// uploads them itself instead of asking the driver to make them: a software GL compiles a program
// for every mipmap it generates, which made the first frame wait more than the rest of start-up.
#include <cstdint>
#include <vector>

namespace engine {

// The next level of the RGBA8 picture `source` (`width` x `height`, rows from the bottom) into `out`
// (resized), its size into `outWidth` x `outHeight`.
void NextMipLevel(const uint8_t* source, int width, int height, std::vector<uint8_t>& out, int& outWidth,
                  int& outHeight);

// How many levels a full chain of a `width` x `height` picture has, itself included (down to 1x1).
int MipLevelCount(int width, int height);

} // namespace engine
