// Program entry: the options, then the whole game (gameMain, or a recorded or
// replayed session).
#include "main/command_line.h"

int main(int argc, char** argv) { return runProgram(argc, argv); }
