#include "board/bitboard.h"

int main() {
  init_bitboard_tables();
  return 0;
}
