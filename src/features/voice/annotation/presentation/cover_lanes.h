#pragma once

#include <QRgb>
#include <QtGlobal>

#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tavrune::cover_lanes {

// The two pixel-by-pixel steps of a round-segment fill, four pixels of a row
// at once with SSE2 (the x86-64 baseline). The portable steps do the same
// operations lane by lane in the same order, so both give the same bytes;
// `measure` and `blend` pick the one the target has.

// A block of pixel centres against one segment from a by d, in a cover
// buffer `span` bytes a row: `px`, `py` is its first centre less a, and
// 1 / |d|² is 0 for a dot.
struct Block {
  float px = 0, py = 0;
  float dx = 0, dy = 0, inverse = 0;
  // How far from the segment a centre is still touched: the pen's half
  // width and half a pixel of soft edge.
  float reach = 0;
  // Columns are measured in whole fours: the buffer has room past them.
  int columns = 0, rows = 0;
  size_t span = 0;
};

// The colour `p` (premultiplied) scaled by a of 255, each channel rounded.
inline QRgb scaled(QRgb p, uint a) {
  uint rb = (p & 0x00FF00FFu) * a;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu) + 0x00800080u) >> 8) & 0x00FF00FFu;
  uint ag = ((p >> 8) & 0x00FF00FFu) * a;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu) + 0x00800080u) & 0xFF00FF00u;
  return rb | ag;
}

// Raises each cover of the block to how far its centre lies inside the
// segment's reach, over a soft edge one pixel wide, 0..255.
inline void measurePortable(quint8* cover, const Block& b) {
  const float edge = b.reach * 255.0f + 0.5f;
  for (int k = 0; k < b.rows; ++k, cover += b.span) {
    const float py = b.py + float(k);
    const float along0 = py * b.dy;
    for (int lane = 0; lane < 4; ++lane) {
      float px = b.px + float(lane);
      for (int i = lane; i < b.columns + 3 - (b.columns + 3) % 4; i += 4, px += 4.0f) {
        float t = (px * b.dx + along0) * b.inverse;
        t = 0.0f < t ? t : 0.0f;
        t = t < 1.0f ? t : 1.0f;
        const float qx = px - t * b.dx, qy = py - t * b.dy;
        float level = edge - std::sqrt(qx * qx + qy * qy) * 255.0f;
        level = 0.0f < level ? level : 0.0f;
        level = level < 255.0f ? level : 255.0f;
        const auto c = quint8(int(level));
        if (c > cover[i]) cover[i] = c;
      }
    }
  }
}

// Mixes `source` (opaque) into each of the `count` pixels by its cover and
// clears the cover.
inline void blendPortable(QRgb* line, quint8* cover, int count, QRgb source) {
  for (int i = 0; i < count; ++i) {
    const uint c = cover[i];
    if (c == 0) continue;
    cover[i] = 0;
    line[i] = scaled(source, c) + scaled(line[i], 255 - c);
  }
}

#ifdef __SSE2__

inline void measureWide(quint8* cover, const Block& b) {
  const __m128 dx = _mm_set1_ps(b.dx), dy = _mm_set1_ps(b.dy), inverse = _mm_set1_ps(b.inverse);
  const __m128 edge = _mm_set1_ps(b.reach * 255.0f + 0.5f);
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), full = _mm_set1_ps(255.0f);
  const __m128 first = _mm_add_ps(_mm_set1_ps(b.px), _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f)), four = _mm_set1_ps(4.0f);
  for (int k = 0; k < b.rows; ++k, cover += b.span) {
    const float rowY = b.py + float(k);
    const __m128 py = _mm_set1_ps(rowY), along0 = _mm_set1_ps(rowY * b.dy);
    __m128 px = first;
    for (int i = 0; i < b.columns; i += 4, px = _mm_add_ps(px, four)) {
      __m128 t = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(px, dx), along0), inverse);
      t = _mm_min_ps(_mm_max_ps(t, zero), one);
      const __m128 qx = _mm_sub_ps(px, _mm_mul_ps(t, dx));
      const __m128 qy = _mm_sub_ps(py, _mm_mul_ps(t, dy));
      const __m128 d = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(qx, qx), _mm_mul_ps(qy, qy)));
      // Packing saturates the level to 0..255 (it stays far within 32 bits).
      const __m128i level = _mm_cvttps_epi32(_mm_sub_ps(edge, _mm_mul_ps(d, full)));
      const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(level, level), _mm_setzero_si128());
      int kept;
      std::memcpy(&kept, cover + i, 4);
      const int raised = _mm_cvtsi128_si32(_mm_max_epu8(bytes, _mm_cvtsi32_si128(kept)));
      std::memcpy(cover + i, &raised, 4);
    }
  }
}

// Four pixels mixed with the source by their covers, given as words twice
// over (c0 c0 c1 c1 c2 c2 c3 c3): each channel becomes source·c +
// pixel·(255 − c), each term rounded as `scaled` rounds it.
inline __m128i mixFour(__m128i pixels, __m128i covers, __m128i sourceWords) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i round = _mm_set1_epi16(0x80);
  const __m128i full = _mm_set1_epi16(255);
  const auto scaledWords = [&](__m128i x, __m128i a) {
    const __m128i v = _mm_mullo_epi16(x, a);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), round), 8);
  };
  const auto mix = [&](__m128i words, __m128i c) {
    return _mm_add_epi16(scaledWords(sourceWords, c), scaledWords(words, _mm_sub_epi16(full, c)));
  };
  const __m128i low = mix(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi32(covers, covers));
  const __m128i high = mix(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi32(covers, covers));
  return _mm_packus_epi16(low, high);
}

inline void blendWide(QRgb* line, quint8* cover, int count, QRgb source) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i sourceFour = _mm_set1_epi32(int(source));
  const __m128i sourceWords = _mm_unpacklo_epi8(sourceFour, zero);
  // Four pixels by their covers' words, or the source itself where all four
  // are wholly covered (a stroke's core).
  const auto four = [&](QRgb* at, __m128i words, bool solid) {
    auto* pixels = reinterpret_cast<__m128i*>(at);
    _mm_storeu_si128(pixels, solid ? sourceFour : mixFour(_mm_loadu_si128(pixels), _mm_unpacklo_epi16(words, words), sourceWords));
  };
  // Most of a stroke's rows are clear: sixteen covers are looked at at once.
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cover + i));
    const int clear = _mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, zero));
    if (clear == 0xFFFF) continue;
    const int solid = _mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, _mm_set1_epi8(char(0xFF))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cover + i), zero);
    const __m128i low = _mm_unpacklo_epi8(sixteen, zero), high = _mm_unpackhi_epi8(sixteen, zero);
    if ((clear & 0x000F) != 0x000F) four(line + i, low, (solid & 0x000F) == 0x000F);
    if ((clear & 0x00F0) != 0x00F0) four(line + i + 4, _mm_unpackhi_epi64(low, low), (solid & 0x00F0) == 0x00F0);
    if ((clear & 0x0F00) != 0x0F00) four(line + i + 8, high, (solid & 0x0F00) == 0x0F00);
    if ((clear & 0xF000) != 0xF000) four(line + i + 12, _mm_unpackhi_epi64(high, high), (solid & 0xF000) == 0xF000);
  }
  for (; i + 4 <= count; i += 4) {
    int covers;
    std::memcpy(&covers, cover + i, 4);
    if (covers == 0) continue;
    std::memset(cover + i, 0, 4);
    four(line + i, _mm_unpacklo_epi8(_mm_cvtsi32_si128(covers), zero), covers == -1);
  }
  blendPortable(line + i, cover + i, count - i, source);
}

#endif

inline void measure(quint8* cover, const Block& b) {
#ifdef __SSE2__
  measureWide(cover, b);
#else
  measurePortable(cover, b);
#endif
}

inline void blend(QRgb* line, quint8* cover, int count, QRgb source) {
#ifdef __SSE2__
  blendWide(line, cover, count, source);
#else
  blendPortable(line, cover, count, source);
#endif
}

}  // namespace tavrune::cover_lanes
