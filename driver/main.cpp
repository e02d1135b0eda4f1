#include "driver/run_sequence.h"

int main() { return emission::runEmissionTF(); }
