/*
 * Pins the hash keys to fixed values, so a change to the generator or to the order of its draws
 * fails here. The key tables must be filled before these tests run.
 */
#include <gtest/gtest.h>

#include <set>

#include "board/bitboard.h"
#include "board/zobrist.h"

TEST(Zobrist, GeneratorStartsFromItsFixedState) {
  Prng prng;
  EXPECT_EQ(prng.next(), 0xa23f7e2075fc0663ULL);
  EXPECT_EQ(prng.next(), 0x87e7fbeca8338670ULL);
}

TEST(Zobrist, KeysComeFromTheDrawsInTheirFixedOrder) {
  // The same two values as the generator's first draws: the piece keys come first.
  EXPECT_EQ(zobrist_piece[WHITE][PAWN][0], 0xa23f7e2075fc0663ULL);
  EXPECT_EQ(zobrist_piece[WHITE][PAWN][1], 0x87e7fbeca8338670ULL);
  EXPECT_EQ(zobrist_piece[BLACK][KING][63], 0xa7fdb602fee4ae2bULL);
  EXPECT_EQ(zobrist_turn, 0x2293b4795151a4f1ULL);
  EXPECT_EQ(zobrist_castling[0], 0xd05ca25e6dc12045ULL);
  EXPECT_EQ(zobrist_ep[63], 0xa5f98f59c0ff2caeULL);
}

TEST(Zobrist, AllKeysAreDistinctAndNonZero) {
  std::set<Key> keys;
  for (auto& by_color : zobrist_piece)
    for (auto& by_piece : by_color)
      for (Key k : by_piece) keys.insert(k);
  keys.insert(zobrist_turn);
  for (Key k : zobrist_castling) keys.insert(k);
  for (Key k : zobrist_ep) keys.insert(k);
  // 2 * 6 * 64 = 768 piece keys, 1 for the turn, 16 for castling and 64 for en passant.
  EXPECT_EQ(keys.size(), 849u);
  EXPECT_EQ(keys.count(0), 0u);
}

TEST(Zobrist, SecondInitialisationDrawsNothing) {
  const Key before = zobrist_ep[63] ^ zobrist_piece[BLACK][QUEEN][27];
  init_bitboard_tables();
  EXPECT_EQ(zobrist_ep[63] ^ zobrist_piece[BLACK][QUEEN][27], before);
}
