#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/movetext.h"
#include "tests/test_util.h"

namespace {

using MoveTexts = std::vector<std::string>;

MoveTexts texts(const MoveList& moves) {
  MoveTexts result;
  for (const Move m : moves) result.push_back(move_to_uci(m));
  return result;
}

// What `write` puts into an empty list, as texts.
template <typename Writer>
MoveTexts texts_written_by(Writer write) {
  MoveList moves;
  moves.fill(write);
  return texts(moves);
}

MoveTexts legal_moves(const Board& board) { return texts(MoveList(board)); }

MoveTexts quiet_checks(const Board& board) {
  return texts_written_by([&board](Move* list) { return generate_quiet_checks(board, list); });
}

// The moves of `all` that start on `from`, in list order.
MoveTexts from_square(const MoveTexts& all, const std::string& from) {
  MoveTexts result;
  for (const std::string& m : all)
    if (m.compare(0, 2, from) == 0) result.push_back(m);
  return result;
}

bool contains(const MoveTexts& all, const std::string& move) {
  return std::find(all.begin(), all.end(), move) != all.end();
}

bool has_kind(const Board& board, int kind) {
  const MoveList moves(board);
  return std::any_of(moves.begin(), moves.end(), [kind](Move m) { return m.flag() == kind; });
}

}  // namespace

TEST(MoveGeneration, InitialPositionKnightsThenPawnsByDestination) {
  const MoveTexts expected = {"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "b2b3", "c2c3", "d2d3", "e2e3", "f2f3",
                              "g2g3", "h2h3", "a2a4", "b2b4", "c2c4", "d2d4", "e2e4", "f2f4", "g2g4", "h2h4"};
  EXPECT_EQ(legal_moves(test_board(START_FEN)), expected);
}

TEST(MoveGeneration, QueenLineMovesAmongRooksAndDiagonalMovesLater) {
  const MoveTexts moves = legal_moves(test_board("4k3/8/8/8/8/8/4K3/R2Q3R w - - 0 1"));
  const MoveTexts expected = {
      // line movers by origin: a1, d1, h1
      "a1b1", "a1c1", "a1a2", "a1a3", "a1a4", "a1a5", "a1a6", "a1a7", "a1a8",  //
      "d1b1", "d1c1", "d1e1", "d1f1", "d1g1", "d1d2", "d1d3", "d1d4", "d1d5", "d1d6", "d1d7", "d1d8",
      "h1e1", "h1f1", "h1g1", "h1h2", "h1h3", "h1h4", "h1h5", "h1h6", "h1h7", "h1h8",
      // diagonal movers
      "d1c2", "d1b3", "d1a4",
      // king steps (d3, e3, f3 are not attacked; the black king is far)
      "e2e1", "e2f1", "e2d2", "e2f2", "e2d3", "e2e3", "e2f3"};
  EXPECT_EQ(moves, expected);
}

TEST(MoveGeneration, PawnCaptureFromTheHSideComesFirst) {
  const MoveTexts moves = legal_moves(test_board("4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1"));
  const MoveTexts pawns(moves.end() - 4, moves.end());
  EXPECT_EQ(pawns, (MoveTexts{"c4c5", "e4d5", "c4d5", "e4e5"}));

  // Black captures on d4 from e5 (the h-side pawn) before c5.
  const MoveTexts black = legal_moves(test_board("4k3/8/8/2p1p3/3P4/8/8/4K3 b - - 0 1"));
  const MoveTexts black_pawns(black.end() - 4, black.end());
  EXPECT_EQ(black_pawns, (MoveTexts{"c5c4", "e5d4", "c5d4", "e5e4"}));
}

TEST(MoveGeneration, PromotionsQueenFirstAndAllOnlyWhenAsked) {
  Board& board = test_board("8/3P4/8/8/8/8/k7/4K3 w - - 0 1");
  EXPECT_EQ(from_square(legal_moves(board), "d7"), (MoveTexts{"d7d8q", "d7d8n", "d7d8r", "d7d8b"}));

  EXPECT_EQ(texts_written_by([&board](Move* list) {
              return generate_pawn_moves(board, ~board.color_bb[WHITE], list, false);
            }),
            (MoveTexts{"d7d8q"}));

  // Capturing promotions toward both sides, by destination.
  Board& captures = test_board("2r1r3/3P4/8/8/8/8/k7/7K w - - 0 1");
  EXPECT_EQ(from_square(legal_moves(captures), "d7"),
            (MoveTexts{"d7c8q", "d7c8n", "d7c8r", "d7c8b", "d7d8q", "d7d8n", "d7d8r", "d7d8b", "d7e8q", "d7e8n",
                       "d7e8r", "d7e8b"}));
}

TEST(MoveGeneration, TacticalRequestsOfTheMoveOrdering) {
  // Captures by pieces and king, then pawn captures and queen promotions only.
  Board& board = test_board("r3k3/1P6/8/3p4/4P3/2n5/8/R3K2R w - - 0 1");
  const Bitboard enemies = board.color_bb[BLACK];
  EXPECT_EQ(texts_written_by([&](Move* list) { return generate_piece_moves(board, enemies, list, true); }),
            (MoveTexts{"a1a8"}));
  const Bitboard pawn_targets = enemies | promotion_rank[WHITE];
  EXPECT_EQ(texts_written_by([&](Move* list) { return generate_pawn_moves(board, pawn_targets, list, false); }),
            (MoveTexts{"e4d5", "b7a8q", "b7b8q"}));
}

struct KindCase {
  const char* name;
  const char* fen;
  const char* move;
  bool generated;
};

class SpecialMoves : public ::testing::TestWithParam<KindCase> {};

TEST_P(SpecialMoves, GeneratedExactlyWhenLegal) {
  const KindCase& c = GetParam();
  EXPECT_EQ(contains(legal_moves(test_board(c.fen)), c.move), c.generated) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    MoveGeneration, SpecialMoves,
    ::testing::Values(
        // En passant and the exposure of the king.
        KindCase{"ep_both_pawns_leave_rank", "8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1", "b5c6", false},
        KindCase{"ep_rook_elsewhere", "4k2r/8/8/KPp5/8/8/8/8 w - c6 0 1", "b5c6", true},
        KindCase{"ep_victim_shields_diagonal", "4k3/5b2/8/3pP3/8/1K6/8/8 w - d6 0 1", "e5d6", false},
        KindCase{"ep_black_captures", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3", true},
        KindCase{"ep_pawn_pinned_on_file", "3rk3/8/8/2pP4/8/8/8/3K4 w - c6 0 1", "d5c6", false},
        KindCase{"ep_pawn_pinned_on_file_pushes", "3rk3/8/8/2pP4/8/8/8/3K4 w - c6 0 1", "d5d6", true},
        KindCase{"ep_along_the_pin_diagonal", "b3k3/8/8/2pP4/8/5K2/8/8 w - c6 0 1", "d5c6", true},
        // Pins.
        KindCase{"pinned_rook_takes_pinner", "4r1k1/8/8/8/1b2R3/8/3N4/4K3 w - - 0 1", "e4e8", true},
        KindCase{"pinned_rook_leaves_line", "4r1k1/8/8/8/1b2R3/8/3N4/4K3 w - - 0 1", "e4d4", false},
        KindCase{"pinned_pawn_captures_pinner", "4k3/8/8/8/8/2b5/3P4/4K3 w - - 0 1", "d2c3", true},
        KindCase{"pinned_pawn_pushes_off_diagonal", "4k3/8/8/8/8/2b5/3P4/4K3 w - - 0 1", "d2d3", false},
        // Castling through attacked or occupied squares.
        KindCase{"oo_free", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", true},
        KindCase{"ooo_free", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", true},
        KindCase{"ooo_b_square_attacked", "1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", true},
        KindCase{"ooo_b_square_occupied", "4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", "e1c1", false},
        KindCase{"ooo_c_square_attacked", "2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", false},
        KindCase{"ooo_d_square_attacked", "3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", false},
        KindCase{"oo_f_square_attacked", "4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", false},
        KindCase{"oo_g_square_attacked", "4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", false},
        KindCase{"oo_f_square_occupied", "4k3/8/8/8/8/8/8/R3KB1R w KQ - 0 1", "e1g1", false},
        KindCase{"oo_rook_attacked_only", "4k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", true},
        KindCase{"black_ooo", "r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", true},
        KindCase{"no_right_no_castling", "r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "e1g1", false}),
    [](const ::testing::TestParamInfo<KindCase>& case_info) { return std::string(case_info.param.name); });

TEST(MoveGeneration, PinnedKnightHasNoMovesAndPinnedRookStaysOnItsLine) {
  const MoveTexts moves = legal_moves(test_board("4r1k1/8/8/8/1b2R3/8/3N4/4K3 w - - 0 1"));
  EXPECT_TRUE(from_square(moves, "d2").empty());
  EXPECT_EQ(from_square(moves, "e4"), (MoveTexts{"e4e2", "e4e3", "e4e5", "e4e6", "e4e7", "e4e8"}));
}

TEST(Evasions, KingDoesNotStepAlongTheCheckingLine) {
  // e5 is attacked; e3 is on the rook's line behind the king.
  EXPECT_EQ(legal_moves(test_board("4r2k/8/8/8/4K3/8/8/8 w - - 0 1")),
            (MoveTexts{"e4d3", "e4f3", "e4d4", "e4f4", "e4d5", "e4f5"}));
}

TEST(Evasions, KingTakesAnUndefendedCheckerOnly) {
  EXPECT_EQ(legal_moves(test_board("7k/8/8/4r3/4K3/8/8/8 w - - 0 1")),
            (MoveTexts{"e4d3", "e4f3", "e4d4", "e4f4", "e4e5"}));
  EXPECT_FALSE(contains(legal_moves(test_board("8/8/5k2/4r3/4K3/8/8/8 w - - 0 1")), "e4e5"));
}

TEST(Evasions, DoubleCheckLeavesOnlyKingSteps) {
  // Rook e8 and bishop b4 both check; a8xe8 would take one checker only.
  EXPECT_EQ(legal_moves(test_board("R3r2k/8/8/8/1b6/8/8/4K3 w - - 0 1")), (MoveTexts{"e1d1", "e1f1", "e1f2"}));
}

TEST(Evasions, KingStepsThenCapturesAndBlocksInPieceOrder) {
  // Bishop b4 checks along c3-d2: knights, line movers, diagonal movers, then pawns.
  EXPECT_EQ(legal_moves(test_board("4k3/8/8/8/1b1Q4/P6R/N1P5/4K3 w - - 0 1")),
            (MoveTexts{"e1d1", "e1f1", "e1e2", "e1f2", "a2c3", "a2b4", "h3c3", "d4d2", "d4b4", "d4c3", "c2c3",
                       "a3b4"}));
}

TEST(Evasions, EnPassantCaptureOfTheCheckingPawn) {
  const MoveTexts moves = legal_moves(test_board("4k3/8/8/3pP3/4K3/8/8/8 w - d6 0 1"));
  EXPECT_TRUE(contains(moves, "e5d6"));
  EXPECT_TRUE(contains(moves, "e4d5"));
  // The same capture would open the bishop's diagonal onto the king.
  EXPECT_FALSE(contains(legal_moves(test_board("4k3/5b2/8/3pP3/2K5/8/8/8 w - d6 0 1")), "e5d6"));
}

TEST(Evasions, EnPassantDoesNotAnswerAnotherPawnsCheck) {
  // Positions no game reaches: the check comes from one pawn while the
  // en-passant square names another pawn's double step.
  EXPECT_EQ(legal_moves(test_board("b3k3/8/8/2pP4/2p5/1B1K1N2/6Np/8 w - c6 0 1")),
            (MoveTexts{"d3c2", "d3d2", "d3e2", "d3c3", "d3e3", "d3c4", "d3e4", "b3c4"}));
  EXPECT_EQ(legal_moves(test_board("7k/8/8/1PpP1n2/8/3b2p1/7K/8 w - c6 0 1")),
            (MoveTexts{"h2g1", "h2h1", "h2g2", "h2h3"}));
  EXPECT_FALSE(has_kind(test_board("8/8/5k2/4P3/pPp5/7r/r7/6K1 b - b3 0 1"), EN_PASSANT));
}

TEST(QuietChecks, PawnPushesOntoTheKingsFrontDiagonals) {
  EXPECT_EQ(quiet_checks(test_board("8/8/8/4k3/8/5P2/3P4/4K3 w - - 0 1")), (MoveTexts{"d2d4", "f3f4"}));
  // No pawn two ranks below next to the king's file: the pawn part is not tried.
  EXPECT_EQ(quiet_checks(test_board("8/8/8/4k3/8/8/3P1P2/4K3 w - - 0 1")), MoveTexts{});
}

TEST(QuietChecks, DiscoveringPieceMovesAnywhereOffTheLine) {
  EXPECT_EQ(quiet_checks(test_board("4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1")),
            (MoveTexts{"e4d2", "e4f2", "e4c3", "e4g3", "e4c5", "e4g5", "e4d6", "e4f6"}));
  // A rook on a bishop's diagonal leaves it with every move.
  EXPECT_EQ(quiet_checks(test_board("7k/8/8/8/3R4/8/8/B3K3 w - - 0 1")),
            (MoveTexts{"d4d1", "d4d2", "d4d3", "d4a4", "d4b4", "d4c4", "d4e4", "d4f4", "d4g4", "d4h4", "d4d5",
                       "d4d6", "d4d7", "d4d8"}));
  // A bishop on a rook's file: every diagonal move leaves the file.
  EXPECT_EQ(quiet_checks(test_board("4k3/8/8/8/4B3/8/8/K3R3 w - - 0 1")),
            (MoveTexts{"e4b1", "e4h1", "e4c2", "e4g2", "e4d3", "e4f3", "e4d5", "e4f5", "e4c6", "e4g6", "e4b7",
                       "e4h7", "e4a8"}));
  // A pawn that only uncovers the check gets nothing.
  EXPECT_EQ(quiet_checks(test_board("7k/8/8/8/3P4/8/8/B3K3 w - - 0 1")), MoveTexts{});
}

TEST(QuietChecks, PinnedPieceChecksOnlyAlongItsPin) {
  EXPECT_EQ(quiet_checks(test_board("4k3/8/8/8/3R4/8/8/K7 w - - 0 1")), (MoveTexts{"d4e4", "d4d8"}));
  EXPECT_EQ(quiet_checks(test_board("4k3/6b1/8/8/3R4/8/8/K7 w - - 0 1")), MoveTexts{});
}

TEST(QuietChecks, KindOrderKnightsBishopsRooksQueens) {
  // Each queen appears once, with its line and diagonal checks together.
  EXPECT_EQ(quiet_checks(test_board("3k4/8/8/N7/8/8/8/QRB1K3 w - - 0 1")),
            (MoveTexts{"a5c6", "a5b7", "c1g5", "b1b8", "a1d4", "a1f6", "a1h8"}));
}

TEST(GeneratorGuards, CastlingNeedsKingAndRookOnTheirSquares) {
  // Rights read from the text although the pieces contradict them.
  const char* fens[] = {
      "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1",   // no rooks
      "4k3/8/8/8/8/8/8/R2K3R w KQ - 0 1",   // king off e1
      "4k3/8/8/8/8/8/8/4KB1N w K - 0 1",   // knight on the rook's corner
      "r3k2r/8/8/8/8/8/8/4K3 w kq - 0 1",   // black's rooks for white's rights
      "4k3/8/8/8/8/8/8/RK5R w KQ - 0 1",    // king on b1
      "1k6/8/8/8/8/8/8/4K3 b kq - 0 1",
  };
  for (const char* fen : fens) {
    Board& board = test_board(fen);
    EXPECT_FALSE(has_kind(board, CASTLING)) << fen;
    EXPECT_EQ(count_legal_moves(board), static_cast<int>(legal_moves(board).size())) << fen;
  }
  // A rook that reaches an empty corner later is no unmoved rook.
  Board& arriving = test_board("4k3/7R/8/8/8/8/8/4K3 w K - 0 1");
  arriving.play_move(parse_move(arriving, "h7h1"));
  arriving.play_move(parse_move(arriving, "e8d8"));
  EXPECT_FALSE(has_kind(arriving, CASTLING));
  EXPECT_EQ(arriving.to_fen(), "3k4/8/8/8/8/8/8/4K2R w - - 2 2");
  // One rook missing: only the other side's castling remains.
  EXPECT_EQ(from_square(legal_moves(test_board("4k3/8/8/8/8/8/8/4K2R w KQkq - 0 1")), "e1"),
            (MoveTexts{"e1g1", "e1d1", "e1f1", "e1d2", "e1e2", "e1f2"}));
  EXPECT_EQ(from_square(legal_moves(test_board("r3k3/8/8/8/8/8/8/4K3 b kq - 0 1")), "e8").front(), "e8c8");
}

TEST(GeneratorGuards, EnPassantNeedsAConsistentSquare) {
  struct Case {
    const char* fen;
    const char* move;
  };
  const Case cases[] = {
      {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", "e5d6"},    // no pawn to take
      {"4k3/3n4/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6"},  // the pawn cannot have come from d7
      {"4k3/8/8/8/3pP3/8/8/4K3 w - d3 0 1", "e4d3"},    // wrong rank for white to move
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d5 0 1", "e5d5"},    // the square holds the pawn itself
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d6 0 1", "e4d3"},    // wrong rank for black to move
  };
  for (const Case& c : cases) {
    Board& board = test_board(c.fen);
    EXPECT_FALSE(has_kind(board, EN_PASSANT)) << c.fen;
    EXPECT_FALSE(contains(legal_moves(board), c.move)) << c.fen;
    EXPECT_EQ(count_legal_moves(board), static_cast<int>(legal_moves(board).size())) << c.fen;
  }
  // A push onto a bogus ep square stays a plain push.
  Board& push = test_board("4k3/8/8/4P3/8/8/8/4K3 w - e6 0 1");
  const MoveList moves(push);
  const Move* e5e6 = std::find_if(moves.begin(), moves.end(), [](Move m) { return move_to_uci(m) == "e5e6"; });
  ASSERT_NE(e5e6, moves.end());
  EXPECT_EQ(e5e6->flag(), NORMAL);
  // In check by a pawn, a bogus ep square must not admit a push that leaves the check.
  EXPECT_FALSE(contains(legal_moves(test_board("4k3/8/8/2Pp4/4K3/8/8/8 w - c6 0 1")), "c5c6"));
}

TEST(MoveGeneration, EveryMoveLeavesTheMoverOutOfCheck) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
      "4k3/5b2/8/3pP3/2K5/8/8/8 w - d6 0 1",
      "R3r2k/8/8/8/1b6/8/8/4K3 w - - 0 1",
      "b3k3/8/8/2pP4/2p5/1B1K1N2/6Np/8 w - c6 0 1",  // check by one pawn, en passant of another
      "8/8/5k2/4P3/pPp5/7r/r7/6K1 b - b3 0 1",
  };
  for (const char* fen : fens) {
    Board& board = test_board(fen);
    const Color us = board.turn;
    for (const Move m : MoveList(board)) {
      board.play_move(m);
      EXPECT_EQ(board.compute_checkers(us), 0u) << fen << " " << move_to_uci(m);
      board.undo_move();
    }
  }
}

TEST(MoveGeneration, CountMatchesTheListInEveryKindOfPosition) {
  const char* fens[] = {
      START_FEN,
      "4k3/8/8/3pP3/4K3/8/8/8 w - d6 0 1",
      "8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1",
      "4k3/8/8/8/8/2b5/3P4/4K3 w - - 0 1",
      "4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1",
      "8/3P4/8/8/8/8/k7/4K3 w - - 0 1",
      "b3k3/8/8/8/8/8/6P1/7K w - - 0 1",  // pinned pawn on a diagonal
      "2r1r3/3P4/8/8/8/8/k7/7K w - - 0 1",
      "4k3/8/8/8/1b1Q4/P6R/N1P5/4K3 w - - 0 1",
  };
  for (const char* fen : fens) {
    Board& board = test_board(fen);
    EXPECT_EQ(count_legal_moves(board), MoveList(board).size()) << fen;
  }
}

namespace {

// Every raw move from one of the mover's squares (all kinds and promotion
// bits), and a spread of other raw values, against generator membership.
void expect_legality_matches_generation(const Board& board, const std::string& where) {
  bool generated[1 << 16] = {};
  for (const Move m : MoveList(board)) generated[m.bits] = true;
  for (uint32_t raw = 0; raw < (1u << 16); ++raw) {
    const bool from_own = board.color_bb[board.turn] & square_bb(raw & 63);
    if (!from_own && raw % 97 != 0) continue;
    const Move m(static_cast<uint16_t>(raw));
    if (is_legal_move(board, m) != generated[raw]) {
      ADD_FAILURE() << where << " " << board.to_fen() << " raw " << raw << " " << move_to_uci(m) << " generated "
                    << generated[raw];
      return;
    }
  }
}

}  // namespace

TEST(MoveLegality, AgreesWithTheGeneratorAlongPlayouts) {
  const char* fens[] = {
      START_FEN,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "4k3/8/8/3pP3/4K3/8/8/8 w - d6 0 1",      // en passant out of a pawn check
      "8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1",       // en passant would expose the king
      "4k3/5b2/8/3pP3/2K5/8/8/8 w - d6 0 1",    // en passant blocks a bishop check
      "4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1",     // in check with castling rights
      "2r1r3/3P4/8/8/8/8/k7/7K w - - 0 1",      // capturing promotions
      "R3r2k/8/8/8/1b6/8/8/4K3 w - - 0 1",
      "4k3/8/8/8/8/8/8/R2K3R w KQ - 0 1",       // rights that the pieces contradict
      "4k3/8/8/4P3/8/8/8/4K3 w - e6 0 1",       // a bogus en-passant square
      "4k3/8/8/2Pp4/4K3/8/8/8 w - c6 0 1",
      "4k3/8/8/1ppP4/2p5/3K4/8/8 w - c6 0 1",   // check by one pawn, en passant of another
      "3k4/8/8/8/8/8/3q4/R3K2R w KQ - 0 1",     // double-step squares and a contact check
      "4k3/6R1/8/8/8/3n4/8/4K2r w - - 0 1",     // double check: blocking one checker is not enough
      "6k1/8/8/8/8/8/8/R3K1q1 w Q - 0 1",       // a king step along the checking line
      "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",         // no move
      "R6k/5K2/8/8/8/8/8/8 b - - 0 1",          // a single evasion
      "7k/8/5K2/8/8/8/8/6R1 b - - 0 1",         // a single king step
      "k7/p7/8/8/8/8/8/1R4K1 b - - 0 1",        // two pawn moves and nothing else
  };
  Board& board = test_board(START_FEN);
  uint32_t seed = 12345;
  for (const char* fen : fens) {
    ASSERT_TRUE(board.set_fen(fen)) << fen;
    for (int ply = 0; ply < 60; ++ply) {
      expect_legality_matches_generation(board, fen);
      const MoveList moves(board);
      const int n = moves.size();
      EXPECT_EQ(has_several_legal_moves(board), n >= 2) << board.to_fen();
      if (n == 0 || board.free_states() < 1) break;
      seed = seed * 1664525u + 1013904223u;
      board.play_move(moves[(seed >> 8) % n]);
    }
  }
}
