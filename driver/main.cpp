/*
 * Entry point: runs the whole run with the program's sweep options.
 */
#include "driver/run_sequence.h"
#include "driver/sweep_options.h"

int main(int argc, char* argv[]) { return emission::runEmissionTF(argc, argv, emission::programSweepOptions()); }
