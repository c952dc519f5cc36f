#include "vision/MirroredFrame.h"
#include "vision/VectorPaths.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>

#if TOVRA_SSE2_PATHS
#include <tmmintrin.h>
#endif

namespace {

int flipCode(bool flipX, bool flipY)
{
    return flipX && flipY ? -1 : flipX ? 1 : 0;
}

// Built as a 32-bit value whose bytes lie blue, green, red, 255 in memory.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the preview's pixels assume little-endian");

template<int Channels> std::uint32_t pixelAt(const std::uint8_t *p)
{
    if (Channels == 1)
        return 0xff000000u | std::uint32_t(p[0]) * 0x010101u;
    return 0xff000000u | std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
}

#if TOVRA_SSE2_PATHS
// Four colour pixels at a time with one byte shuffle, which also reverses them when the row is
// mirrored: about a sixth of the time of the loop below. Returns the pixels done; they stop
// where a 16-byte load would reach past the row's end.
template<int Channels>
[[gnu::target("ssse3")]] int shuffledPixels(const std::uint8_t *in, std::uint32_t *out, int cols,
                                            bool flipX)
{
    static_assert(Channels == 3 || Channels == 4, "color pixels only");
    const int c = Channels;
    // Byte k of the result: pixel k / 4 (the last first when mirrored), its channel k % 4.
    alignas(16) signed char order[16];
    for (int k = 0; k < 16; ++k) {
        const int pixel = flipX ? 3 - k / 4 : k / 4;
        order[k] = k % 4 == 3 ? -1 : static_cast<signed char>(pixel * c + k % 4);
    }
    const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i *>(order));
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    const int reach = (16 + c - 1) / c; // pixels a load touches
    int x = 0;
    for (; x + std::max(4, reach) <= cols; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x * c));
        const __m128i pixels = _mm_or_si128(_mm_shuffle_epi8(v, shuffle), alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + (flipX ? cols - 4 - x : x)), pixels);
    }
    return x;
}
#endif

#if TOVRA_SSE2_PATHS
// Sixteen grey pixels at a time, reversed with one byte shuffle: about a tenth of the time of
// OpenCV's mirroring of one-byte pixels. Returns the pixels done.
[[gnu::target("ssse3")]] int reversedBytes(const std::uint8_t *in, std::uint8_t *out, int cols)
{
    const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    int x = 0;
    for (; x + 16 <= cols; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + cols - 16 - x),
                         _mm_shuffle_epi8(v, reverse));
    }
    return x;
}
#endif

// A grey image mirrored left to right, and flipped top to bottom when asked.
void mirroredGreyRows(const cv::Mat &src, bool flipY, cv::Mat &dst)
{
    dst.create(src.size(), CV_8UC1);
    const int cols = src.cols;
#if TOVRA_SSE2_PATHS
    static const bool shuffles = __builtin_cpu_supports("ssse3");
#endif
    for (int y = 0; y < src.rows; ++y) {
        const std::uint8_t *in = src.ptr<std::uint8_t>(flipY ? src.rows - 1 - y : y);
        std::uint8_t *out = dst.ptr<std::uint8_t>(y);
        int x = 0;
#if TOVRA_SSE2_PATHS
        if (shuffles)
            x = reversedBytes(in, out, cols);
#endif
        for (; x < cols; ++x)
            out[cols - 1 - x] = in[x];
    }
}

template<int Channels> void mirrorRows(const cv::Mat &src, bool flipX, bool flipY, cv::Mat &dst)
{
    const int cols = src.cols;
#if TOVRA_SSE2_PATHS
    static const bool shuffles = Channels > 1 && __builtin_cpu_supports("ssse3");
#endif
    for (int y = 0; y < src.rows; ++y) {
        const std::uint8_t *in = src.ptr<std::uint8_t>(flipY ? src.rows - 1 - y : y);
        std::uint32_t *out = dst.ptr<std::uint32_t>(y);
        int x = 0;
#if TOVRA_SSE2_PATHS
        if constexpr (Channels > 1) {
            if (shuffles)
                x = shuffledPixels<Channels>(in, out, cols, flipX);
        }
#endif
        if (flipX) {
            for (; x < cols; ++x)
                out[cols - 1 - x] = pixelAt<Channels>(in + x * Channels);
        } else {
            for (; x < cols; ++x)
                out[x] = pixelAt<Channels>(in + x * Channels);
        }
    }
}

} // namespace

void mirroredGrey(const cv::Mat &grabbed, bool flipX, bool flipY, cv::Mat &grey)
{
    // Grey first, then turned: the conversion is pixel by pixel, so the order does not change
    // a value, and turning a third of the bytes is cheaper.
    cv::Mat converted;
    switch (grabbed.channels()) {
    case 1:
        converted = grabbed;
        break;
    case 4:
        cv::cvtColor(grabbed, converted, cv::COLOR_BGRA2GRAY);
        break;
    default:
        cv::cvtColor(grabbed, converted, cv::COLOR_BGR2GRAY);
        break;
    }
    if (flipX)
        mirroredGreyRows(converted, flipY, grey);
    else if (flipY)
        cv::flip(converted, grey, flipCode(flipX, flipY));
    else if (converted.data == grabbed.data)
        grey = converted.clone();
    else
        grey = converted;
}

void mirroredPreviewPixels(const cv::Mat &grabbed, bool flipX, bool flipY, cv::Mat &bgra)
{
    bgra.release();
    if (grabbed.empty() || grabbed.depth() != CV_8U)
        return;
    bgra.create(grabbed.rows, grabbed.cols, CV_8UC4);
    switch (grabbed.channels()) {
    case 1:
        mirrorRows<1>(grabbed, flipX, flipY, bgra);
        break;
    case 3:
        mirrorRows<3>(grabbed, flipX, flipY, bgra);
        break;
    case 4:
        mirrorRows<4>(grabbed, flipX, flipY, bgra);
        break;
    default:
        bgra.release();
        break;
    }
}
