// Offline search for the slider multipliers kept as constants in
// board/bitboard.cpp. Squares whose multiplier and shift are fixed in advance
// keep them; every other square gets a sparse random multiplier that maps each
// occupancy subset of its mask to a slot holding the right attack set, with
// the mask's square count as index bits.
//
// Build and run: g++ -O2 -std=c++17 tools/find_magics.cpp -o /tmp/find_magics && /tmp/find_magics
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

uint64_t rng_state = 0x9E3779B97F4A7C15ULL;
uint64_t rand64() {
  rng_state ^= rng_state >> 12;
  rng_state ^= rng_state << 25;
  rng_state ^= rng_state >> 27;
  return rng_state * 2685821657736338717ULL;
}

const int bishop_dirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
const int rook_dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

uint64_t walk(int sq, uint64_t occ, const int dirs[4][2], bool mask_only) {
  uint64_t result = 0;
  for (int d = 0; d < 4; ++d) {
    int r = sq / 8 + dirs[d][0], f = sq % 8 + dirs[d][1];
    while (r >= 0 && r < 8 && f >= 0 && f < 8) {
      int nr = r + dirs[d][0], nf = f + dirs[d][1];
      if (mask_only && !(nr >= 0 && nr < 8 && nf >= 0 && nf < 8)) break;
      result |= 1ULL << (r * 8 + f);
      if (occ & (1ULL << (r * 8 + f))) break;
      r = nr;
      f = nf;
    }
  }
  return result;
}

bool works(uint64_t magic, int shift, const std::vector<uint64_t>& occs, const std::vector<uint64_t>& atts) {
  std::vector<uint64_t> table(size_t(1) << (64 - shift), ~0ULL);
  for (size_t i = 0; i < occs.size(); ++i) {
    uint64_t& slot = table[(occs[i] * magic) >> shift];
    if (slot == ~0ULL)
      slot = atts[i];
    else if (slot != atts[i])
      return false;
  }
  return true;
}

uint64_t find(int sq, bool rook, int shift) {
  const int(*dirs)[2] = rook ? rook_dirs : bishop_dirs;
  uint64_t mask = walk(sq, 0, dirs, true);
  std::vector<uint64_t> occs, atts;
  uint64_t sub = 0;
  do {
    occs.push_back(sub);
    atts.push_back(walk(sq, sub, dirs, false));
    sub = (sub - mask) & mask;
  } while (sub);
  for (;;) {
    uint64_t magic = rand64() & rand64() & rand64();
    if (__builtin_popcountll((mask * magic) >> 56) < 6) continue;
    if (works(magic, shift, occs, atts)) return magic;
  }
}

struct Fixed {
  int sq;
  bool rook;
  uint64_t magic;
  int shift;
};
const Fixed fixed[] = {
    {0, true, 0x80001020400080ULL, 52},   {27, true, 0x80080100080ULL, 54},      {56, true, 0xfffcddfced714aULL, 53},
    {57, true, 0x7ffcddfced714aULL, 54},  {58, true, 0x3fffcdffd88096ULL, 54},   {63, true, 0x1fffaabfad1a2ULL, 53},
    {0, false, 0x2020202020200ULL, 58},   {27, false, 0x404004010200ULL, 55},    {56, false, 0x104104104000ULL, 58},
    {57, false, 0x2082082000ULL, 59},     {58, false, 0x20841000ULL, 59},        {63, false, 0x2020202020200ULL, 58},
};

}  // namespace

int main() {
  for (int rook = 0; rook < 2; ++rook) {
    std::printf("%s magics:\n", rook ? "rook" : "bishop");
    for (int sq = 0; sq < 64; ++sq) {
      const int(*dirs)[2] = rook ? rook_dirs : bishop_dirs;
      int shift = 64 - __builtin_popcountll(walk(sq, 0, dirs, true));
      uint64_t magic = 0;
      for (const Fixed& f : fixed)
        if (f.sq == sq && f.rook == bool(rook)) magic = f.magic, shift = f.shift;
      if (!magic) magic = find(sq, rook, shift);
      std::printf("0x%llxULL,%s", static_cast<unsigned long long>(magic), sq % 4 == 3 ? "\n" : " ");
    }
  }
}
