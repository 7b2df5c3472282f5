// The UCI command loop: reads commands from standard input and answers on
// standard output until "quit" or the end of input.
#pragma once

void run_uci_loop();
