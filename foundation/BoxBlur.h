#pragma once
// A blur close to a Gaussian, made of three box blurs in each direction.

#include <vector>

// Blurs `samples` (w × h pixels, rows in order, of `channels` interleaved floats each) channel by
// channel with a deviation of `sigma` pixels; nothing happens unless sigma is above 0.
void BoxBlur(std::vector<float>& samples, int w, int h, int channels, double sigma);
