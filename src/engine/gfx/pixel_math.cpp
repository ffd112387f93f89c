#include "engine/gfx/pixel_math.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__) || defined(_M_X64)
inline __m128i MulWords(__m128i x, __m128i a) {
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80));
  return _mm_mulhi_epu16(t, _mm_set1_epi16(0x0101));
}
inline __m128i AlphaWords(__m128i x) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
#endif

void BlendSpanSse2(uint32_t* dst, const uint32_t* src, int n, uint32_t m) {
  int i = 0;
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i zero = _mm_setzero_si128();
  const __m128i mask = _mm_set1_epi16(static_cast<short>(m));
  const __m128i allFF = _mm_set1_epi16(0xFF);
  const __m128i keepColour = _mm_set1_epi32(0x00FFFFFF);
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i sLo = _mm_unpacklo_epi8(s, zero);
    __m128i sHi = _mm_unpackhi_epi8(s, zero);
    if (m != 255) {
      sLo = MulWords(sLo, mask);
      sHi = MulWords(sHi, mask);
    }
    __m128i dLo = MulWords(_mm_unpacklo_epi8(d, zero), _mm_xor_si128(AlphaWords(sLo), allFF));
    __m128i dHi = MulWords(_mm_unpackhi_epi8(d, zero), _mm_xor_si128(AlphaWords(sHi), allFF));
    __m128i result = _mm_adds_epu8(_mm_packus_epi16(sLo, sHi), _mm_packus_epi16(dLo, dHi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_and_si128(result, keepColour));
  }
#endif
  for (; i < n; ++i) dst[i] = OverPixel(src[i], dst[i], m);
}

}  // namespace

void BlendSpan(uint32_t* dst, const uint32_t* src, int n, uint32_t m) {
  if (m == 0 || n <= 0) return;
  // Measured: SSE2 beats an AVX2 variant here (short rows, many skipped groups).
  BlendSpanSse2(dst, src, n, m);
}
