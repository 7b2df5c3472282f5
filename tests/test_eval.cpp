/*
 * Tests the static evaluation in layers: single material terms, the game phase and its blend,
 * whole scores, colour symmetry and the pawn score cache. Term tests load a position, run one term
 * on an empty workspace and compare the middlegame (op) and endgame (eg) sums of each colour.
 * Whole scores are seen from the side to move, so a position and its colour-swapped mirror must
 * score the same. The pawn cache is global and outlives a test, so its entry is spoiled first
 * wherever a full computation is wanted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <sstream>
#include <vector>

#include "eval/pawns.h"
#include "tests/test_eval_util.h"

namespace {

// The same position with ranks mirrored and colours swapped.
std::string mirror_fen(const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side, castling, ep, rest;
  in >> placement >> side >> castling >> ep;
  // The rest keeps its leading space, as in " 0 3", so it can be appended to the en-passant field
  // without a separator.
  std::getline(in, rest);

  std::vector<std::string> ranks;
  std::stringstream ranks_in(placement);
  for (std::string rank; std::getline(ranks_in, rank, '/');) ranks.push_back(rank);
  std::reverse(ranks.begin(), ranks.end());
  std::string mirrored;
  for (const std::string& rank : ranks) mirrored += (mirrored.empty() ? "" : "/") + rank;

  auto swap_case = [](std::string text) {
    for (char& ch : text) ch = std::isupper(static_cast<unsigned char>(ch)) ? std::tolower(ch) : std::toupper(ch);
    return text;
  };
  // Mirrors the rank digit: '6' becomes '3' and '3' becomes '6'. A lone "-" is left alone by the
  // size test.
  if (ep.size() == 2) ep[1] = static_cast<char>('1' + '8' - ep[1]);
  // Swapping case turns "KQkq" into "kqKQ" without sorting it, which works because the FEN reader
  // takes castling letters in any order. Files are not mirrored, so king side stays king side.
  return swap_case(mirrored) + (side == "w" ? " b " : " w ") + (castling == "-" ? castling : swap_case(castling)) +
         " " + ep + rest;
}

// Forces the next probe of this position to miss.
void forget_pawn_entry(const Board& board) {
  PawnScoreEntry& entry = pawn_score_cache.entry_for(board.state->pawn_king_key);
  // The complement differs from the key in every bit, so the stored key cannot match this position
  // whatever the slot held before.
  entry.key = ~board.state->pawn_king_key;
}

int evaluate_fresh(const std::string& fen) {
  const Board& board = test_board(fen);
  // Spoiling comes after loading, since the slot is found through the loaded position's key, and
  // before evaluating, or an entry left by an earlier test could answer.
  forget_pawn_entry(board);
  return evaluate_position(board);
}

}  // namespace

TEST(EvaluationHelpers, MirrorFen) {
  EXPECT_EQ(mirror_fen("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"),
            "rnbqkbnr/pppp1ppp/8/8/3PpP2/8/PPP1P1PP/RNBQKBNR b kqKQ f3 0 3");
  EXPECT_EQ(mirror_fen("8/8/8/8/8/8/4P3/k3K3 b - - 5 9"), "K3k3/4p3/8/8/8/8/8/8 w - - 5 9");
}

TEST(MaterialTerms, PawnlessStrongerSideMeetsTheOtherHalfway) {
  // The integer rule takes half the lead, truncated, from the stronger side: 107 - 7 / 2 = 104.
  // The float rule truncates the mean, 103.5, to 103. They differ only when the lead is odd and
  // the mean positive; for -100 and -107 both give -103.
  EXPECT_EQ(pawnless_eg_integer(107, 100), 104);  // rounds the mean up
  EXPECT_EQ(pawnless_eg_float(107, 100), 103);    // toward zero
  EXPECT_EQ(pawnless_eg_integer(-100, -107), -103);
  EXPECT_EQ(pawnless_eg_float(-100, -107), -103);
  EXPECT_EQ(pawnless_eg_integer(108, 100), 104);
  EXPECT_EQ(pawnless_eg_float(108, 100), 104);
  EXPECT_EQ(pawnless_eg_integer(50, 50), 50);
  EXPECT_EQ(pawnless_eg_float(50, 50), 50);
  EXPECT_EQ(pawnless_eg_integer(300, -101), 300 - 200);
  EXPECT_EQ(pawnless_eg_float(300, -101), 99);
}

TEST(MaterialTerms, LeadOfSevenWithoutPawns) {
#if defined(VANTRAL_WIN32_FLOAT_PAWNLESS)
  // The mean of 329 and 322 is 325.5, truncated to 325, which is 4 below 329; the integer rule
  // below takes off 7 / 2 = 3.
  const int lowered = 4;
#else
  const int lowered = 3;
#endif
  // Endgame sums: white 24 (king e4) + 305 (knight a2) = 329, black 12 + 310 = 322.
  const std::string fen = "8/8/n2k4/8/4K3/8/N7/8 w - - 0 1";
  for (const std::string& text : {fen, mirror_fen(fen)}) {
    const Board& board = test_board(text);
    const Color stronger = text == fen ? WHITE : BLACK;
    EvalWorkspace ws = empty_workspace(board);
    add_material_terms(ws);
    // The board's own sums must keep the full 329: the reduction belongs in the workspace score
    // alone.
    EXPECT_EQ(board.state->psq[stronger].eg, 329);
    EXPECT_EQ(ws.score[stronger].eg, 329 - lowered) << text;
    EXPECT_EQ(ws.score[stronger ^ 1].eg, 322) << text;
    EXPECT_TRUE(ws.score[stronger].op == board.state->psq[stronger].op) << text;
  }
}

TEST(MaterialTerms, OnlyAStrongerSideWithoutPawnsIsTouched) {
  // Each row gives the expected {op, eg} for white, then for black. In the rook rows black's pawn
  // does not prevent the reduction, because only the stronger side's pawns matter.
  const TermCase cases[] = {
      // A tie names white, and a difference of 0 changes nothing.
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", {10, -24}, {10, -24}},
      // Black without pawns is behind: untouched; white has its pawn.
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", {100, 76}, {10, -24}},
      // White rook against a pawn: 525 - 449 / 2 (the win32 rule gives 300).
#if defined(VANTRAL_WIN32_FLOAT_PAWNLESS)
      {"4k3/4p3/8/8/8/8/8/R3K3 w - - 0 1", {550, 300}, {100, 76}},
#else
      {"4k3/4p3/8/8/8/8/8/R3K3 w - - 0 1", {550, 301}, {100, 76}},
#endif
  };
  for (const TermCase& c : cases) expect_term(c, add_material_terms);
}

TEST(MaterialTerms, BishopPairCountsOnceWhateverTheSquares) {
  struct Case {
    const char* fen;
    int white_bonus;
    int black_bonus;
  };
  // Both sides have pawns in every row, which keeps the pawnless rule out of these positions.
  // Three bishops earn the same 40 as two.
  const Case cases[] = {
      {"4k3/4p3/8/8/8/4B3/4P3/2B1K3 w - - 0 1", 40, 0},    // both on dark squares
      {"4k3/4p3/8/8/8/4B3/4P3/2B1KB2 w - - 0 1", 40, 0},   // three bishops
      {"4k3/4p3/8/8/8/8/4P3/2B1K3 w - - 0 1", 0, 0},
      {"2b1kb2/4p3/8/8/8/8/4P3/2B1K3 w - - 0 1", 0, 40},
      {START_FEN, 40, 40},
  };
  for (const Case& c : cases) {
    const Board& board = test_board(c.fen);
    EvalWorkspace ws = empty_workspace(board);
    add_material_terms(ws);
    EXPECT_EQ(ws.score[WHITE].op - board.state->psq[WHITE].op, c.white_bonus) << c.fen;
    EXPECT_EQ(ws.score[BLACK].op - board.state->psq[BLACK].op, c.black_bonus) << c.fen;
  }
  // With pawns on both sides the endgame part is untouched by the pawnless rule.
  const Board& board = test_board("4k3/4p3/8/8/8/4B3/4P3/2B1K3 w - - 0 1");
  EvalWorkspace ws = empty_workspace(board);
  add_material_terms(ws);
  EXPECT_EQ(ws.score[WHITE].eg - board.state->psq[WHITE].eg, 50);
}

TEST(Phase, MaterialPhase) {
  struct Case {
    const char* fen;
    int phase;
  };
  // The start position gives (3283 + 3283) * 1024 / 6796 = 989 after truncation. Pawns and kings
  // add nothing, hence the two zero rows.
  const Case cases[] = {
      {START_FEN, 989},
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1", 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
      // Two extra queens: (5283 + 3283) * 1024 / 6796, above the scale.
      {"rnbqkbnr/pppppppp/8/8/8/QQ6/2PPPPPP/RNBQKBNR w KQkq - 0 1", 1290},
  };
  for (const Case& c : cases) {
    EvalWorkspace ws = empty_workspace(test_board(c.fen));
    EXPECT_EQ(material_phase(ws), c.phase) << c.fen;
  }
  EXPECT_EQ(test_board(START_FEN).state->piece_psq[WHITE], 3283);
}

TEST(Phase, BlendRoundsTowardZeroAndIsNotClamped) {
  struct Case {
    int phase;
    PhaseScore us;
    PhaseScore them;
    int expected;
  };
  // The weights are phase for op and 1024 - phase for eg, so they add up to 1024 even at phase
  // 1290, where 100 and 100 still blend to 100. Truncating toward zero also makes swapping the two
  // sides flip only the sign, as the first two rows show.
  const Case cases[] = {
      {500, {3, -5}, {0, 0}, -1},  // (1500 - 2620) / 1024, not -2
      {500, {0, 0}, {3, -5}, 1},
      {0, {900, -7}, {0, 0}, -7},
      {1024, {-7, 900}, {0, 0}, -7},
      {1024, {100, 0}, {40, 0}, 60},
      {1290, {0, 1024}, {0, 0}, -266},  // the endgame enters with a negative weight
      {1290, {100, 100}, {0, 0}, 100},
  };
  for (Color side : {WHITE, BLACK}) {
    // The board supplies only the side to move; both scores are overwritten below, and the result
    // must be relative to that side.
    const Board& board = test_board(side == WHITE ? "4k3/8/8/8/8/8/8/4K3 w - - 0 1" : "4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    for (const Case& c : cases) {
      EvalWorkspace ws = empty_workspace(board);
      ws.score[side] = c.us;
      ws.score[side ^ 1] = c.them;
      EXPECT_EQ(blend_phase_scores(ws, c.phase), c.expected) << c.phase << " " << side;
    }
  }
}

TEST(Evaluation, WorkedTotals) {
  // King and pawn against king, phase 0: the endgame difference alone.
  // White eg 76 - 20 (isolated) + 4 (passer on its second rank) against -24.
  EXPECT_EQ(evaluate_fresh("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"), 84);
  // The same 84 points for white, negated because black is to move.
  EXPECT_EQ(evaluate_fresh("4k3/8/8/8/8/8/4P3/4K3 b - - 0 1"), -84);
  // A pawn the lone king cannot catch: eg 28 - 20 + 4 + 549 against -72.
  // With black to move the king is in time and the pawn gets nothing more.
  EXPECT_EQ(evaluate_fresh("7k/8/8/8/8/8/P7/K7 w - - 0 1"), 633);
  // White's endgame sum is 28 - 20 + 4 = 12 against -72, so 84 for white and -84 for black to
  // move.
  EXPECT_EQ(evaluate_fresh("7k/8/8/8/8/8/P7/K7 b - - 0 1"), -84);
  // A knight against the bare king on g1, phase 51: black's pawnless lead
  // shrinks (eg 263 to 108, or 107 on win32), the knight's eight squares
  // give +16, shelter costs 139 and 102 and the knight's attack on f2 -9.
#if defined(VANTRAL_WIN32_FLOAT_PAWNLESS)
  EXPECT_EQ(evaluate_fresh("k7/8/8/8/4n3/8/8/6K1 w - - 0 1"), -182);
#else
  EXPECT_EQ(evaluate_fresh("k7/8/8/8/4n3/8/8/6K1 w - - 0 1"), -183);
#endif
  // The side to move in check by a knight: its king hangs (-629/-633).
  EXPECT_EQ(evaluate_fresh("k7/8/8/8/8/1n6/8/K7 w - - 0 1"), -813);
  EXPECT_EQ(evaluate_fresh(START_FEN), 0);
  EXPECT_EQ(evaluate_fresh("4k3/8/8/8/8/8/8/4K3 w - - 0 1"), 0);
}

TEST(Evaluation, ColourMirroredPositionsAgree) {
  // Besides ordinary positions the list has a phase above 1024, passers one step from promotion, a
  // king in check, and a bishop and a knight stuck in enemy corners.
  const char* const fens[] = {
      START_FEN,
      "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
      "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "rnbqkbnr/pppppppp/8/8/8/QQ6/2PPPPPP/RNBQKBNR w KQkq - 0 1",
      "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
      "r4rk1/pp3ppp/2n5/3p4/3P4/2N5/PP3PPP/R4RK1 b - - 0 15",
      "8/8/n2k4/8/4K3/8/N7/8 w - - 0 1",
      "4k3/4p3/8/8/8/8/8/R3K3 b - - 0 1",
      "7k/8/8/P7/8/8/8/1K6 b - - 0 1",
      "8/4P3/8/8/8/8/8/K6k w - - 0 1",
      "k6K/8/8/8/8/8/4p3/8 b - - 0 1",
      "2k5/B1p5/1p6/8/8/8/8/K7 w - - 0 1",
      "N2k4/p7/8/8/8/8/8/K7 w - - 0 1",
      "k7/8/8/4p3/3Q4/2P5/8/K7 w - - 0 1",
      "k7/8/8/8/8/1n6/8/K7 w - - 0 1",
      "k4r2/5r2/8/8/8/8/8/6K1 w - - 0 1",
      "k7/8/8/3P4/4p3/8/2P5/K7 b - - 0 1",
      "1r4k1/p4ppp/1p1q4/2pPp3/2P1P3/1P3Q1P/P5P1/5RK1 w - - 0 25",
      "8/pp3k2/2p1p1p1/3pP1P1/3P3P/2P5/PP3K2/8 b - - 0 40",
  };
  for (const char* fen : fens) {
    const int score = evaluate_fresh(fen);
    // No sign change is needed, since the mirror swaps the side to move along with the colours.
    EXPECT_EQ(evaluate_fresh(mirror_fen(fen)), score) << fen;
  }
}

namespace {

// A random placement the board accepts often: two kings, up to 24 other
// pieces, pawns off the first and last ranks, random castling rights.
std::string random_fen(std::mt19937& rng) {
  char squares[64];
  std::fill(squares, squares + 64, ' ');
  squares[rng() % 64] = 'K';
  for (;;) {
    const unsigned s = rng() % 64;
    if (squares[s] == ' ') {
      squares[s] = 'k';
      break;
    }
  }
  const int extra = static_cast<int>(rng() % 25);
  int pawns[2] = {0, 0};
  for (int i = 0; i < extra; ++i) {
    // Square, colour and letter are drawn in separate statements and before any rejection, so the
    // order of draws is fixed and a given seed yields the same positions. A rejected draw is not
    // repeated, so a position may hold fewer than the chosen number of extra pieces.
    const unsigned s = rng() % 64;
    const int color = static_cast<int>(rng() % 2);
    char letter = "PPPPNBRQ"[rng() % 8];
    if (squares[s] != ' ') continue;
    // Indexes below 8 are the first rank and those from 56 the last, where the board refuses
    // pawns, as it does more than eight of one colour.
    if (letter == 'P' && (s < 8 || s >= 56 || pawns[color] == 8)) continue;
    if (letter == 'P') ++pawns[color];
    squares[s] = color == WHITE ? letter : static_cast<char>(std::tolower(letter));
  }
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const char piece = squares[rank * 8 + file];
      if (piece == ' ') {
        ++empty;
        continue;
      }
      // A run of empty squares is written out before the piece that ends it; a run reaching the
      // h-file is written after the loop.
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += piece;
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (rank) fen += '/';
  }
  fen += rng() % 2 ? " w " : " b ";
  std::string castling;
  const unsigned rights = rng() % 16;
  // Bit i selects letter i, so 5 gives "Kk". The rights need not fit the kings and rooks, because
  // the board keeps them as read.
  for (int i = 0; i < 4; ++i)
    if (rights & (1u << i)) castling += "KQkq"[i];
  return fen + (castling.empty() ? "-" : castling) + " - 0 1";
}

}  // namespace

TEST(Evaluation, RandomPositionsAgreeWithTheirMirrors) {
  std::mt19937 rng(20261221);
  static Board board;
  int accepted = 0;
  for (int i = 0; i < 2000; ++i) {
    const std::string fen = random_fen(rng);
    // Random placements can be unplayable, for example with adjacent kings or the side not to move
    // in check; these are skipped.
    if (!board.set_fen(fen)) continue;
    ++accepted;
    forget_pawn_entry(board);
    const int score = evaluate_position(board);
    // A refusal here is a failure, not a skip: whatever the board accepts for one colour it must
    // accept for the other.
    ASSERT_TRUE(board.set_fen(mirror_fen(fen))) << fen;
    forget_pawn_entry(board);
    EXPECT_EQ(evaluate_position(board), score) << fen;
  }
  // Without this floor the test would pass even if the board refused every position and nothing
  // was compared.
  EXPECT_GT(accepted, 700);
}

TEST(PawnCache, HitGivesTheSameScoreAndLeavesTheEntry) {
  const char* const fens[] = {
      START_FEN,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "k7/8/8/3P4/4p3/8/2P5/K7 b - - 0 1",
      "8/pp3k2/2p1p1p1/3pP1P1/3P3P/2P5/PP3K2/8 b - - 0 40",
  };
  for (const char* fen : fens) {
    const Board& board = test_board(fen);
    const Key key = board.state->pawn_king_key;
    forget_pawn_entry(board);
    const int miss = evaluate_position(board);
    // Taken as a copy, because a reference would follow any change made by the second evaluation
    // and the comparisons below would prove nothing.
    const PawnScoreEntry stored = pawn_score_cache.entry_for(key);
    EXPECT_EQ(stored.key, key) << fen;
    // The entry is not spoiled this time, so this call finds the key stored by the previous one.
    EXPECT_EQ(evaluate_position(board), miss) << fen;
    const PawnScoreEntry& after = pawn_score_cache.entry_for(key);
    EXPECT_EQ(after.key, stored.key) << fen;
    EXPECT_EQ(after.op, stored.op) << fen;
    EXPECT_EQ(after.eg, stored.eg) << fen;
    EXPECT_EQ(after.passed, stored.passed) << fen;
  }
}

TEST(PawnCache, HitCreditsTheNetValueToWhite) {
  // White: shelter 84, isolated e2 20 / 20, passer +4; black: shelter 129.
  const Board& board = test_board("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  forget_pawn_entry(board);
  EvalWorkspace miss = empty_workspace(board);
  add_pawn_terms(miss);
  // White's op is -(84 + 20) = -104 and its eg -20 + 4 = -16, each colour holding its own terms
  // after a miss.
  EXPECT_EQ(phase_text(miss.score[WHITE]), phase_text({-104, -16}));
  EXPECT_EQ(phase_text(miss.score[BLACK]), phase_text({-129, 0}));
  const PawnScoreEntry& entry = pawn_score_cache.entry_for(board.state->pawn_king_key);
  // The entry stores white minus black: -104 + 129 = 25.
  EXPECT_EQ(entry.op, 25);
  EXPECT_EQ(entry.eg, -16);
  EXPECT_EQ(entry.passed, bb({E2}));

  EvalWorkspace hit = empty_workspace(board);
  add_pawn_terms(hit);
  // After a hit white holds the whole difference and black nothing. The balance matches the miss,
  // but the separate sums do not, so code running after the pawn terms may rely only on the
  // difference.
  EXPECT_EQ(phase_text(hit.score[WHITE]), phase_text({25, -16}));
  EXPECT_EQ(phase_text(hit.score[BLACK]), phase_text({0, 0}));
}

TEST(PawnCache, PositionsWithTheSamePawnsAndKingsShareAnEntry) {
  const std::string with_rooks = "r3k3/pp6/8/8/8/8/PP6/R3K3 w - - 0 1";
  const std::string without = "4k3/pp6/8/8/8/8/PP6/4K3 w - - 0 1";
  const int fresh = evaluate_fresh(without);

  const Board& board = test_board(with_rooks);
  const Key key = board.state->pawn_king_key;
  // Needed because evaluating the rookless position above has already filled this slot under the
  // same key; otherwise the position with rooks would hit and store nothing itself.
  forget_pawn_entry(board);
  evaluate_position(board);
  const PawnScoreEntry stored = pawn_score_cache.entry_for(key);

  const Board& same_pawns = test_board(without);
  EXPECT_EQ(same_pawns.state->pawn_king_key, key);
  // Nothing is spoiled before this call, so the pawn terms come from the entry stored with the
  // rooks on the board, and the total must still equal the fresh one.
  EXPECT_EQ(evaluate_position(same_pawns), fresh);
  EXPECT_EQ(pawn_score_cache.entry_for(key).op, stored.op);
  EXPECT_EQ(pawn_score_cache.entry_for(key).eg, stored.eg);
}

TEST(PawnCache, AnotherKeyInTheSameSlotIsReplaced) {
  const std::string fen = "8/pp3k2/2p1p1p1/3pP1P1/3P3P/2P5/PP3K2/8 b - - 0 40";
  const int fresh = evaluate_fresh(fen);
  const Board& board = test_board(fen);
  const Key key = board.state->pawn_king_key;
  // A reference to the live slot: the test plants a foreign entry through it and later reads what
  // the evaluation stored there.
  PawnScoreEntry& entry = pawn_score_cache.entry_for(key);
  const PawnScoreEntry good = entry;

  // An older position whose key shares the low 16 bits.
  entry = PawnScoreEntry{key ^ 0x10000, 12345, -777, ~Bitboard(0)};
  // The planted key differs in bit 16 alone, so it falls into the same slot, and only a comparison
  // of the whole key keeps 12345 and -777 out of the score.
  EXPECT_EQ(evaluate_position(board), fresh);
  EXPECT_EQ(entry.key, key);
  EXPECT_EQ(entry.op, good.op);
  EXPECT_EQ(entry.eg, good.eg);
  EXPECT_EQ(entry.passed, good.passed);
}
