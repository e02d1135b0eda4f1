// The program with the straightforward evaluation, point by point on one
// thread: the reference that the end-to-end tests compare the program with.
// It follows the program's environment setting of the convergence check.
#include "driver/run_sequence.h"
#include "driver/sweep_options.h"

int main(int argc, char* argv[]) {
  emission::SweepOptions straightforward = emission::programSweepOptions();
  straightforward.evaluation = emission::JmgEvaluation::straightforward;
  straightforward.threads = 1;
  return emission::runEmissionTF(argc, argv, straightforward);
}
