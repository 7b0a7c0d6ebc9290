/*
 * Approximates a Gaussian blur in place by averaging over a sliding window along the rows and then
 * the columns, three times over. Each line is copied out first, so the window still reads
 * unaveraged values while the results overwrite samples.
 */
#include "BoxBlur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

void BoxBlur(std::vector<float>& samples, int w, int h, int channels, double sigma)
{
    if (!(sigma > 0))
        return;
    // Three boxes of width 2r + 1 have a joint variance of ((2r + 1)² − 1) / 4, solved here for r:
    // sigma 2 gives 1.56, so radius 2.
    const int radius = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    const size_t n = size_t(channels);
    std::vector<float> line(size_t(std::max(w, h)) * n), sum(n);
    auto pass = [&](int count, int length, auto index) {
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < length; ++j)
                std::copy_n(&samples[index(i, j) * n], n, &line[size_t(j) * n]);
            std::fill(sum.begin(), sum.end(), 0.f);
            for (int j = 0; j <= radius && j < length; ++j) {
                for (size_t k = 0; k < n; ++k)
                    sum[k] += line[size_t(j) * n + k];
            }
            for (int j = 0; j < length; ++j) {
                const int out = j - radius, in = j + radius + 1;
                for (size_t k = 0; k < n; ++k) {
                    samples[index(i, j) * n + k] = sum[k] / float(2 * radius + 1);
                    // Pixels beyond either end count as 0 while the divisor stays fixed, so values
                    // fade near the edges.
                    sum[k] += (in < length ? line[size_t(in) * n + k] : 0) - (out >= 0 ? line[size_t(out) * n + k] : 0);
                }
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(h, w, [w](int y, int x) { return size_t(y) * size_t(w) + size_t(x); });
        pass(w, h, [w](int x, int y) { return size_t(y) * size_t(w) + size_t(x); });
    }
}
