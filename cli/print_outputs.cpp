/*
 * Holds one process-wide PrintOutputs, made on first use so initialisation order never matters.
 */
#include "cli/print_outputs.h"

PrintOutputs& print_outputs() {
  static PrintOutputs outputs;
  return outputs;
}
