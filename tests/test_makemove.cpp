/*
 * Plays moves on a board and checks the fields they change, then takes them back and expects the
 * earlier board again. The common path is a snapshot, the predicted key, the move, a comparison
 * with the same position read from its FEN, and the undo. Single tests add what such a comparison
 * cannot show, such as captured pieces, draws by repetition and the state stack's limits. The last
 * part walks move trees and compares the attack sets carried from ply to ply with fresh ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/board.h"
#include "board/movegen.h"
#include "tests/test_util.h"

namespace {

// Everything a move changes; compared before a move and after taking it back.
struct Snapshot {
  Bitboard piece_bb[2][6];
  Bitboard color_bb[2];
  Piece piece_on[64];
  PlyState state;
  // The address matters as well as the contents: an undo has to return to the same stack entry,
  // not to an equal one elsewhere.
  const PlyState* state_ptr;
  Color turn;
  Square king_square[2];
  int move_number;

  explicit Snapshot(const Board& b) {
    std::memcpy(piece_bb, b.piece_bb, sizeof(piece_bb));
    std::memcpy(color_bb, b.color_bb, sizeof(color_bb));
    std::memcpy(piece_on, b.piece_on, sizeof(piece_on));
    // The state is copied byte for byte, padding included, so the memcmp in the comparison sees
    // the same padding as long as the entry itself was left alone.
    std::memcpy(&state, b.state, sizeof(state));
    state_ptr = b.state;
    turn = b.turn;
    king_square[0] = b.king_square[0];
    king_square[1] = b.king_square[1];
    move_number = b.move_number;
  }
  bool operator==(const Snapshot& o) const {
    return std::memcmp(piece_bb, o.piece_bb, sizeof(piece_bb)) == 0 &&
           std::memcmp(color_bb, o.color_bb, sizeof(color_bb)) == 0 &&
           std::memcmp(piece_on, o.piece_on, sizeof(piece_on)) == 0 &&
           std::memcmp(&state, &o.state, sizeof(state)) == 0 && state_ptr == o.state_ptr && turn == o.turn &&
           king_square[0] == o.king_square[0] && king_square[1] == o.king_square[1] && move_number == o.move_number;
  }
};

// Plays m, checks the incremental keys and sums and the fields derived from
// scratch against the same position read from its FEN, takes m back and
// checks that every field is restored.
void play_and_take_back(Board& board, Move m) {
  // The board ends where it began, so a caller that wants to go on from the new position has to
  // play the move again. An empty move is accepted too and stands for a null move.
  const Snapshot before(board);
  const Key predicted = board.key_after(m);
  board.play_move(m);
  EXPECT_EQ(board.position_key(), predicted) << "key_after " << m.from() << "-" << m.to();
  EXPECT_TRUE(board.verify_keys()) << board.to_fen();
  EXPECT_TRUE(board.verify_psq_sums()) << board.to_fen();

  // One board is used again for each call, so set_fen has to replace whatever the previous
  // position left in it.
  static Board reread;
  ASSERT_TRUE(reread.set_fen(board.to_fen())) << board.to_fen();
  // The captured piece and the last move are left out of this comparison because a FEN does not
  // record them; the tests below check them directly.
  const PlyState &a = *board.state, &b = *reread.state;
  EXPECT_EQ(a.key, b.key);
  EXPECT_EQ(a.pawn_king_key, b.pawn_king_key);
  EXPECT_EQ(a.pinned, b.pinned);
  EXPECT_EQ(a.discovered_checkers, b.discovered_checkers);
  EXPECT_EQ(a.attacked, b.attacked);
  EXPECT_EQ(a.checkers, b.checkers);
  EXPECT_EQ(a.occupied, b.occupied);
  EXPECT_EQ(std::memcmp(a.attacks, b.attacks, sizeof(a.attacks)), 0);
  // The fields carried forward from the entry below, not recomputed.
  EXPECT_EQ(a.castling, b.castling);
  EXPECT_EQ(a.ep_square, b.ep_square);
  EXPECT_EQ(a.rule50, b.rule50);
  EXPECT_TRUE(a.psq[WHITE] == b.psq[WHITE] && a.psq[BLACK] == b.psq[BLACK]);
  EXPECT_EQ(a.piece_psq[WHITE], b.piece_psq[WHITE]);
  EXPECT_EQ(a.piece_psq[BLACK], b.piece_psq[BLACK]);
  EXPECT_EQ(board.position_key(), reread.position_key());

  board.undo_move();
  EXPECT_TRUE(Snapshot(board) == before) << "after taking back " << m.from() << "-" << m.to();
}

const Move e2e4(E2, E4), e7e5(E7, E5), g1f3(G1, F3), f3g1(F3, G1), g8f6(G8, F6), f6g8(F6, G8);

}  // namespace

TEST(MakeMove, DoublePushSetsTheEnPassantSquare) {
  Board& board = test_board(START_FEN);
  board.play_move(e2e4);
  // The reference stays with the entry of this move. After the next move board.state points to
  // another entry, which is why the later checks read it anew.
  const PlyState& st = *board.state;
  EXPECT_EQ(st.ep_square, E3);
  EXPECT_EQ(st.rule50, 0);
  EXPECT_EQ(st.captured, NO_PIECE);
  EXPECT_EQ(st.last_move, e2e4);
  EXPECT_EQ(board.move_number, 1);
  EXPECT_EQ(board.turn, BLACK);
  // state->key holds neither the castling rights nor the en passant square; position_key adds
  // both. The XOR of the two cancels the common part and leaves the number for all four rights,
  // index 15, and the one for e3.
  EXPECT_EQ(board.position_key() ^ st.key, zobrist_castling[15] ^ zobrist_ep[E3]);
  board.play_move(e7e5);
  EXPECT_EQ(board.move_number, 2);
  EXPECT_EQ(board.state->ep_square, E6);
  board.play_move(g1f3);
  EXPECT_EQ(board.state->ep_square, NO_SQUARE);
  EXPECT_EQ(board.state->rule50, 1);
}

TEST(MakeMove, KnightShuffleRepeatsTheSetUpPosition) {
  Board& board = test_board(START_FEN);
  // The first three positions differ from the set-up in placement, in the side to move or in both.
  // The fourth move restores both, and one earlier occurrence is already enough for a draw.
  for (Move m : {g1f3, g8f6, f3g1}) {
    board.play_move(m);
    EXPECT_FALSE(board.is_draw());
  }
  board.play_move(f6g8);
  EXPECT_EQ(board.state->rule50, 4);
  EXPECT_EQ(board.state->key, board.state_stack[0].key);
  EXPECT_TRUE(board.is_draw());
}

TEST(MakeMove, RepetitionWalkStopsAtTheSetUpPosition) {
  // A clock of 50 reaches far below entry 0; nothing there may be read.
  Board& board = test_board("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 50 1");
  // After this move the clock is 51, but only one earlier entry exists. Three plies later it is
  // 54, and the repetition has to be found at entry 0, the last one the walk may read.
  board.play_move(g1f3);
  EXPECT_FALSE(board.is_draw());
  for (Move m : {g8f6, f3g1}) board.play_move(m);
  EXPECT_FALSE(board.is_draw());
  board.play_move(f6g8);
  EXPECT_TRUE(board.is_draw());
}

TEST(MakeMove, NullMoves) {
  Board& board = test_board(START_FEN);
  const PlyState start = *board.state;
  board.play_move(Move());
  const PlyState& st = *board.state;
  EXPECT_EQ(board.turn, BLACK);
  // A null move advances the clock like any quiet move, while the full move number waits for
  // black's turn to pass.
  EXPECT_EQ(st.rule50, 1);
  EXPECT_EQ(board.move_number, 1);
  EXPECT_EQ(st.occupied, start.occupied);
  EXPECT_TRUE(st.psq[WHITE] == start.psq[WHITE] && st.psq[BLACK] == start.psq[BLACK]);
  EXPECT_EQ(st.piece_psq[WHITE], start.piece_psq[WHITE]);
  EXPECT_EQ(st.castling, start.castling);
  EXPECT_EQ(st.key, start.key ^ zobrist_turn);
  EXPECT_EQ(st.pawn_king_key, start.pawn_king_key ^ zobrist_turn);
  EXPECT_EQ(st.captured, NO_PIECE);
  board.play_move(Move());
  EXPECT_EQ(board.move_number, 2);
  // Switching the side twice cancels out, so the key equals the one two plies below. That match
  // must not count as a repetition.
  EXPECT_EQ(board.state->key, start.key);
  EXPECT_EQ(board.state->rule50, 2);
  EXPECT_FALSE(board.is_draw());
  board.undo_move();
  board.undo_move();
  EXPECT_EQ(board.move_number, 1);
  EXPECT_EQ(board.turn, WHITE);
  EXPECT_EQ(board.state, board.state_stack);
}

TEST(MakeMove, NullMoveAfterDoublePushClearsTheSquare) {
  Board& board = test_board(START_FEN);
  board.play_move(e2e4);
  // The square e3 is set at this point, so the predicted key has to drop its en passant number as
  // well as switch the side.
  play_and_take_back(board, Move());
  board.play_move(Move());
  EXPECT_EQ(board.state->ep_square, NO_SQUARE);
}

TEST(MakeMove, CastlingRights) {
  const char* fen = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  struct Case {
    Move move;
    int rights_after;
  };
  // The rook capture on a8 costs both sides a right: white's a-rook has left its corner and
  // black's has been taken, so only the two king-side rights remain. The same holds on the h-file
  // with the queen-side rights.
  const Case cases[] = {
      {Move(E1, G1, CASTLING), BLACK_OO | BLACK_OOO},
      {Move(E1, C1, CASTLING), BLACK_OO | BLACK_OOO},
      {Move(A1, A8), WHITE_OO | BLACK_OO},
      {Move(H1, H8), WHITE_OOO | BLACK_OOO},
      {Move(H1, H2), WHITE_OOO | BLACK_OO | BLACK_OOO},
      {Move(E1, F1), BLACK_OO | BLACK_OOO},
  };
  for (const Case& c : cases) {
    Board& board = test_board(fen);
    play_and_take_back(board, c.move);
    board.play_move(c.move);
    EXPECT_EQ(board.state->castling, c.rights_after) << c.move.from() << "-" << c.move.to();
  }

  Board& board = test_board(fen);
  board.play_move(Move(E1, G1, CASTLING));
  EXPECT_EQ(board.piece_on[F1], ROOK);
  EXPECT_EQ(board.piece_on[H1], NO_PIECE);
  EXPECT_EQ(board.king_square[WHITE], G1);
  board.play_move(Move(E8, C8, CASTLING));
  EXPECT_EQ(board.piece_on[D8], ROOK);
  EXPECT_EQ(board.piece_on[A8], NO_PIECE);
  EXPECT_EQ(board.state->castling, 0);
  board.undo_move();
  board.undo_move();
  EXPECT_EQ(board.to_fen(), fen);

  Board& capture = test_board(fen);
  capture.play_move(Move(A1, A8));
  EXPECT_EQ(capture.state->captured, ROOK);
  EXPECT_EQ(capture.state->rule50, 0);
}

TEST(MakeMove, EnPassantCapture) {
  Board& board = test_board("4k3/8/8/3pP3/8/8/8/4K3 w - d6 3 20");
  const Move ep(E5, D6, EN_PASSANT);
  play_and_take_back(board, ep);
  board.play_move(ep);
  EXPECT_EQ(board.piece_on[D5], NO_PIECE);
  EXPECT_EQ(board.piece_on[D6], PAWN);
  // The pawn taken en passant does not stand on the target square, and captured stays empty. The
  // undo therefore cannot learn from that field that a pawn belongs back on d5.
  EXPECT_EQ(board.state->captured, NO_PIECE);
  EXPECT_EQ(board.state->ep_square, NO_SQUARE);
  EXPECT_EQ(board.state->rule50, 0);
  board.undo_move();
  EXPECT_EQ(board.piece_on[D5], PAWN);
  EXPECT_EQ(board.piece_on[D6], NO_PIECE);
  // The clock of 3 and move number 20 show that the undo brings back the old values: the capture
  // had set the clock to 0.
  EXPECT_EQ(board.to_fen(), "4k3/8/8/3pP3/8/8/8/4K3 w - d6 3 20");

  Board& black = test_board("4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 7");
  play_and_take_back(black, Move(E4, D3, EN_PASSANT));
}

TEST(MakeMove, PromotionWithCapture) {
  Board& board = test_board("r3k3/1P6/8/8/8/8/8/4K3 w q - 0 1");
  const PlyState before = *board.state;
  const Move promote(B7, A8, PROMOTION, QUEEN);
  play_and_take_back(board, promote);
  board.play_move(promote);
  const PlyState& st = *board.state;
  EXPECT_EQ(st.castling, 0);
  EXPECT_EQ(st.captured, ROOK);
  EXPECT_EQ(board.piece_on[A8], QUEEN);
  // piece_psq leaves pawns out. White gains the queen's opening value on a8 and loses nothing for
  // the b7 pawn, while black loses just the rook's value.
  EXPECT_EQ(st.piece_psq[WHITE], before.piece_psq[WHITE] + piece_square[QUEEN][A8].op);
  EXPECT_EQ(st.piece_psq[BLACK], before.piece_psq[BLACK] - psq_entry(BLACK, ROOK, A8).op);
  // Neither the new queen nor the captured rook enters this key; only the pawn leaving b7 and the
  // change of side do.
  EXPECT_EQ(st.pawn_king_key, before.pawn_king_key ^ zobrist_piece[WHITE][PAWN][B7] ^ zobrist_turn);
  board.undo_move();
  EXPECT_EQ(board.piece_on[B7], PAWN);
  EXPECT_EQ(board.piece_on[A8], ROOK);

  // Each promotion piece is tried for both colours, once as a quiet move and once as a capture
  // that also takes away white's king-side right.
  for (Piece p : {KNIGHT, BISHOP, ROOK, QUEEN}) {
    play_and_take_back(test_board("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1"), Move(B7, B8, PROMOTION, p));
    play_and_take_back(test_board("4k3/8/8/8/8/8/6p1/4K2R b K - 0 1"), Move(G2, H1, PROMOTION, p));
  }
}

TEST(MakeMove, GameWalkKeepsEveryFieldConsistent) {
  // A short game through castling, captures, a pin and checks.
  const Move game[] = {e2e4,
                       e7e5,
                       g1f3,
                       Move(B8, C6),
                       Move(F1, B5),
                       Move(G8, F6),
                       Move(E1, G1, CASTLING),
                       Move(F6, E4),
                       Move(F1, E1),
                       Move(E4, D6),
                       Move(F3, E5),
                       Move(F8, E7),
                       Move(B5, F1),
                       Move(C6, E5),
                       Move(E1, E5),
                       Move(E8, G8, CASTLING),
                       Move(D2, D4),
                       Move(E7, F6),
                       Move(E5, E1)};
  Board& board = test_board(START_FEN);
  for (Move m : game) {
    play_and_take_back(board, m);
    board.play_move(m);
  }
  // Nineteen plies end with white's tenth move, so black is to move in move 10. The pawn move
  // d2-d4 cleared the clock, and the two quiet moves after it bring it to 2.
  EXPECT_EQ(board.to_fen(), "r1bq1rk1/pppp1ppp/3n1b2/8/3P4/8/PPP2PPP/RNBQRBK1 b - - 2 10");
  for (size_t i = 0; i < sizeof(game) / sizeof(game[0]); ++i) board.undo_move();
  EXPECT_EQ(board.to_fen(), START_FEN);
}

TEST(MakeMove, UndoAtTheSetUpPositionDoesNothing) {
  Board& board = test_board(START_FEN);
  const Snapshot before(board);
  board.undo_move();
  EXPECT_TRUE(Snapshot(board) == before);
}

TEST(MakeMove, DrawRules) {
  struct Case {
    const char* fen;
    bool draw;
  };
  // One minor piece on each side at most is a draw, even with the bishops on f8 and f1, which
  // stand on squares of opposite colours. Two minor pieces on one side are not, not even two
  // knights, and a single pawn or rook also keeps the game alive. The last two rows put the limit
  // of the clock between 99 and 100.
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},
      {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", true},
      {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", true},
      {"4kb2/8/8/8/8/8/8/4KN2 w - - 0 1", true},
      {"4kb2/8/8/8/8/8/8/4KB2 w - - 0 1", true},
      {"4kb2/8/8/8/8/8/8/3BKB2 w - - 0 1", false},
      {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", false},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false},
      {"4k3/8/8/8/8/8/8/4KR2 w - - 0 1", false},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 99 80", false},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 100 80", true},
  };
  for (const Case& c : cases) EXPECT_EQ(test_board(c.fen).is_draw(), c.draw) << c.fen;

  // Here the clock reaches 100 through a quiet move instead of being read from the FEN.
  Board& board = test_board("4k3/8/8/8/8/8/8/R3K3 w - - 99 80");
  board.play_move(Move(A1, A2));
  EXPECT_EQ(board.state->rule50, 100);
  EXPECT_TRUE(board.is_draw());
}

TEST(MakeMove, FreeStatesCountsDown) {
  Board& board = test_board(START_FEN);
  // The set-up position takes one entry of the stack itself, and each move takes one more.
  EXPECT_EQ(board.free_states(), STATE_STACK_SIZE - 1);
  board.play_move(e2e4);
  EXPECT_EQ(board.free_states(), STATE_STACK_SIZE - 2);
}

// key_after must follow play_move also where the rights read from a FEN
// contradict the pieces, where play_move keeps or drops rights by the mover's
// kind and colour rather than by the squares alone.
TEST(MakeMove, KeyAfterMatchesThePlayedPosition) {
  const char* const fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "r3k2N/1P6/8/8/8/8/6p1/R2K3n w KQkq - 0 1",  // rights without their rooks and kings
      "r3k2N/1P6/8/8/8/8/6p1/R2K3n b KQkq - 0 1",
      "R2bk2r/8/8/8/8/8/8/3QK1Nr w KQkq - 0 1",  // rooks on the enemy's corners
      "R2bk2r/8/8/8/8/8/8/3QK1Nr b KQkq - 0 1",
  };
  for (const char* fen : fens) {
    Board& board = test_board(fen);
    // The list is made once, before any of its moves is played. Each undo has to restore the board
    // fully, or the remaining moves would no longer fit it.
    for (const Move m : MoveList(board)) {
      const Key predicted = board.key_after(m);
      board.play_move(m);
      EXPECT_EQ(board.position_key(), predicted) << fen << " " << m.from() << "-" << m.to();
      board.undo_move();
    }
    // A null move in check would leave the king to be captured, so it is tried only out of check.
    if (!board.in_check()) {
      const Key predicted = board.key_after(Move());
      board.play_move(Move());
      EXPECT_EQ(board.position_key(), predicted) << fen << " null move";
      board.undo_move();
    }
  }
}

namespace {

// Walks every line to `depth` and checks at each node that the attack sets
// play_move carried forward equal those computed from scratch.
void expect_fresh_attacks(Board& board, int depth, const char* fen) {
  // The carried sets are copied first because compute_attacks writes its results into the same
  // state entry.
  Bitboard carried[2][7];
  std::memcpy(carried, board.state->attacks, sizeof(carried));
  const Bitboard attacked = board.state->attacked;
  // The attacked field belongs to the side not to move, so it is compared with the union returned
  // for that colour. The second call refreshes the other colour, and only then can both halves be
  // compared at once.
  EXPECT_EQ(board.compute_attacks(board.turn ^ 1), attacked) << fen;
  board.compute_attacks(board.turn);
  ASSERT_EQ(std::memcmp(carried, board.state->attacks, sizeof(carried)), 0) << fen << " at " << board.to_fen();
  if (depth == 0) return;
  for (const Move m : MoveList(board)) {
    board.play_move(m);
    expect_fresh_attacks(board, depth - 1, fen);
    board.undo_move();
  }
  // Null moves use up depth like other moves, so a line may hold several of them in a row.
  if (!board.in_check()) {
    board.play_move(Move());
    expect_fresh_attacks(board, depth - 1, fen);
    board.undo_move();
  }
}

}  // namespace

// Every line to depth 3, null moves included: the attack sets a move leaves
// behind equal a fresh computation of the same position.
TEST(MakeMove, AttackSetsAfterMovesMatchAFreshComputation) {
  // In the second position black starts in check from the b3 bishop, so no null move is tried at
  // its root. In the third, rooks and kings face each other along the fourth and fifth ranks with
  // pawns between them, so pawn moves there change how far the rooks reach.
  const char* const fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
  };
  for (const char* fen : fens) expect_fresh_attacks(test_board(fen), 3, fen);
}
