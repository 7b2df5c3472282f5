/*
 * Scores pawns and king cover into the workspace's per-colour scores, using distance tables filled
 * once at start-up. score_pawn_structure grades the pawns of both colours and returns the passed
 * ones as a set; score_passed_pawn then takes one such square and adds what depends on the pieces
 * around its path. init_evaluation_tables must run first, since the zeroed tables would make every
 * distance 0, and the attack maps in the board's state must already be filled.
 */
#include "eval/pawns.h"

#include <algorithm>
#include <cstdlib>

int board_distance_table[64][64];
int king_home_distance[2][64];

namespace {

constexpr Square B1 = 1, E1 = 4, B8 = 57, E8 = 60;

constexpr int relative_rank(Color c, Square s) { return c == WHITE ? rank_of(s) : 7 - rank_of(s); }
constexpr int forward(Color c) { return c == WHITE ? 8 : -8; }

// The set shifted one rank toward c's back rank; squares leaving the board drop.
constexpr Bitboard shift_behind(Color c, Bitboard b) { return c == WHITE ? b >> 8 : b << 8; }

// A passed pawn the enemy king cannot catch is worth about a rook.
constexpr int UNSTOPPABLE_PASSER_BONUS = piece_value[ROOK].eg;
// Ties the bonus to the rook's endgame value: changing that value stops the build until this
// number is revisited.
static_assert(UNSTOPPABLE_PASSER_BONUS == 549, "an unstoppable passer is worth a rook");

}  // namespace

void init_evaluation_tables() {
  for (Square a = 0; a < 64; ++a)
    for (Square b = 0; b < 64; ++b)
      board_distance_table[a][b] = std::max(std::abs(file_of(a) - file_of(b)), std::abs(rank_of(a) - rank_of(b)));
  for (Square s = 0; s < 64; ++s) {
    king_home_distance[WHITE][s] = std::min(board_distance_table[s][B1], board_distance_table[s][E1]);
    king_home_distance[BLACK][s] = std::min(board_distance_table[s][B8], board_distance_table[s][E8]);
  }
}

int king_shelter_penalty(const Board& board, Color us) {
  const Color them = us ^ 1;
  const Bitboard own = board.piece_bb[us][PAWN];
  const Bitboard enemy = board.piece_bb[them][PAWN];
  const int king_file = file_of(board.king_square[us]);
  int penalty = 0;
  // A king on the a or h file has only two files to score, so its total has one term fewer.
  for (int f = std::max(king_file - 1, 0); f <= std::min(king_file + 1, 7); ++f) {
    const Bitboard file = file_bb(f);

    // The rearmost own pawn shelters; the enemy pawn nearest our back rank storms.
    const Bitboard own_on_file = own & file;
    // With no own pawn the index is 0, the dearest entry: 55 on the king's file, 55 >> 1 = 27
    // beside it.
    const int shelter_rank = own_on_file ? relative_rank(us, us == WHITE ? lsb(own_on_file) : msb(own_on_file)) : 0;
    penalty += f == king_file ? shelter_penalty[shelter_rank] : shelter_penalty[shelter_rank] >> 1;

    const Bitboard enemy_on_file = enemy & file;
    if (enemy_on_file) {
      const Square storm = us == WHITE ? lsb(enemy_on_file) : msb(enemy_on_file);
      // Looks at the square the storming pawn would step onto. Against a white king, a black pawn
      // on h3 costs 40, but only 20 when a white pawn stands on h2.
      const bool blocked = (shift_behind(us, square_bb(storm)) & own) != 0;
      penalty += storm_penalty[relative_rank(us, storm)] >> (blocked ? 1 : 0);
    } else {
      penalty += storm_penalty[0];
    }
  }
  return penalty;
}

// Relies on the board refusing pawns on ranks 1 and 8: every pawn's stop
// square is then on the board.
Bitboard score_pawn_structure(EvalWorkspace& ws) {
  const Board& board = *ws.board;
  const PlyState& st = *board.state;
  Bitboard passed_pawns = 0;

  for (Color us = WHITE; us <= BLACK; ++us) {
    const Color them = us ^ 1;
    const Bitboard own = board.piece_bb[us][PAWN];
    const Bitboard enemy = board.piece_bb[them][PAWN];
    const Square ksq = board.king_square[us];
    const Square eksq = board.king_square[them];
    int op = -king_shelter_penalty(board, us);
    int eg = 0;

    for (Bitboard pawns = own; pawns;) {
      const Square sq = pop_lsb(pawns);
      const Square stop = sq + forward(us);
      const Bitboard neighbours = own & adjacent_files[file_of(sq)];
      const Bitboard rank = rank_bb(rank_of(sq));

      const bool connected = (neighbours & (rank | shift_behind(us, rank))) != 0;
      // Backward means that no own pawn on a neighbouring file is level or behind to guard the
      // stop square, while an enemy pawn attacks it. This is tested before isolation, so an
      // isolated pawn with such a stop square takes this charge instead.
      const bool backward = !connected && !(own & pawn_attack_span[them][stop]) &&
                            (st.attacks[them][PAWN] & square_bb(stop)) != 0;
      const bool open = !((own | enemy) & file_ahead[us][sq]);
      const Bitboard sentries = enemy & pawn_attack_span[us][sq];
      const bool passed = open && !sentries;

      if (connected) {
        op += 5;
        // A candidate has a clear file and exactly one enemy pawn able to challenge its advance.
        // Its squared rank shrinks when the enemy king is nearer: relative rank 4 with distances 3
        // and 2 gives 3 * 3 = 9.
        if (open && sentries && !several_bits(sentries)) {
          int candidate_rank = relative_rank(us, sq);
          const int own_distance = board_distance(sq, ksq);
          const int enemy_distance = board_distance(sq, eksq);
          if (own_distance > enemy_distance) candidate_rank -= own_distance - enemy_distance;
          if (candidate_rank > 0) eg += candidate_rank * candidate_rank;
        }
      } else if (backward) {
        eg -= 10;
        op -= open ? 16 : 8;
      } else if (!neighbours) {
        eg -= 20;
        op -= open ? 20 : 10;
      }

      if (passed) {
        passed_pawns |= square_bb(sq);
        // n runs from 0 on the starting rank to 5 one step from promotion, so x is 0, 0, 2, 6, 12,
        // 20. The king terms therefore start only at the third of these ranks.
        const int n = relative_rank(us, sq) - 1;
        const int x = n * (n - 1);
        op += 8 * x;
        eg += 4 * (n * n + 1);
        if (x != 0) {
          eg += 2 * x * board_distance(stop, eksq);
          eg -= x * board_distance(stop, ksq);
          // On the last step there is no square beyond the stop, and the table lookup would run
          // past the board.
          if (relative_rank(us, stop) != 7) eg -= (x * board_distance(stop + forward(us), ksq)) / 2;
        }
        // Strongest support first: a pawn guarding the stop square, then one guarding the passer,
        // then one that could still catch up with no enemy pawn on the neighbouring files behind
        // the passer.
        if (own & pawn_attack_span[them][stop]) {
          if (own & pawn_attacks[them][stop])
            eg += 8 * n;
          else if (own & pawn_attacks[them][sq])
            eg += 5 * n;
          else if (!(enemy & pawn_attack_span[them][sq]))
            eg += 2 * n;
        }
      }
    }
    ws.score[us].op += op;
    ws.score[us].eg += eg;
  }
  return passed_pawns;
}

void score_passed_pawn(EvalWorkspace& ws, Square sq) {
  const Board& board = *ws.board;
  const PlyState& st = *board.state;
  const Color us = (board.color_bb[WHITE] & square_bb(sq)) ? WHITE : BLACK;
  const Color them = us ^ 1;
  int& eg = ws.score[us].eg;

  // Only the king can stop the pawn: count the race to the promotion square.
  if (st.piece_psq[them] == 0) {
    const Square promotion = make_square(file_of(sq), us == WHITE ? 7 : 0);
    // The defender gains a step when on move: a king 5 away counts as 4, still too slow against a
    // pawn 3 steps from promotion.
    const int king_distance = board_distance(board.king_square[them], promotion) - (board.turn == them ? 1 : 0);
    if (board_distance(sq, promotion) < king_distance) {
      eg += UNSTOPPABLE_PASSER_BONUS;
      return;
    }
  }

  const int r = relative_rank(us, sq);
  // The same weights as x in score_pawn_structure, so pawns on their first two ranks get nothing
  // here.
  const int k = (r - 1) * (r - 2);
  if (k == 0) return;
  if (st.occupied & square_bb(sq + forward(us))) return;

  const Bitboard path = file_ahead[us][sq];
  const Bitboard line = rook_attacks(sq, st.occupied) & file_bb(file_of(sq));
  const Bitboard own_attacks = st.attacks[us][ALL_PIECES];
  const Bitboard enemy_cover = board.color_bb[them] | st.attacks[them][ALL_PIECES];

  Bitboard attacked, defended;
  // A rook or queen in line with the pawn along the file counts as covering the whole path, as
  // squares behind the pawn open up when it advances. An enemy one takes precedence over an own
  // one.
  if (line & board.rooks_and_queens(them)) {
    attacked = path;
    defended = path & own_attacks;
  } else if (line & board.rooks_and_queens(us)) {
    attacked = path & enemy_cover;
    defended = path;
  } else {
    attacked = path & enemy_cover;
    defended = path & own_attacks;
  }

  // At relative rank 5, k is 12: a free path earns 84 if fully defended and 72 if not; a contested
  // one earns 60 when all its attacked squares are defended, otherwise 36.
  if (!attacked)
    eg += (defended == path ? 7 : 6) * k;
  else
    eg += ((attacked & defended) == attacked ? 5 : 3) * k;
}
