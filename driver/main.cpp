#include "driver/run_sequence.h"
#include "driver/sweep_options.h"

int main() { return emission::runEmissionTF(emission::programSweepOptions()); }
