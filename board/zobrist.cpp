/*
 * Fills the hashing keys from one deterministic generator, whose four words feed each other on
 * every draw.
 */
#include "board/zobrist.h"

Key zobrist_piece[2][6][64];
Key zobrist_turn;
Key zobrist_castling[16];
Key zobrist_ep[64];

namespace {
constexpr uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

uint64_t Prng::next() {
  const uint64_t e = a - rotl(b, 7);
  a = b ^ rotl(c, 13);
  b = c + rotl(d, 37);
  c = d + e;
  d = e + a;
  return d;
}

// The order of draws fixes the values: adding or moving one changes all keys drawn after it.
void fill_zobrist_keys() {
  Prng prng;
  for (auto& color_keys : zobrist_piece)
    for (auto& piece_keys : color_keys)
      for (Key& key : piece_keys) key = prng.next();
  zobrist_turn = prng.next();
  for (Key& key : zobrist_castling) key = prng.next();
  for (Key& key : zobrist_ep) key = prng.next();
}
